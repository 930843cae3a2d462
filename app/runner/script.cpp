/*
 * Turns script text into lines of words and plays them against a game host. RunScript and
 * RunInteractive create the log, WithHost attaches it and starts the host, and a ScriptRunner then
 * checks each line against the command table, executes it and steps frames. Commands report
 * trouble by throwing, and RunLine turns what it catches into an exit code and a message. The log
 * has to be attached before the host starts, or start-up errors would go unseen. A watchdog thread
 * runs alongside and ends the process when the main thread no longer can.
 */
#include "app/runner/script.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/runner/commands.h"

namespace runner {

// ---------------------------------------------------------------- parsing

std::optional<ScriptIssue> ParseScript(const std::string& file, std::string_view text, Script& out,
                                       int firstLine) {
  // When an issue is returned, `out` still holds the lines parsed before it, so callers use it
  // only when nothing is returned.
  out.file = file;
  out.lines.clear();
  // Editors on some systems start a UTF-8 file with a byte-order mark.
  if (firstLine == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Starts one below because the loop increments before it uses the number.
  int number = firstLine - 1;
  size_t pos = 0;
  // `<=` lets empty text and the piece after a final newline pass through once as a blank line:
  // for "a\n" the second round starts at pos 2, equal to the size, and finds nothing.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    // Files with CRLF line ends would otherwise carry the CR into the last word.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // A NUL would silently cut the argument it sits in.
    if (raw.find('\0') != std::string_view::npos)
      return ScriptIssue{number, "a NUL byte in the line (scripts are text)"};

    ScriptLine line;
    line.number = number;
    // '#' starts a comment only as the first non-blank character; further along it is an ordinary
    // part of a word.
    size_t first = raw.find_first_not_of(" \t");
    if (first == std::string_view::npos || raw[first] == '#') {
      if (pos > text.size()) break;
      continue;
    }
    line.text = std::string(raw.substr(first));
    size_t i = first;
    while (i < raw.size()) {
      if (raw[i] == ' ' || raw[i] == '\t') {
        ++i;
        continue;
      }
      std::string word;
      // A quote opens a quoted word only at the word's start: a"b c" splits into a"b and c". An
      // empty pair of quotes yields an empty word, which still counts as an argument.
      if (raw[i] == '"') {
        ++i;
        bool closed = false;
        while (i < raw.size()) {
          char c = raw[i++];
          if (c == '"') {
            closed = true;
            break;
          }
          if (c == '\\' && i < raw.size() && (raw[i] == '"' || raw[i] == '\\')) c = raw[i++];
          word.push_back(c);
        }
        if (!closed) return ScriptIssue{number, "unterminated quote in \"" + line.text + "\""};
        // Without this, "ab"cd would silently become two arguments.
        if (i < raw.size() && raw[i] != ' ' && raw[i] != '\t')
          return ScriptIssue{
              number, "a quoted argument must be followed by a space in \"" + line.text + "\""};
      } else {
        while (i < raw.size() && raw[i] != ' ' && raw[i] != '\t') word.push_back(raw[i++]);
      }
      line.words.push_back(std::move(word));
    }
    // A stored line has at least one word, since it holds a non-blank character; Check and Execute
    // read words[0] on that ground.
    out.lines.push_back(std::move(line));
    if (pos > text.size()) break;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- the log window

void ScriptLog::Write(const LogLine& line) {
  // Errors go into both lists, because Mark empties only one of them.
  std::lock_guard lock(mutex_);
  lines_.push_back(line.text);
  if (line.level == LogLevel::Error) errors_.push_back(line.text);
}

// errors_ must stay whole here: NewError's `seen` is a position in it, and clearing the list would
// make later errors look already reported.
void ScriptLog::Mark() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

// Takes no lock of its own: ContainsFrom locks the same non-recursive mutex, and locking twice
// would deadlock.
bool ScriptLog::Contains(std::string_view text) const {
  size_t from = 0;
  return ContainsFrom(from, text);
}

// Counts lines, not occurrences: a line holding the text twice adds one.
size_t ScriptLog::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  return static_cast<size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const auto& l) {
    return l.find(text) != std::string::npos;
  }));
}

// On a hit `from` stays on the matching line, so the same call finds it again. On a miss it ends
// at the line count, so a polling caller next looks only at lines added since.
bool ScriptLog::ContainsFrom(size_t& from, std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (; from < lines_.size(); ++from)
    if (lines_[from].find(text) != std::string::npos) return true;
  return false;
}

