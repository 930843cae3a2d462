/*
 * Appends JSON documents to a size-capped file and shifts full files to numbered names. The
 * constructor opens the file; Append rotates first if the next line would pass the cap, and Rotate
 * opens a fresh file through Open. A null file_ is the shared sign of failure: later appends then
 * return at once, with no retry.
 */
#include "platform/engine/json_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/engine/log.h"

JsonLinesFile::JsonLinesFile(std::string path, std::string who, std::string what,
                             long long maxBytes, int keep)
    : path_(std::move(path)),
      who_(std::move(who)),
      what_(std::move(what)),
      maxBytes_(std::max<long long>(maxBytes, 1)),
      keep_(std::max(keep, 0)) {
  Open();
}

void JsonLinesFile::Open() {
  if (path_.empty()) return;
  // Without blocking, and regular files only: a FIFO in the file's place would hold the game
  // in open until something read it.
  int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                  0644);
  std::string why;
  struct stat st {};
  // Opening a FIFO with no reader fails here, so stat supplies a clearer reason than errno would.
  if (fd < 0 && ::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (fd < 0) {
    why = std::strerror(errno);
  } else if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
             !(file_ = ::fdopen(fd, "a"))) {
    why = std::strerror(errno);
  }
  if (file_) {
    // Counts what earlier runs left in the file towards the cap.
    size_ = st.st_size;
  } else {
    // After a successful fdopen the stream owns fd, so it is closed by hand only on failure.
    if (fd >= 0) ::close(fd);
    Debug::LogWarning(who_ + ": cannot write " + path_ + " (" + why + "); " + what_ +
                      " stay in memory only");
  }
}

JsonLinesFile::~JsonLinesFile() {
  if (file_) std::fclose(file_);
}

void JsonLinesFile::Append(const nlohmann::ordered_json& line) {
  if (!file_) return;
  // Names and texts come from ad networks: never let bad UTF-8 stop the game.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  text.push_back('\n');
  // With a cap of 100 and 90 bytes held, a 10-byte line fits and an 11-byte one rotates. An empty
  // file takes a line of any length, as rotating would not help.
  if (size_ > 0 && size_ + static_cast<long long>(text.size()) > maxBytes_) {
    Rotate();
    if (!file_) return;
  }
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    Debug::LogWarning(who_ + ": writing " + path_ + " failed; " + what_ + " stay in memory only");
    std::fclose(file_);
    file_ = nullptr;
    return;
  }
  size_ += static_cast<long long>(text.size());
}

// x.jsonl.(keep-1) -> x.jsonl.keep, ..., x.jsonl -> x.jsonl.1; the oldest goes.
void JsonLinesFile::Rotate() {
  std::fclose(file_);
  file_ = nullptr;
  auto name = [&](int n) { return n == 0 ? path_ : path_ + "." + std::to_string(n); };
  if (keep_ == 0) {
    ::unlink(path_.c_str());
  } else {
    // Runs from the oldest down so no file is overwritten before it has moved: with keep_ 3, .2
    // becomes .3, then .1 becomes .2.
    for (int n = keep_ - 1; n >= 0; --n) {
      if (::rename(name(n).c_str(), name(n + 1).c_str()) != 0 && errno != ENOENT && n == 0) {
        // Said once; the file grows on rather than losing lines.
        Debug::LogWarning(who_ + ": cannot rotate " + path_ + " (" + std::strerror(errno) +
                          "); it grows past its cap");
        maxBytes_ = std::numeric_limits<long long>::max();
      }
    }
  }
  // Open sets the real length again if the old file is still in place.
  size_ = 0;
  Open();
}

std::string FormatUtcTimestamp(WallTime t) {
  using namespace std::chrono;
  auto ms = t.time_since_epoch().count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  // Division truncates towards zero, so times before 1970 need a step back: -1 ms gives second -1
  // and, below, 999 ms.
  if (ms % 1000 < 0) --secs;
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                static_cast<int>(((ms % 1000) + 1000) % 1000));
  return buffer;
}
