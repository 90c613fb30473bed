// rv40sim: the simulated card served on ptys, so that any serial client (or the manager,
// through the device map) can talk to it. Faults, plug and pull come from standard input.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/power/power.h"
#include "sim/card.h"
#include "sim/card_commands.h"
#include "sim/card_devices.h"
#include "sim/wlan_adapter.h"
#include "sim/wlan_commands.h"

namespace {

// Ends inside the list of commands on purpose: --help prints the card's commands, kQuitHelp and
// the WLAN commands after it. An unknown argument prints this part alone.
const char kHelp[] =
    "usage: rv40sim [--links DIR] [--pin CODE] [--cops-per-line] [--help]\n"
    "\n"
    "Serves the simulated RV40 card on ptys: its control interface (qorww_CTRL0), data\n"
    "channel (qorww_LOG0) and passthrough interface (qorww_PASSTHRU0). At start, and after\n"
    "every plug, it prints one device-map line per interface, for example\n"
    "  qorww_CTRL0=/dev/pts/7\n"
    "ready to go into section [Devices] of QORWW_ROOT/devices.ini. A pty answers no driver\n"
    "I/O controls (as a plain tty does not). It answers as a standard modem (V.250, 3GPP TS\n"
    "27.007 and 27.005 in PDU mode) where the card's own firmware does not differ; +CLIP and\n"
    "+CRC are off until a client turns them on. While it runs, the card is a present modem\n"
    "and network adapter in the device store of QORWW_ROOT (registry/machine.db), beside\n"
    "the simulated WLAN adapter (the 'wlan' commands).\n"
    "\n"
    "  --links DIR   also keep symbolic links DIR/qorww_CTRL0 ... pointing at the current ptys\n"
    "                (a device map that names them survives a pull and plug); DIR is made\n"
    "                when missing, and the links are removed at the end\n"
    "  --pin CODE    the SIM asks for this PIN after power-up (PUK 12345678)\n"
    "  --cops-per-line  the operator scan (+COPS=?) lists one operator a line, as the card's\n"
    "                firmware does, instead of all on one line\n"
    "\n"
    "Commands on standard input, one per line:\n"
    "  pull                      take the card out: every pty hangs up\n"
    "  plug                      put it back (new ptys, printed again)\n"
    ;
const char kQuitHelp[] =
    "  quit                      end (so do end of input followed by a signal, and SIGINT/SIGTERM)\n";

// Serve attaches, links and prints the interfaces in this order, and the Links destructor removes
// links by the same names, so a name added here reaches both.
const char* kInterfaces[] = {"qorww_CTRL0", "qorww_LOG0", "qorww_PASSTHRU0"};

// The link folder of --links: made when missing; at the end the links go, and the folder
// too when it was made here and nothing else is in it.
class Links {
 public:
  // An empty dir means that no links were asked for: the object then does nothing, and Ready() is
  // true.
  explicit Links(std::string dir) : dir_(std::move(dir)) {
    if (dir_.empty()) return;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir_, ec)) {
      // True only when the folder was really created, so a folder that was there before is never
      // removed at the end.
      made_ = std::filesystem::create_directories(dir_, ec);
      if (ec) {
        std::fprintf(stderr, "rv40sim: cannot make %s: %s\n", dir_.c_str(), ec.message().c_str());
        failed_ = true;
      }
    }
  }
  // The links must go first, because remove() fails on a folder that is not empty. Only the last
  // folder of the path is removed: if --links a/b had to make both, a stays.
  ~Links() {
    if (dir_.empty() || failed_) return;
    std::error_code ec;
    for (const char* name : kInterfaces) {
      std::filesystem::path link = std::filesystem::path(dir_) / name;
      // An ordinary file that happens to have one of these names is left alone.
      if (std::filesystem::is_symlink(link, ec)) std::filesystem::remove(link, ec);
    }
    if (made_) std::filesystem::remove(dir_, ec);  // only when empty
  }
  // A copy would remove the links when it is destroyed, while the original still needs them.
  Links(const Links&) = delete;
  Links& operator=(const Links&) = delete;
  bool Ready() const { return !failed_; }

 private:
  std::string dir_;
  bool made_ = false;
  bool failed_ = false;
};