std::string ScriptLog::FirstContaining(std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return l;
  return "";
}

// Reports a batch of errors once, by its first: with `seen` at 2 and five errors stored it returns
// the third and moves `seen` to 5.
std::optional<std::string> ScriptLog::NewError(size_t& seen) const {
  std::lock_guard lock(mutex_);
  if (seen >= errors_.size()) return std::nullopt;
  std::string first = errors_[seen];
  seen = errors_.size();
  return first;
}

// ---------------------------------------------------------------- the watchdog

// Ends a run that is stuck inside one frame or one call, where the runner's own checks
// between frames cannot: past the wall-clock limit, or one frame that never returns.
class ScriptRunner::Watchdog {
 public:
  static constexpr double kStuckFrameSeconds = 30;
  // Leaves the runner's own check in Frame time to fail the line in the ordinary way. With a limit
  // of 60 s, Frame gives up at the first frame after 60 s and the watchdog acts only after 65 s.
  static constexpr double kGraceSeconds = 5;

  explicit Watchdog(double timeoutSeconds)
      : timeout_(timeoutSeconds), thread_([this] { Watch(); }) {}
  // The flag is set under the lock so that Watch cannot miss it between testing and sleeping. The
  // join must finish before the members the thread uses are destroyed.
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void SetLine(const std::string& where) {
    std::lock_guard lock(mutex_);
    where_ = where;
  }
  // A start time of 0 means no frame is running, so time spent between frames never counts towards
  // the stuck-frame limit.
  void FrameStarts() { frameStart_ = Now(); }
  void FrameEnds() { frameStart_ = 0; }

 private:
  static double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Watch() {
    const double started = Now();
    std::unique_lock lock(mutex_);
    // Wakes every 200 ms to look at the clocks and leaves the loop as soon as stop_ is set. The
    // lock is held while the body runs, which makes reading where_ safe against SetLine.
    while (!wake_.wait_for(lock, std::chrono::milliseconds(200), [&] { return stop_; })) {
      // The atomic is read once so that the test for a running frame and the subtraction use the
      // same value, even if the frame ends in between.
      double now = Now(), frame = frameStart_;
      std::string reason;
      if (timeout_ > 0 && now - started > timeout_ + kGraceSeconds)
        reason = "the run went past its --timeout of " + Number(timeout_) + " s";
      else if (frame > 0 && now - frame > kStuckFrameSeconds)
        reason = "a frame made no progress in " + Number(kStuckFrameSeconds) + " s";
      if (reason.empty()) continue;
      std::string message = where_ + ": " + reason + "\n";
      std::fputs(message.c_str(), stderr);
      std::fflush(stderr);
      std::fflush(stdout);
      // The main thread may be stuck, so nothing can be unwound: _Exit skips destructors and exit
      // handlers, which is why the C streams are flushed by hand first.
      std::_Exit(kFailed);
    }
  }

  double timeout_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::string where_;
  std::atomic<double> frameStart_{0};
  // Declared last so that the mutex, condition variable and flags exist before the thread starts
  // using them.
  std::thread thread_;
};

// ---------------------------------------------------------------- running

ScriptRunner::ScriptRunner(GameHost& host, std::shared_ptr<ScriptLog> log, std::ostream& out,
                           std::ostream& err, RunControls controls)
    : host_(host),
      out_(out),
      err_(err),
      log_(std::move(log)),
      controls_(std::move(controls)),
      started_(std::chrono::steady_clock::now()),
      monkeyRandom_(host.options().seed) {
  // Takes the current count as the baseline, so that only restarts during this run reset the held
  // input and marks.
  restartsSeen_ = host_.restarts();
  if (!controls_.traceFile.empty()) {
    trace_.open(controls_.traceFile, std::ios::out | std::ios::trunc);
    // A constructor has no exit code to return, so the reason is kept and Run or RunInteractive
    // refuses to play because of it.
    if (!trace_) setupError_ = "cannot write the trace file " + controls_.traceFile;
  }
  // Every run gets a watchdog: a frame that never returns ends the run with a message.
  watchdog_ = std::make_unique<Watchdog>(controls_.timeoutSeconds);
  watchdog_->SetLine(where_ = "superhero");  // until the first line plays
}

