// The card's AT line discipline: lines end at CR or LF; a line that does not begin with
// "AT" is ignored; the commands after "AT" (extended ones "+X"/"*X" joined by ";", basic
// ones by letter) run in order; answers are framed with CR LF; echo as ATE says.
#include <cctype>
#include <cstdlib>

#include "sim/card_core.h"
#include "sim/v250.h"

namespace sim {
namespace {

constexpr char kCtrlZ = 0x1A;
constexpr char kEsc = 0x1B;

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

bool IsExtendedStart(char c) { return c == '+' || c == '*' || c == '%' || c == '^' || c == '$'; }

// Text up to the next ";" outside double quotes, from `i` on.
std::string TakeArgs(const std::string& s, size_t& i) {
  // `i` ends on the ";" or at the end of the text. Quotes stay in the result for Args to strip:
  // from +X=1,"a;b";+Y the text taken is 1,"a;b". An unclosed quote takes the rest of the line.
  size_t start = i;
  bool quoted = false;
  while (i < s.size() && (quoted || s[i] != ';')) {
    if (s[i] == '"') quoted = !quoted;
    ++i;
  }
  return s.substr(start, i - start);
}

// Cuts the text after "AT" into commands; false on a syntax error.
bool ParseCommands(const std::string& s, std::vector<ParsedCommand>* out) {
  size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == ' ' || c == ';') {
      ++i;
      continue;
    }
    ParsedCommand cmd;
    if (IsExtendedStart(c)) {
      size_t j = i + 1;
      while (j < s.size() && std::isalnum(static_cast<unsigned char>(s[j]))) ++j;
      if (j == i + 1) return false;
      cmd.name = Upper(s.substr(i, j - i));
      if (j < s.size() && s[j] == '=') {
        if (j + 1 < s.size() && s[j + 1] == '?') {
          cmd.form = Form::kTest;
          j += 2;
        } else {
          cmd.form = Form::kSet;
          ++j;
          cmd.args = TakeArgs(s, j);
        }
      } else if (j < s.size() && s[j] == '?') {
        cmd.form = Form::kRead;
        ++j;
      }
      while (j < s.size() && s[j] == ' ') ++j;
      // Text taken by TakeArgs already ends at ";" or the line's end, so this rejects leftovers
      // after the other forms, as in +X?1.
      if (j < s.size() && s[j] != ';') return false;
      i = j;
    } else if (c == '&' || std::isalpha(static_cast<unsigned char>(c))) {
      size_t j = i + 1;
      if (c == '&') {
        if (j >= s.size() || !std::isalpha(static_cast<unsigned char>(s[j]))) return false;
        ++j;
      }
      cmd.name = Upper(s.substr(i, j - i));
      if (cmd.name == "D") {
        cmd.args = s.substr(j);  // the dial string runs to the end of the line
        j = s.size();
      } else if (cmd.name == "S") {
        // Sn, Sn? or Sn=v; the next command may follow at once (ATS0=0E0).
        size_t k = j;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
        if (k < s.size() && s[k] == '?') {
          ++k;
        } else if (k < s.size() && s[k] == '=') {
          ++k;
          while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
        }
        // For S0=0E0 the arguments are "0=0", and the loop goes on with E, whose argument is "0".
        cmd.args = s.substr(j, k - j);
        j = k;
      } else {
        size_t k = j;
        while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
        cmd.args = s.substr(j, k - j);
        j = k;
      }
      i = j;
    } else {
      return false;
    }
    out->push_back(std::move(cmd));
  }
  return true;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

}  // namespace

// ---- Command ----

std::vector<std::string> Command::Args() const {
  std::vector<std::string> out;
  // No text means no arguments, but a separator makes empty ones: "1," gives {"1", ""}. Commas
  // inside quotes do not split, so 1,"a,b" gives {"1", "a,b"}.
  if (args.empty()) return out;
  std::string cur;
  bool quoted = false;
  for (char c : args) {
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == ',' && !quoted) {
      out.push_back(Trim(cur));
      cur.clear();
      continue;
    }
    cur += c;
  }
  out.push_back(Trim(cur));
  return out;
}

bool Command::IntArg(size_t i, int* out) const {
  std::vector<std::string> a = Args();
  // A missing, empty or partly numeric argument such as "12a" returns false and leaves *out alone,
  // so a caller's preset value survives.
  if (i >= a.size() || a[i].empty()) return false;
  char* end = nullptr;
  long v = std::strtol(a[i].c_str(), &end, 10);
  if (!end || *end != '\0') return false;
  *out = static_cast<int>(v);
  return true;
}

void Command::Reply(std::string_view line) {
  if (run_) run_->Info(line);
}

Result Command::ReadText(std::function<Result(Command&, const std::string&)> done) {
  if (!run_) return Result::Error();
  // The Command being run is a local of LineRun::Run or TextDone and is gone once that returns, so
  // a copy is kept for `done`. The kPending result makes them return false to the input code,
  // which parks the run at its port until Ctrl-Z or ESC.
  run_->waiting = std::make_unique<Command>(*this);
  run_->textDone = std::move(done);
  run_->text.clear();
  run_->Emit("\r\n> ");
  return Result{Result::Kind::kPending, 0};
}