struct Ptys {
  std::vector<int> slaves;  // held open so that a client's close does not hang up the master
};

// Used at the start and after each plug. It makes new ptys every time, so the paths can change
// between calls. It stops with false at the first interface that cannot be served.
bool Serve(sim::Card& card, Ptys& ptys, const std::string& linkDir) {
  for (int fd : ptys.slaves) close(fd);
  ptys.slaves.clear();
  for (const char* name : kInterfaces) {
    int master = -1, slave = -1;
    char path[256] = {0};
    if (openpty(&master, &slave, path, nullptr, nullptr) != 0) {
      std::perror("rv40sim: openpty");
      return false;
    }
    // Raw mode turns off echo, line editing and the translation of CR and LF, which would garble
    // the modem dialogue. It is set before the path is printed or linked, so a client finds the
    // line ready.
    termios tio{};
    if (tcgetattr(slave, &tio) == 0) {
      cfmakeraw(&tio);
      tcsetattr(slave, TCSANOW, &tio);
    }
    // A child process that inherited these descriptors would keep the pty open after this program
    // has closed its own.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    // On failure both ends are closed here. On success the master is left to the card, and only
    // the slave is kept in ptys.
    if (!card.Attach(name, master)) {
      close(master);
      close(slave);
      std::fprintf(stderr, "rv40sim: cannot serve %s\n", name);
      return false;
    }
    ptys.slaves.push_back(slave);
    if (!linkDir.empty()) {
      std::filesystem::path link = std::filesystem::path(linkDir) / name;
      // The new link is made beside the old one and renamed over it, so a client opening the name
      // finds either the old target or the new one, never a gap. A leftover .new is removed first,
      // since create_symlink fails on an existing name.
      std::filesystem::path tmp = link;
      tmp += ".new";
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      std::filesystem::create_symlink(path, tmp, ec);
      if (!ec) std::filesystem::rename(tmp, link, ec);
      // Only reported: the interface is still served under the pty path printed below.
      if (ec) std::fprintf(stderr, "rv40sim: cannot link %s: %s\n", link.c_str(), ec.message().c_str());
    }
    std::printf("%s=%s\n", name, path);
  }
  // Output to a pipe is buffered in full, so a script waiting for the device map would not see it
  // without this.
  std::fflush(stdout);
  return true;
}