// Defined here because unique_ptr needs the complete Watchdog type to delete it, and the header
// only declares that type.
ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::SyncWithRestarts() {
  if (host_.restarts() == restartsSeen_) return;
  // A fresh app: nothing is held, and the new runtime's records start empty.
  restartsSeen_ = host_.restarts();
  // errorsSeen_ is deliberately not among the values reset: it is a position in log_, which the
  // runner keeps across restarts.
  heldAxes_.clear();
  heldButtons_.clear();
  urlMark_ = eventMark_ = revenueMark_ = 0;
  gameErrorsSeen_ = 0;
}

void ScriptRunner::Frame() {
  // Must come before the held input is passed on, or keys held in the previous app would reach the
  // new one.
  SyncWithRestarts();
  if (controls_.timeoutSeconds > 0) {
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    if (elapsed > controls_.timeoutSeconds) {
      // Marks this failure as final: Run then stops even with keepGoing, and RunInteractive reads
      // no further line.
      timedOut_ = true;
      throw LineFailed{"the run went past its --timeout of " + Number(controls_.timeoutSeconds) +
                       " s"};
    }
  }
  lines::BeforeFrame(rt(), heldButtons_, heldAxes_);
  watchdog_->FrameStarts();
  host_.Frame();
  watchdog_->FrameEnds();
  if (host_.closed()) throw LineFailed{"the window was closed"};
  AfterLine();
}

// What every line and frame ends with: the error watch.
void ScriptRunner::AfterLine() {
  // The line or frame just played may itself have restarted the app, so the marks are brought up
  // to date before the next line uses them.
  SyncWithRestarts();
  if (!controls_.failOnErrorLog) return;
  if (auto error = log_->NewError(errorsSeen_))
    throw LineFailed{"an error was logged (--fail-on-error-log): " + Quote(*error)};
}

void ScriptRunner::Check(const ScriptLine& line) {
  const std::string& cmd = line.words[0];
  const CommandSpec* spec = FindCommand(cmd);
  if (!spec) throw LineBad{"unknown line " + Quote(line.text)};
  // The command word is not an argument. A negative maxArgs means no upper limit: with minArgs 1
  // and maxArgs -1, one argument or fifty pass and none fails.
  int n = static_cast<int>(line.words.size()) - 1;
  if (n < spec->minArgs || (spec->maxArgs >= 0 && n > spec->maxArgs)) {
    throw LineBad{"wrong argument count for " + cmd + ": " + std::to_string(n) +
                  " given; usage: " + spec->usage};
  }
  if (spec->check) {
    LineContext c(*this, line);
    spec->check(c);
  }
}

// Uses the lookup result without testing it, so Check must have accepted the line first. AfterLine
// lets an error logged by the command fail this very line.
void ScriptRunner::Execute(const ScriptLine& line) {
  LineContext c(*this, line);
  FindCommand(line.words[0])->run(c);
  AfterLine();
}

// Does nothing unless a trace file is open. Frame and game times are read here, after the line has
// played, while wallStart was taken before it; lines refused before play pass 0.
void ScriptRunner::Trace(const std::string& file, const ScriptLine& line,
                         const LineOutcome& outcome, double wallStart) {
  if (!trace_.is_open()) return;
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  nlohmann::json j = {{"file", file},
                      {"line", line.number},
                      {"text", line.text},
                      {"frame", rt().frameCount()},
                      {"time", rt().time()},
                      {"unscaledTime", rt().unscaledTime()},
                      {"wallStart", wallStart},
                      {"wallEnd", wall},
                      {"result", outcome.code == kPassed   ? "ok"
                                 : outcome.code == kFailed ? "failed"
                                                           : "bad"}};
  if (outcome.code != kPassed) j["reason"] = outcome.message;
  // Text from scripts may hold any bytes; a trace line must still be written.
  trace_ << j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  // Flushed per line so that the entries already written survive when the watchdog ends the
  // process.
  trace_.flush();
}

LineOutcome ScriptRunner::RunLine(const std::string& file, const ScriptLine& line) {
  where_ = file + ":" + std::to_string(line.number);
  watchdog_->SetLine(where_);
  double wallStart =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  LineOutcome o;
  try {
    // Run has already checked its lines, but live lines reach this point unchecked, and Execute
    // depends on the check.
    Check(line);
    Execute(line);
  } catch (const LineFailed& f) {
    o = {kFailed, where_ + ": " + f.message};
  } catch (const LineBad& b) {
    o = {kBadScript, where_ + ": " + b.message};
  } catch (const HostError& e) {
    o = {kBadScript, where_ + ": " + e.what()};
  } catch (const std::exception& e) {
    // Game code is guarded where it is called; anything else is the runtime's own fault.
    o = {kFailed, where_ + ": an exception escaped the frame loop: " + e.what()};
  }
  // Placed after the handlers so that failed and bad lines are traced as well as passing ones.
  Trace(file, line, o, wallStart);
  return o;
}

