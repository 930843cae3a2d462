/*
 * Plays scripts against a GameHost and turns the outcome into an exit status. WithHost adds a
 * ScriptLog to the host's log sinks, starts the host, lets a ScriptRunner play, then flushes the
 * profile. For each line the runner goes through Check, Execute, AfterLine and Trace; failures
 * travel as exceptions up to RunLine, which makes a LineOutcome of them. A whole script is checked
 * before its first line plays, whereas live input is checked line by line. A Watchdog thread runs
 * beside the runner and ends the process when a frame hangs.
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

// ---------------------------------------------------------------- the log window

void ScriptLog::Write(const LogLine& line) {
  // Lines with the same text share one kept entry with a count, so a message repeated in every
  // frame costs no further memory.
  std::lock_guard lock(mutex_);
  // Watched texts are counted as lines arrive, so their totals stay right even after Forget has
  // dropped the lines themselves.
  for (auto& [text, w] : watched_) {
    if (line.text.find(text) == std::string::npos) continue;
    if (w.count++ == 0) w.first = line.text;
  }
  if (line.level == LogLevel::Error) {
    errors_.push_back(line.text);
    // The list is bounded, and errorsDropped_ remembers how many left it. The sum of both is the
    // number of errors ever logged, which is what NewError counts by.
    if (errors_.size() > kMaxKeptErrors) {
      errors_.pop_front();
      ++errorsDropped_;
    }
  }
  if (auto it = where_.find(line.text); it != where_.end()) {
    // where_ holds positions that keep growing, not indexes. With dropped_ at 10 and three lines
    // kept, a new line gets position 13; after one Forget dropped_ is 11 and the line is found at
    // index 2.
    ++kept_[it->second - dropped_].count;
    return;
  }
  // Must come before push_back, since kept_.size() is the new line's index only until the line is
  // added.
  where_.emplace(line.text, dropped_ + kept_.size());
  kept_.push_back({line.text, 1});
  keptBytes_ += 2 * line.text.size() + 64;  // the text, its index entry and their overhead
  while (keptBytes_ > kMaxKeptBytes && kept_.size() > 1) Forget();
}

// Takes no lock, so the caller must hold mutex_, as Write does.
void ScriptLog::Forget() {
  const Kept& oldest = kept_.front();
  // Has to subtract exactly what Write added for this line, or keptBytes_ would drift away from
  // the real content.
  keptBytes_ -= 2 * oldest.text.size() + 64;
  // The entry is erased before pop_front because oldest refers into kept_.
  where_.erase(oldest.text);
  kept_.pop_front();
  ++dropped_;
}

// Starts a new window. Watched texts stay watched with their counts at zero, and the errors are
// left alone, because NewError does not depend on the mark.
void ScriptLog::Mark() {
  std::lock_guard lock(mutex_);
  // Moving dropped_ forward instead of resetting it keeps positions unique, so one that
  // ContainsFrom saved earlier cannot point at a newer line by accident.
  dropped_ += kept_.size();
  kept_.clear();
  where_.clear();
  keptBytes_ = 0;
  for (auto& [text, w] : watched_) w = {};
}

void ScriptLog::Watch(std::string_view text) {
  std::lock_guard lock(mutex_);
  // Watching a text twice must not count the kept lines again.
  if (watched_.find(text) != watched_.end()) return;
  // What the window holds already counts (a line may be watched after lines were written).
  Watched w;
  for (const Kept& k : kept_) {
    if (k.text.find(text) == std::string::npos) continue;
    if (w.count == 0) w.first = k.text;
    w.count += k.count;
  }
  watched_.emplace(std::string(text), std::move(w));
}

// Takes no lock here because Count takes it.
bool ScriptLog::Contains(std::string_view text) const { return Count(text) > 0; }

// For a text that is not watched, this sees only the lines still kept; ones already forgotten are
// missing from the number. Watch the text first when the count must be complete.
size_t ScriptLog::Count(std::string_view text) const {
  std::lock_guard lock(mutex_);
  if (auto it = watched_.find(text); it != watched_.end()) return it->second.count;
  size_t n = 0;
  for (const Kept& k : kept_)
    if (k.text.find(text) != std::string::npos) n += k.count;
  return n;
}

// Meant for repeated polling: from remembers how far the search got. If positions 10 to 12 hold no
// match, from becomes 13 and the next call tests only what came later. On a match it stays at that
// line, so asking again finds it again. Watched texts are answered from their count and leave from
// unchanged.
bool ScriptLog::ContainsFrom(size_t& from, std::string_view text) const {
  std::lock_guard lock(mutex_);
  if (auto it = watched_.find(text); it != watched_.end()) return it->second.count > 0;
  // `from` counts distinct lines: one seen before and written again cannot match now.
  for (from = std::max(from, dropped_); from < dropped_ + kept_.size(); ++from)
    if (kept_[from - dropped_].text.find(text) != std::string::npos) return true;
  return false;
}

// Gives the earliest matching line of the window, or an empty string when there is none, the same
// for watched and unwatched texts.
std::string ScriptLog::FirstContaining(std::string_view text) const {
  std::lock_guard lock(mutex_);
  if (auto it = watched_.find(text); it != watched_.end()) return it->second.first;
  for (const Kept& k : kept_)
    if (k.text.find(text) != std::string::npos) return k.text;
  return "";
}

// The caller keeps seen, the number of errors it already knows of. With 5 dropped and 3 kept the
// total is 8: a seen of 6 gives index 1, a seen of 2 gives index 0. Afterwards seen is the total,
// so a burst of errors is reported once, by its first.
std::optional<std::string> ScriptLog::NewError(size_t& seen) const {
  std::lock_guard lock(mutex_);
  const size_t total = errorsDropped_ + errors_.size();
  if (seen >= total) return std::nullopt;
  // Errors older than the kept ones were never looked at; the oldest kept stands for them.
  std::string first = errors_[std::max(seen, errorsDropped_) - errorsDropped_];
  seen = total;
  return first;
}

// An estimate made of text sizes plus a fixed amount per entry; the watched texts are not
// included.
size_t ScriptLog::keptBytes() const {
  std::lock_guard lock(mutex_);
  size_t bytes = keptBytes_;
  for (const std::string& e : errors_) bytes += e.size() + 32;
  return bytes;
}

// ---------------------------------------------------------------- the watchdog

// Ends a run that is stuck inside one frame or one call, where the runner's own checks
// between frames cannot: past the wall-clock limit, or one frame that never returns.
class ScriptRunner::Watchdog {
 public:
  static constexpr double kStuckFrameSeconds = 30;
  // Leaves Frame the first chance to fail the line in the normal way. With --timeout 10 the
  // watchdog steps in only after 15 seconds.
  static constexpr double kGraceSeconds = 5;

  explicit Watchdog(double timeoutSeconds)
      : timeout_(timeoutSeconds), thread_([this] { Watch(); }) {}
  // stop_ is set under the mutex so that Watch cannot miss it between testing it and going to
  // sleep. The join makes sure the thread is gone before the members it uses are destroyed.
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // Called from the thread that plays the script while Watch may be reading the string, hence the
  // lock.
  void SetLine(const std::string& where) {
    std::lock_guard lock(mutex_);
    where_ = where;
  }
  // Zero means that no frame is running, so time spent between frames, such as waiting for live
  // input, does not count as a stuck frame.
  void FrameStarts() { frameStart_ = Now(); }
  void FrameEnds() { frameStart_ = 0; }

 private:
  // Seconds on the steady clock, which a change of the system time does not disturb.
  static double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Watch() {
    const double started = Now();
    std::unique_lock lock(mutex_);
    // wait_for returns the value of stop_, so the loop wakes about every 200 ms to look at the
    // times and leaves as soon as the destructor sets it. The lock is held outside the wait, which
    // makes reading where_ below valid.
    while (!wake_.wait_for(lock, std::chrono::milliseconds(200), [&] { return stop_; })) {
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
      // The playing thread is stuck and cannot unwind, so the process ends without destructors or
      // exit handlers. That is why the streams are flushed by hand first, and it also means
      // WithHost does not get to flush the profile.
      std::_Exit(kFailed);
    }
  }

  // Zero turns off the limit for the whole run; the limit for a single frame applies regardless.
  double timeout_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::string where_;
  // Atomic because the frame calls write it without taking the mutex.
  std::atomic<double> frameStart_{0};
  // Must stay the last member: members are initialised in order of declaration, and the thread
  // starts using the others as soon as it exists.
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
  // Starts from the host's present count, so restarts from before this runner do not look like new
  // ones.
  restartsSeen_ = host_.restarts();
  if (!controls_.traceFile.empty()) {
    trace_.open(controls_.traceFile, std::ios::out | std::ios::trunc);
    // Kept instead of thrown; Run and RunInteractive report it, each in its own output format,
    // before playing anything.
    if (!trace_) setupError_ = "cannot write the trace file " + controls_.traceFile;
  }
  // Every run gets a watchdog: a frame that never returns ends the run with a message.
  watchdog_ = std::make_unique<Watchdog>(controls_.timeoutSeconds);
  watchdog_->SetLine(where_ = "superhero");  // until the first line plays
}

// Defined here because the Watchdog is a complete type only in this file, and destroying it
// through unique_ptr needs that.
ScriptRunner::~ScriptRunner() = default;

void ScriptRunner::SyncWithRestarts() {
  if (host_.restarts() == restartsSeen_) return;
  // A fresh app: nothing is held, and the new runtime's records start empty.
  restartsSeen_ = host_.restarts();
  heldAxes_.clear();
  heldButtons_.clear();
  // The marks are indexes into the old runtime's lists. Left at 7, say, they would hide the first
  // seven entries of the new lists. errorsSeen_ is not reset, since the log carries on across
  // restarts.
  urlMark_ = eventMark_ = revenueMark_ = 0;
  gameErrorsSeen_ = 0;
}

// One frame with the runner's own checks around it. The restart check comes first so that buttons
// held in the previous app are not pressed in the new one.
void ScriptRunner::Frame() {
  SyncWithRestarts();
  if (controls_.timeoutSeconds > 0) {
    double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    if (elapsed > controls_.timeoutSeconds) {
      // Tells Run and RunInteractive to stop: with the time used up, even --keep-going must not
      // play further lines.
      timedOut_ = true;
      throw LineFailed{"the run went past its --timeout of " + Number(controls_.timeoutSeconds) +
                       " s"};
    }
  }
  lines::BeforeFrame(rt(), heldButtons_, heldAxes_);
  // Only the host's frame is bracketed, so the stuck-frame limit measures game work and not the
  // runner's checks.
  watchdog_->FrameStarts();
  host_.Frame();
  watchdog_->FrameEnds();
  if (host_.closed()) throw LineFailed{"the window was closed"};
  AfterLine();
}

// What every line and frame ends with: the error watch.
void ScriptRunner::AfterLine() {
  SyncWithRestarts();
  if (!controls_.failOnErrorLog) return;
  if (auto error = log_->NewError(errorsSeen_))
    throw LineFailed{"an error was logged (--fail-on-error-log): " + Quote(*error)};
}

// Throws LineBad for an unknown command, a wrong number of arguments or arguments the command's
// own check refuses. It runs for the whole script up front and again just before each line plays.
void ScriptRunner::Check(const ScriptLine& line) {
  const std::string& cmd = line.words[0];
  const CommandSpec* spec = FindCommand(cmd);
  if (!spec) throw LineBad{"unknown line " + Quote(line.text)};
  // The command word is not an argument. A negative maxArgs means there is no upper limit.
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

void ScriptRunner::Execute(const ScriptLine& line) {
  LineContext c(*this, line);
  // The lookup is not tested for null, so Check must have accepted the line first, as RunLine
  // makes sure.
  FindCommand(line.words[0])->run(c);
  AfterLine();
}

// Does nothing unless a trace file was opened. The reason is written only for lines that did not
// pass.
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
  // Flushed line by line, so the trace is complete up to the last finished line even if the
  // watchdog ends the process.
  trace_.flush();
}

LineOutcome ScriptRunner::RunLine(const std::string& file, const ScriptLine& line) {
  // Set before anything can fail, because both the messages below and the watchdog name the line
  // by it.
  where_ = file + ":" + std::to_string(line.number);
  watchdog_->SetLine(where_);
  double wallStart =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
  LineOutcome o;
  try {
    // Live input gets its first check here. Errors in the script itself end as kBadScript and
    // unmet expectations as kFailed, and Run treats the two differently under --keep-going.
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
    // Also marks these errors as seen, so they are not blamed on the first line.
    if (auto error = log_->NewError(errorsSeen_)) {
      err_ << script.file << ": an error was logged while the game started (--fail-on-error-log): "
           << Quote(*error) << std::endl;
      return kFailed;
    }
  }
  std::vector<int> failed;
  for (const ScriptLine& line : script.lines) {
    LineOutcome o = RunLine(script.file, line);
    if (o.code == kPassed) continue;
    // --keep-going covers failed expectations only; a bad line ends the run even then.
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
  // Reads from the buffer byte by byte, so a line is cut off at the limit without ever being
  // stored whole.
  std::streambuf* buf = in.rdbuf();
  bool any = false;
  for (;;) {
    int c = buf->sbumpc();
    // A last line without a newline still counts as a line; only an end with no byte before it
    // returns false.
    if (c == std::char_traits<char>::eof()) return any;
    any = true;
    if (c == '\n') return true;
    if (line.size() >= kMaxLineBytes) {
      tooLong = true;
      // Reading on to the newline keeps the rest of an overlong line from being taken as the next
      // command. A line of exactly kMaxLineBytes is still accepted.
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
  // The window and the time limit are tested before the read, since the read may block until the
  // other side sends something.
  while (!host_.closed() && !timedOut_ && ReadLiveLine(in, text, tooLong)) {
    ++number;
    LineOutcome o;
    // Parsed as a script of one line, with number passed along so that messages carry the position
    // in the input. Blank and comment lines leave it empty, and o then keeps its passing default,
    // so they too are answered with ok.
    Script one;
    if (tooLong) {
      o = {kBadScript, file + ":" + std::to_string(number) + ": the line is longer than " +
                           std::to_string(kMaxLineBytes >> 20) + " MiB"};
    } else if (auto issue = ParseScript(file, text, one, number)) {
      o = {kBadScript, file + ":" + std::to_string(issue->line) + ": " + issue->message};
    } else if (!one.lines.empty()) {
      o = RunLine(file, one.lines[0]);
    }
    // Each input line gets exactly one answer, and endl flushes it, so a program on the other end
    // can wait for it before sending more.
    out_ << (o.code == kPassed ? std::string("ok") : "fail " + o.message) << std::endl;
    // A failure does not end the session whatever --keep-going says; the highest status seen is
    // returned at the end.
    worst = std::max(worst, o.code);
  }
  return worst;
}

bool LoadScript(const std::string& path, Script& script, std::ostream& err) {
  std::string shown = path == "-" ? "<stdin>" : path;
  std::ifstream file;
  std::istream* in = &std::cin;
  if (path != "-") {
    // Binary mode keeps the bytes as they are in the file, without newline translation.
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
  while (text.size() <= kMaxScriptBytes) {
    in->read(chunk, sizeof chunk);
    // The last read usually comes up short and sets the fail flag, yet the bytes counted by gcount
    // are valid and must be appended; the next read then gives zero and ends the loop.
    std::streamsize got = in->gcount();
    if (got <= 0) break;
    text.append(chunk, static_cast<size_t>(got));
  }
  if (text.size() > kMaxScriptBytes) {
    err << "superhero: the script " << shown << " is larger than " << (kMaxScriptBytes >> 20)
        << " MiB" << std::endl;
    return false;
  }
  // Reaching the end sets eof and fail as well, so only bad tells a real read error from a normal
  // end.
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
  // Added before the host is built, so that lines logged during start-up are caught; Run looks for
  // errors among them.
  options.logSinks.push_back(log);
  std::unique_ptr<GameHost> host;
  try {
    host = std::make_unique<GameHost>(std::move(options));
  } catch (const HostError& e) {
    err << "superhero: " << e.what() << std::endl;
    return kBadScript;
  }
  // The runner lives inside play, so its watchdog is joined before the flush below and cannot cut
  // the saving short.
  int status = play(*host);
  if (size_t unsaved = host->FlushProfile(); unsaved > 0) {
    err << "superhero: " << unsaved << " value(s) could not be saved to the profile "
        << host->profileDescription() << std::endl;
    // Unsaved values change the status only of a passing run, so an earlier failure is not hidden.
    if (status == kPassed) status = kUnsaved;
  }
  return status;
}
}  // namespace

int RunScript(const Script& script, HostOptions options, std::ostream& out, std::ostream& err,
              RunControls controls) {
  auto log = std::make_shared<ScriptLog>();
  return WithHost(std::move(options), err, log, [&](GameHost& host) {
    // The host writes to the same log the runner reads. Moving controls out of the captured
    // reference is fine because WithHost calls play once.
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
  // Wraps each command's help at 96 characters with continuation lines at column 34. A head of 22
  // characters is padded by 12, while one of 42 pushes its first text to column 44.
  constexpr size_t kColumn = 34, kWidth = 96;
  std::string out;
  for (const CommandSpec& c : Commands()) {
    std::string head = "  " + std::string(c.usage);
    size_t col = head.size() + 2 > kColumn ? head.size() + 2 : kColumn;
    std::string lineText = head + std::string(col - head.size(), ' ');
    size_t lineLen = col;
    // Splitting into words drops the line breaks and repeated spaces of the help text, so its
    // layout in the table does not matter.
    std::istringstream words(c.help);
    std::string w;
    bool first = true;
    while (words >> w) {
      // The 1 is the space before the word: at length 90 a word of five letters just reaches 96,
      // and one of six goes to the next line. The first word does not wrap, so the usage is not
      // left without text beside it.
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