// ---- LineRun ----

namespace detail {

void LineRun::Apply(const Fault& f) {
  // The delay is used up by the next Emit, while the split size stays for later output of the
  // line.
  if (f.delay.count() > 0) {
    delay = f.delay;
    delayPending = true;
  }
  if (f.splitSize > 0) {
    splitSize = f.splitSize;
    splitGap = f.splitGap;
  }
  if (!f.unsolicited.empty()) {
    unsolicited = f.unsolicited;
    // Counted from the lines already sent: with 2 sent and a value of 1, the code goes out before
    // the fourth information line, or before the final result if that comes sooner.
    unsolicitedAfter = lines + f.unsolicitedAfter;
  }
  if (f.echo) {
    if (Port* p = core->FindPort(portId)) core->QueueNow(*p, line + "\r");
  }
  if (!f.garbage.empty()) Emit(f.garbage);
}

void LineRun::Emit(const std::string& bytes) {
  Port* p = core->FindPort(portId);
  if (!p || bytes.empty()) return;
  platform::SteadyTime now = platform::GetClock().SteadyNow();
  bool timed = false;
  platform::SteadyTime due = now;
  if (delayPending) {
    delayPending = false;
    timed = true;
    due = now + delay;
  }
  if (splitSize == 0) {
    core->Queue(*p, Chunk{bytes, 0, timed, due});
  } else {
    // Ten bytes with a split size of 4 and a gap of 50 ms leave as 4, 4 and 2 bytes, due now,
    // after 50 ms and after 100 ms; a pending delay shifts all three.
    for (size_t i = 0; i < bytes.size(); i += splitSize) {
      if (i > 0 && splitGap.count() > 0) {
        if (!timed) due = now;
        timed = true;
        due += splitGap;
      }
      core->Queue(*p, Chunk{bytes.substr(i, splitSize), 0, timed, due});
    }
  }
  core->Flush(*p);
}

void LineRun::Info(std::string_view text) {
  if (!unsolicited.empty() && lines >= unsolicitedAfter) {
    std::string code = std::move(unsolicited);
    unsolicited.clear();
    Emit(UnsolicitedFrame(core->state.modem, code));
  }
  Emit(InformationFrame(core->state.modem, text));
  ++lines;
}

void LineRun::Final(const Result& r) {
  if (!unsolicited.empty()) {
    std::string code = std::move(unsolicited);
    unsolicited.clear();
    Emit(UnsolicitedFrame(core->state.modem, code));
  }
  std::string text;
  switch (r.kind) {
    case Result::Kind::kOk:
      text = "OK";
      break;
    case Result::Kind::kError:
      text = "ERROR";
      break;
    case Result::Kind::kCmeError:
      text = core->state.cmee == 0 ? "ERROR" : "+CME ERROR: " + std::to_string(r.code);
      break;
    case Result::Kind::kCmsError:
      text = "+CMS ERROR: " + std::to_string(r.code);
      break;
    case Result::Kind::kNone:
    case Result::Kind::kPending:
      return;
  }
  Emit(ResultFrame(core->state.modem, text));
}

// Returns true when the line is finished and false when a handler waits for text. `next` moves on
// before the command runs, so a later call from TextDone resumes with the following command. The
// first result other than kOk ends the line and drops the commands left; if all succeed, one OK
// answers for the whole line.
bool LineRun::Run() {
  while (next < commands.size()) {
    ParsedCommand& pc = commands[next++];
    Fault f;
    bool faulted = core->TakeFault(pc.name, &f);
    if (faulted) Apply(f);
    Result r = Result::Ok();
    if (faulted && f.answer != Fault::Answer::kNormal) {
      switch (f.answer) {
        case Fault::Answer::kNone:
          return true;
        case Fault::Answer::kError:
          r = Result::Error();
          break;
        case Fault::Answer::kCmeError:
          r = Result::Cme(f.code);
          break;
        case Fault::Answer::kCmsError:
          r = Result::Cms(f.code);
          break;
        case Fault::Answer::kLines:
          // The lines replace the handler's output; r stays kOk, so the line goes on to its next
          // command.
          for (const std::string& l : f.lines) Info(l);
          break;
        case Fault::Answer::kNormal:
          break;
      }
    } else {
      auto it = core->commands.find(pc.name);
      if (it == core->commands.end() || !core->card) {
        r = Result::Error();
      } else {
        Command cmd(*core->card, this);
        if (Port* p = core->FindPort(portId)) cmd.interfaceName = p->name;
        cmd.name = pc.name;
        cmd.form = pc.form;
        cmd.args = pc.args;
        CommandHandler handler = it->second;  // a handler may replace itself
        r = handler(cmd);
        if (r.kind == Result::Kind::kPending) return false;
      }
    }
    if (r.kind == Result::Kind::kNone) return true;
    if (r.kind != Result::Kind::kOk) {
      Final(r);
      return true;
    }
  }
  Final(Result::Ok());
  return true;
}

bool LineRun::TextDone(bool cancelled) {
  // Both are moved out first because `done` may call ReadText again, which fills them for the next
  // text.
  std::unique_ptr<Command> cmd = std::move(waiting);
  auto done = std::move(textDone);
  textDone = nullptr;
  if (cancelled || !cmd || !done) {
    // Cancelling answers OK and skips the rest of the line, since Run is not called again.
    Final(Result::Ok());
    return true;
  }
  // `text` is passed by reference to the member that ReadText clears, so a handler asking for more
  // text must copy what it needs first.
  Result r = done(*cmd, text);
  if (r.kind == Result::Kind::kPending) return false;
  if (r.kind == Result::Kind::kNone) return true;
  if (r.kind != Result::Kind::kOk) {
    Final(r);
    return true;
  }
  return Run();
}

}  // namespace detail