int ScriptRunner::Run(const Script& script) {
  if (!setupError_.empty()) {
    err_ << "superhero: " << setupError_ << std::endl;
    return kBadScript;
  }
  // Every line is checked before anything plays, so a bad script plays nothing.
  for (const ScriptLine& line : script.lines) {
    std::string reason;
    try {
      Check(line);
      continue;
    } catch (const LineBad& b) {
      reason = b.message;
    } catch (const HostError& e) {
      reason = e.what();
    }
    LineOutcome bad{kBadScript, script.file + ":" + std::to_string(line.number) + ": " + reason};
    err_ << bad.message << std::endl;
    Trace(script.file, line, bad, 0);
    return kBadScript;
  }
  // What the start-up logged counts too, even for a script with no lines.
  if (controls_.failOnErrorLog) {
    // Also moves errorsSeen_ past the start-up errors, so the first line is not blamed for them.
    if (auto error = log_->NewError(errorsSeen_)) {
      err_ << script.file << ": an error was logged while the game started (--fail-on-error-log): "
           << Quote(*error) << std::endl;
      return kFailed;
    }
  }
  std::vector<int> failed;
  for (const ScriptLine& line : script.lines) {
    LineOutcome o = RunLine(script.file, line);
    // Without keepGoing the first failure ends the run. With it, only expectation-style failures
    // are collected; a bad line still stops at once.
    if (o.code == kPassed) continue;
    err_ << o.message << std::endl;
    // Past the time limit or with the window gone, nothing more can play.
    if (o.code == kBadScript || !controls_.keepGoing || host_.closed() || timedOut_) return o.code;
    failed.push_back(line.number);
  }
  if (failed.empty()) return kPassed;
  std::string list;
  for (int n : failed) list += (list.empty() ? "" : ", ") + std::to_string(n);
  err_ << script.file << ": " << failed.size() << " of " << script.lines.size()
       << " lines failed (line" << (failed.size() > 1 ? "s " : " ") << list << ")" << std::endl;
  return kFailed;
}

namespace {
// One line of live input; false at the end. A line past the limit is read to its end and
// reported, never kept.
bool ReadLiveLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  std::streambuf* buf = in.rdbuf();
  bool any = false;
  for (;;) {
    // Reads from the buffer directly, one character at a time, so a line is handed over as soon as
    // its newline arrives.
    int c = buf->sbumpc();
    // A last line without a newline is still delivered; the following call finds nothing and
    // returns false.
    if (c == std::char_traits<char>::eof()) return any;
    any = true;
    if (c == '\n') return true;
    if (line.size() >= kMaxLineBytes) {
      tooLong = true;
      continue;
    }
    line.push_back(static_cast<char>(c));
  }
}
}  // namespace

int ScriptRunner::RunInteractive(std::istream& in, const std::string& file) {
  if (!setupError_.empty()) {
    out_ << "fail " << file << ":0: " << setupError_ << std::endl;
    return kBadScript;
  }
  int worst = kPassed;
  int number = 0;
  std::string text;
  bool tooLong = false;
  // The closed and timed-out tests come before the read, which could otherwise block waiting for
  // input that can no longer be played.
  while (!host_.closed() && !timedOut_ && ReadLiveLine(in, text, tooLong)) {
    // Counts every line read, blank ones too. A blank or comment line leaves the outcome at passed
    // and is answered "ok", so the sender gets one answer per line.
    ++number;
    LineOutcome o;
    Script one;
    if (tooLong) {
      o = {kBadScript, file + ":" + std::to_string(number) + ": the line is longer than " +
                           std::to_string(kMaxLineBytes >> 20) + " MiB"};
    } else if (auto issue = ParseScript(file, text, one, number)) {
      o = {kBadScript, file + ":" + std::to_string(issue->line) + ": " + issue->message};
    } else if (!one.lines.empty()) {
      o = RunLine(file, one.lines[0]);
    }
    out_ << (o.code == kPassed ? std::string("ok") : "fail " + o.message) << std::endl;
    // Relies on the order of the exit codes: bad script (2) outranks failed (1). Unlike Run, a bad
    // line does not end the session.
    worst = std::max(worst, o.code);
  }
  return worst;
}

