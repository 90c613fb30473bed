// A real serial client against rv40sim: Debian's gammu, speaking plain AT commands
// ("connection = at") to the control interface through rv40sim's link. Every run is bounded
// in time, so a client that hangs fails the test; without gammu the tests are skipped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/sim/rv40sim_fixture.h"
#include "tests/sim/sim_fixture.h"

namespace {

// Starts a fresh rv40sim for each case, points a gammu configuration at its control link, runs one
// gammu command and looks for expected texts in the output. RunGammu collects output through a
// pipe until it ends or the deadline passes, then reaps the process. The finished flag separates a
// hang from a bad exit status, and the tail of gammu's log is added to the failure message. The
// configuration, links, log and home directory all sit in one temporary root per case.
constexpr int kRunSeconds = 90;  // one gammu run (a few seconds when the machine is idle)

// Searches PATH in order and returns the first executable match, or an empty string, which makes
// the test skip. An unset PATH falls back to the usual directories, and an empty entry means the
// current directory, as in a shell.
std::string FindGammu() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    std::filesystem::path p = std::filesystem::path(dir.empty() ? "." : dir) / "gammu";
    if (access(p.c_str(), X_OK) == 0) return p.string();
  }
  return "";
}

// The defaults are also the result when the pipe or the spawn fails: not finished, with no valid
// status.
struct GammuRun {
  bool finished = false;
  int status = -1;
  std::string output;  // standard output and error
};

// Runs gammu with `args`, in the C.UTF-8 locale; kills it when it runs past kRunSeconds.
GammuRun RunGammu(const std::string& gammu, const std::vector<std::string>& args, const std::filesystem::path& home) {
  GammuRun run;
  int out[2];
  if (pipe(out) != 0) return run;
  std::vector<std::string> env;
  // Copies the environment without its locale and HOME entries, so that the values added below are
  // the only ones. The fixed locale keeps the output in UTF-8 and untranslated, as the expected
  // texts need, and the new HOME keeps a user's own settings out.
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (v.rfind("LC_", 0) != 0 && v.rfind("LANG=", 0) != 0 && v.rfind("LANGUAGE=", 0) != 0 &&
        v.rfind("HOME=", 0) != 0)
      env.push_back(v);
  }
  env.push_back("LC_ALL=C.UTF-8");
  env.push_back("HOME=" + home.string());
  // Holds pointers into the strings of `env`, so it is built only once `env` is complete; growing
  // that vector later could move the strings. argv depends on argvText in the same way.
  std::vector<char*> envp;
  for (auto& v : env) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::vector<std::string> argvText = {gammu};
  argvText.insert(argvText.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // With standard input at /dev/null, a question from gammu meets end of file and cannot wait for
  // someone to type.
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_adddup2(&fa, out[1], 2);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  pid_t pid = -1;
  if (posix_spawn(&pid, gammu.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  // The parent must give up its write end, or the read below would never see end of file once
  // gammu exits.
  close(out[1]);
  if (pid < 0) {
    close(out[0]);
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunSeconds);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{out[0], POLLIN, 0};
    // A poll that times out or is interrupted goes back to the top, where the time left is worked
    // out again, so retries cannot stretch the deadline.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) {
      run.finished = true;  // end of output: gammu has ended (or closed its outputs)
      break;
    }
    run.output.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  // Only a run that overran is killed. Either way waitpid then collects the process, so no zombie
  // is left behind.
  if (!run.finished) kill(pid, SIGKILL);
  waitpid(pid, &run.status, 0);
  return run;
}

// Returns the last `lines` lines, or all of them when there are fewer: 100 lines with a limit of
// 40 start at index 60. A file that cannot be opened gives an empty string.
std::string Tail(const std::filesystem::path& file, size_t lines) {
  std::ifstream in(file);
  std::vector<std::string> all;
  for (std::string l; std::getline(in, l);) all.push_back(l);
  std::string out;
  for (size_t i = all.size() > lines ? all.size() - lines : 0; i < all.size(); ++i) out += all[i] + "\n";
  return out;
}

struct GammuCase {
  const char* name;
  std::vector<std::string> simArgs;   // rv40sim's options
  std::vector<std::string> command;   // gammu's command and its arguments
  std::vector<std::string> expected;  // texts of its output
};

class Gammu : public ::testing::TestWithParam<GammuCase> {};

TEST_P(Gammu, AnswersTheClient) {
  const std::string gammu = FindGammu();
  if (gammu.empty()) GTEST_SKIP() << "gammu is not installed (scripts/install-deps.sh installs it): not run";
  const GammuCase& c = GetParam();
  // Declared before the simulator and so destroyed after it: the directory outlives the process
  // that keeps its links there.
  simtest::TempRoot root;
  const std::filesystem::path links = root.path() / "links";
  std::vector<std::string> simArgs = {"--links", links.string()};
  simArgs.insert(simArgs.end(), c.simArgs.begin(), c.simArgs.end());
  simtest::Rv40Sim sim(simArgs);
  ASSERT_TRUE(sim.Running());
  // Without this line of rv40sim's output the test stops here, so gammu is not started ahead of
  // it.
  ASSERT_FALSE(sim.LineStartingWith("qorww_PASSTHRU0=").empty());

  const std::filesystem::path config = root.path() / "gammurc";
  const std::filesystem::path log = root.path() / "gammu.log";
  // The stream is a temporary, so the file is complete and closed before gammu is started.
  std::ofstream(config) << "[gammu]\n"
                        << "device = " << (links / "qorww_CTRL0").string() << "\n"
                        << "connection = at\n"
                        << "use_locking = no\n"
                        << "logfile = " << log.string() << "\n"
                        << "logformat = textall\n";
  std::vector<std::string> args = {"-c", config.string()};
  args.insert(args.end(), c.command.begin(), c.command.end());
  GammuRun run = RunGammu(gammu, args, root.path());
  // Comes before the status check because a killed run would otherwise show only as death by a
  // signal, which hides the time-out.
  ASSERT_TRUE(run.finished) << "gammu " << c.command[0] << " did not end within " << kRunSeconds
                            << " s; its log ends:\n"
                            << Tail(log, 40);
  // The status is the raw value from waitpid, so a normal exit must be established before the exit
  // code is read.
  EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0)
      << "status " << run.status << "\n" << run.output << "\nlog:\n" << Tail(log, 40);
  // Each text is searched for on its own, anywhere in the output, so the order of the list does
  // not matter.
  for (const std::string& text : c.expected)
    EXPECT_NE(run.output.find(text), std::string::npos) << "missing: " << text << "\nin:\n" << run.output;
}