// Runs one command line; false for "quit".
bool Execute(sim::Card& card, sim::WlanAdapter& wlan, Ptys& ptys, const std::string& linkDir, const std::string& line) {
  std::istringstream in(line);
  std::string word;
  // A blank line is accepted and does nothing.
  if (!(in >> word)) return true;
  if (word == "quit" || word == "exit") return false;
  if (word == "pull") {
    card.Pull();
    for (int fd : ptys.slaves) close(fd);
    // The list must be emptied along with the closing: Serve closes whatever is in it at the next
    // plug, and by then the same numbers could belong to other files.
    ptys.slaves.clear();
    std::printf("rv40sim: pulled\n");
  } else if (word == "plug") {
    // Serving a card that is already plugged in would replace the ptys its clients are using.
    if (card.Present()) {
      std::printf("rv40sim: already plugged\n");
    } else {
      card.Plug();
      Serve(card, ptys, linkDir);
    }
  } else if (word == "wlan") {
    std::string reply;
    std::string rest;
    // The rest of the line still starts with the blank that followed the word.
    std::getline(in, rest);
    sim::RunWlanCommand(wlan, rest, &reply);
    std::fputs(reply.c_str(), stdout);
  } else {
    // The card's own commands; their lines carry the program's name, but the status line,
    // which scripts read as it stands.
    std::string reply;
    // Gets the whole line, first word included, unlike the WLAN commands.
    const bool ok = sim::RunCardCommand(card, line, &reply);
    const char* prefix = ok && word == "status" ? "" : "rv40sim: ";
    std::istringstream lines(reply);
    // The prefix goes on each line of a reply, not just on the first.
    for (std::string text; std::getline(lines, text);) std::printf("%s%s\n", prefix, text.c_str());
    if (!ok) std::printf("rv40sim: see --help\n");
  }
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string linkDir;
  std::string pin;
  bool copsPerLine = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      std::fputs(sim::kCardCommandHelp, stdout);
      std::fputs(kQuitHelp, stdout);
      std::fputs(sim::kWlanCommandHelp, stdout);
      return 0;
    }
    // An option that needs a value counts only when another argument follows; a trailing --pin
    // falls through to the unknown argument case and exits with 2.
    if (a == "--links" && i + 1 < argc) {
      linkDir = argv[++i];
    } else if (a == "--pin" && i + 1 < argc) {
      pin = argv[++i];
    } else if (a == "--cops-per-line") {
      copsPerLine = true;
    } else {
      std::fprintf(stderr, "rv40sim: unknown argument '%s'\n%s", a.c_str(), kHelp);
      return 2;
    }
  }

  // SIGINT and SIGTERM arrive through a signalfd in the main loop.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  // A signalfd delivers only signals that are blocked. Threads inherit the mask of the thread that
  // starts them, so this must come before the card and the adapters are built; a thread without it
  // could still be killed by SIGTERM.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // A write to a closed pipe now fails with an error instead of ending the process.
  signal(SIGPIPE, SIG_IGN);
  int sigFd = signalfd(-1, &signals, SFD_CLOEXEC);

  sim::Card card;
  {
    // A standard modem's power-up: no caller number or extended ring until asked for.
    auto lock = card.Lock();
    sim::CardState& s = card.State();
    // The factory settings are changed first and then copied, so the current and the factory
    // settings agree from the start.
    s.factory.clip = s.factory.crc = false;
    s.modem = s.factory;
    s.network.scanOneOperatorALine = copsPerLine;
  }
  if (!pin.empty()) {
    auto lock = card.Lock();
    card.State().sim.pinEnabled = true;
    card.State().sim.pin = pin;
    // The reset comes after the PIN is stored, so that the card starts again with the PIN already
    // in force.
    card.Reset();
  }
  // These locals are destroyed in reverse order: the adapters go before the links, and the card,
  // declared first, goes last. Keep anything that refers to the card below it.
  Links links(linkDir);
  if (!links.Ready()) return 1;
  sim::CardDevices devices(card);
  // A failed registration is only reported; the ptys work without the device store.
  if (devices.Result() != platform::ERROR_SUCCESS) {
    std::fprintf(stderr, "rv40sim: cannot register the card in the device store (registry error %d)\n",
                 static_cast<int>(devices.Result()));
  }
  sim::WlanAdapter wlan;
  if (wlan.Result() != platform::ERROR_SUCCESS) {
    std::fprintf(stderr, "rv40sim: cannot register the WLAN adapter in the device store (registry error %d)\n",
                 static_cast<int>(wlan.Result()));
  }
  Ptys ptys;
  if (!Serve(card, ptys, linkDir)) return 1;

  std::string pending;
  bool inputOpen = true;
  for (;;) {
    // poll() skips a negative descriptor, so after the end of input only a signal can wake the
    // loop. Leaving descriptor 0 in would make it spin on the closed input.
    pollfd p[2] = {{sigFd, POLLIN, 0}, {inputOpen ? 0 : -1, POLLIN, 0}};
    int n = poll(p, 2, -1);
    if (n < 0) continue;
    // Which signal came does not matter: SIGINT, SIGTERM and SIGHUP all end the program in the
    // normal way, so the destructors run and the links are removed.
    if (p[0].revents & POLLIN) break;
    if (p[1].revents & (POLLIN | POLLHUP | POLLERR)) {
      char buf[1024];
      ssize_t r = read(0, buf, sizeof buf);
      if (r <= 0) {
        inputOpen = false;  // serve on until a signal
        continue;
      }
      pending.append(buf, static_cast<size_t>(r));
      size_t nl;
      bool quit = false;
      // A read may bring part of a line or several lines. "pu" waits in pending until "ll\n"
      // arrives, and then "pull" runs once. Text without a closing newline is never run.
      while ((nl = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, nl);
        pending.erase(0, nl + 1);
        // Accepts lines that end in CR LF as well.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!Execute(card, wlan, ptys, linkDir, line)) {
          quit = true;
          break;
        }
      }
      if (quit) break;
    }
  }
  for (int fd : ptys.slaves) close(fd);
  return 0;
}