bool LoadScript(const std::string& path, Script& script, std::ostream& err) {
  std::string shown = path == "-" ? "<stdin>" : path;
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    file.open(path, std::ios::binary);
    if (!file) {
      err << "superhero: cannot read the script " << path << std::endl;
      return false;
    }
    in = &file;
  }
  // Read at most the limit and one byte more, so an endless input stops here.
  std::string text;
  char chunk[1 << 16];
  // Chunks are appended whole, so the text can pass the limit by up to 64 KiB before the loop
  // stops; the size test below then refuses it.
  while (text.size() <= kMaxScriptBytes) {
    in->read(chunk, sizeof chunk);
    // A short final read sets the stream's fail state but still delivers bytes, so the count
    // decides, not the state.
    std::streamsize got = in->gcount();
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  if (text.size() > kMaxScriptBytes) {
    err << "superhero: the script " << shown << " is larger than " << (kMaxScriptBytes >> 20)
        << " MiB" << std::endl;
    return false;
  }
  // Only badbit signals a real read error; reaching the end normally sets the eof and fail bits.
  if (in->bad()) {
    err << "superhero: cannot read the script " << shown << std::endl;
    return false;
  }
  if (auto issue = ParseScript(shown, text, script)) {
    err << shown << ":" << issue->line << ": " << issue->message << std::endl;
    return false;
  }
  return true;
}

namespace {
template <class F>
int WithHost(HostOptions options, std::ostream& err, const std::shared_ptr<ScriptLog>& log,
             F&& play) {
  // Has to happen before the host is built, since the game logs while it starts.
  options.logSinks.push_back(log);
  std::unique_ptr<GameHost> host;
  try {
    host = std::make_unique<GameHost>(std::move(options));
  } catch (const HostError& e) {
    err << "superhero: " << e.what() << std::endl;
    return kBadScript;
  }
  int status = play(*host);
  // Runs after `play` has returned, when the runner is already destroyed and no further line can
  // change the profile.
  if (size_t unsaved = host->FlushProfile(); unsaved > 0) {
    err << "superhero: " << unsaved << " value(s) could not be saved to the profile "
        << host->profileDescription() << std::endl;
    // A failed or bad run keeps its own code; unsaved values only downgrade a run that passed.
    if (status == kPassed) status = kUnsaved;
  }
  return status;
}
}  // namespace

int RunScript(const Script& script, HostOptions options, std::ostream& out, std::ostream& err,
              RunControls controls) {
  auto log = std::make_shared<ScriptLog>();
  return WithHost(std::move(options), err, log, [&](GameHost& host) {
    // Local to the callback, so the runner and its watchdog thread are gone before WithHost
    // releases the host they refer to.
    ScriptRunner runner(host, log, out, err, std::move(controls));
    return runner.Run(script);
  });
}

int RunInteractive(std::istream& in, HostOptions options, std::ostream& out, std::ostream& err,
                   RunControls controls) {
  auto log = std::make_shared<ScriptLog>();
  return WithHost(std::move(options), err, log, [&](GameHost& host) {
    ScriptRunner runner(host, log, out, err, std::move(controls));
    return runner.RunInteractive(in);
  });
}

// ---------------------------------------------------------------- help

std::string ScriptLinesHelp() {
  constexpr size_t kColumn = 34, kWidth = 96;
  std::string out;
  for (const CommandSpec& c : Commands()) {
    std::string head = "  " + std::string(c.usage);
    // Help text starts at column 34, or two spaces after a longer usage: a head of 10 characters
    // gets 24 spaces, one of 40 starts its help at 42.
    size_t col = head.size() + 2 > kColumn ? head.size() + 2 : kColumn;
    std::string lineText = head + std::string(col - head.size(), ' ');
    size_t lineLen = col;
    std::istringstream words(c.help);
    std::string w;
    bool first = true;
    while (words >> w) {
      // The first word never wraps, so a very long usage is not left on a line without help.
      // Wrapped lines go back to column 34 whatever the head's length.
      if (!first && lineLen + 1 + w.size() > kWidth) {
        out += lineText + "\n";
        lineText = std::string(kColumn, ' ') + w;
        lineLen = kColumn + w.size();
        continue;
      }
      if (!first) {
        lineText += ' ';
        ++lineLen;
      }
      lineText += w;
      lineLen += w.size();
      first = false;
    }
    out += lineText + "\n";
  }
  return out;
}

}  // namespace runner