// The case name becomes the last part of the test's name, as in
// Rv40Sim/Gammu.AnswersTheClient/identify, so names must be unique and hold letters and digits
// only. As every case has its own simulator, the message sent by sendsms cannot upset the count of
// three in getallsms. Only securityPin passes an option, --pin, and it expects gammu to report
// that a PIN is awaited.
INSTANTIATE_TEST_SUITE_P(
    Rv40Sim, Gammu,
    ::testing::Values(
        GammuCase{"identify", {}, {"identify"}, {": Qorww", "RV40", ": R1A02", ": 351234567890123", ": 262019876543210"}},
        GammuCase{"securityReady", {}, {"getsecuritystatus"}, {"Nothing to enter."}},
        GammuCase{"securityPin", {"--pin", "2468"}, {"getsecuritystatus"}, {"Waiting for PIN."}},
        GammuCase{"networkinfo",
                  {},
                  {"networkinfo"},
                  {": home network", "262 01", "LAC 1A2B, CID 00C3", "\"SimNet\"", ": attached"}},
        GammuCase{"getallsms",
                  {},
                  {"getallsms"},
                  {"hellohello", "Grüße €", "\"+4917012345\"", "UnSent", "3 SMS parts in 3 SMS sequences"}},
        GammuCase{"getsmsc", {}, {"getsmsc"}, {"\"+491710760000\""}},
        GammuCase{"getallmemory",
                  {},
                  {"getallmemory", "SM"},
                  {"\"+491701234567\"", "\"Anna\"", "\"Smith, J\"", "\"Büro\"", "Location 5"}},
        GammuCase{"sendsms", {}, {"sendsms", "TEXT", "+4917012345", "-text", "hello"}, {"OK, message reference=1"}}),
    [](const ::testing::TestParamInfo<GammuCase>& info) { return std::string(info.param.name); });

}  // namespace