// ---- the line discipline ----

void Card::Core::HandleInput(Port& p, std::string_view bytes) {
  // A data call handler that returns true has taken the whole block; on false the bytes go on to a
  // raw handler or the command line.
  if (p.kind == InterfaceKind::kData && dataCallHandler && card && dataCallHandler(*card, p.name, bytes)) return;
  auto raw = rawHandlers.find(p.kind);
  if (raw != rawHandlers.end() && raw->second) {
    if (card) raw->second(*card, p.name, bytes);
    return;
  }
  uint64_t id = p.id;
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    // Looked up afresh for each byte: a command run by an earlier byte may have closed the port,
    // which would leave `p` dangling.
    Port* port = FindPort(id);
    if (!port) return;
    if (port->waiting) {
      // A command collects its text up to Ctrl-Z; ESC cancels it.
      if (c == kCtrlZ || c == kEsc) {
        // The run leaves the port while the handler works and goes back only if more text is
        // wanted. When the port has gone meanwhile, the run is destroyed here.
        std::unique_ptr<detail::LineRun> run = std::move(port->waiting);
        if (!run->TextDone(c == kEsc)) {
          if (Port* again = FindPort(id)) again->waiting = std::move(run);
        }
      } else if (!port->waiting->text.empty() || (c != '\r' && c != '\n')) {
        port->waiting->text += c;  // line ends before the text are no part of it
      }
      continue;
    }
    // Outside text entry Ctrl-Z and ESC end nothing: the command line ignores them.
    if (c == kCtrlZ || c == kEsc) continue;
    if (c == '\r' || c == '\n') {
      std::string line = std::move(port->line);
      port->line.clear();
      // CR LF makes an empty second line, which is dropped here.
      if (!line.empty()) HandleLine(*port, line);
      continue;
    }
    if (port->line.size() < 4096) port->line += c;
  }
}

void Card::Core::HandleLine(Port& p, const std::string& rawLine) {
  // A command line begins at its "AT" prefix: what came before it on the line (noise, or an
  // SMS PDU that arrived after its command had ended) is ignored.
  size_t start = std::string::npos;
  for (size_t i = 0; i + 1 < rawLine.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(rawLine[i])) == 'A' &&
        std::toupper(static_cast<unsigned char>(rawLine[i + 1])) == 'T') {
      start = i;
      break;
    }
  }
  if (start == std::string::npos) return;  // not a command line
  const std::string line = rawLine.substr(start);
  auto run = std::make_unique<detail::LineRun>();
  run->core = this;
  run->portId = p.id;
  run->line = line;
  // Echoed ahead of faults and answers, starting at "AT" and without the noise before it.
  if (p.echo) QueueNow(p, line + "\r");

  Fault f;
  // Taken before parsing, so a line with a syntax error meets this fault too; faults for single
  // commands are taken in Run.
  if (TakeFault(std::string(kAnyLine), &f)) {
    run->Apply(f);
    switch (f.answer) {
      case Fault::Answer::kNormal:
        break;
      case Fault::Answer::kNone:
        Flush(p);
        return;
      case Fault::Answer::kError:
        run->Final(Result::Error());
        return;
      case Fault::Answer::kCmeError:
        run->Final(Result::Cme(f.code));
        return;
      case Fault::Answer::kCmsError:
        run->Final(Result::Cms(f.code));
        return;
      case Fault::Answer::kLines:
        for (const std::string& l : f.lines) run->Info(l);
        run->Final(Result::Ok());
        return;
    }
  }
  // The whole line is parsed before its first command runs, so a syntax error at its end keeps all
  // of it from running.
  if (!ParseCommands(line.substr(2), &run->commands)) {
    run->Final(Result::Error());
    return;
  }
  if (!run->Run()) {
    // The port is found again by its id because a handler may have closed it; if so, the run ends
    // with this scope.
    if (Port* again = FindPort(run->portId)) again->waiting = std::move(run);
  }
}

}  // namespace sim
