/*
 * Loads text and JSON under size and nesting limits and reports failures as messages in the
 * result. LoadJsonFile chains ReadTextFile, which vets and reads the file, with ParseJson, which
 * feeds the text to GuardedBuilder event by event. The builder grows the value and tracks its
 * position, from which ParseJson words the error. The table functions use the same steps but
 * collect messages in the caller's problem list.
 */
#include "platform/engine/json_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

using nlohmann::json;

// An empty path adds no dot: "" and "ads" give "ads", then "rate" gives "ads.rate".
std::string JsonPathJoin(const std::string& path, const std::string& key) {
  return path.empty() ? key : path + "." + key;
}

std::string JsonPathIndex(const std::string& path, std::size_t index) {
  return path + "[" + std::to_string(index) + "]";
}

TextFile ReadTextFile(const std::string& path, std::size_t maxBytes) {
  TextFile out;
  // Leaves ok false and text empty, since the bytes read so far sit in a local until the end.
  auto fail = [&](const std::string& why) {
    out.error = path + ": " + why;
    return out;
  };
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Only ENOENT counts as missing; a file that exists but may not be read is an error with
    // missing left false.
    out.missing = errno == ENOENT;
    return fail(std::string("cannot read: ") + std::strerror(errno));
  }
  // Closes the descriptor on every return below, early or not.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  // Asks the open descriptor, not the path, so the type and size checked belong to the very file
  // that is read even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) return fail(std::string("cannot read: ") + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return fail("not a regular file");
  auto tooBig = [&] { return fail("larger than " + std::to_string(maxBytes) + " bytes; refused"); };
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) return tooBig();
  // Read to the cap whatever stat said: the file may grow while we read.
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      // A signal interrupted the read before any data came; nothing is lost by trying again.
      if (errno == EINTR) continue;
      return fail(std::string("read failed: ") + std::strerror(errno));
    }
    if (n == 0) break;
    // Checked before appending, so text never passes the cap; a file of exactly maxBytes is
    // accepted.
    if (text.size() + static_cast<std::size_t>(n) > maxBytes) return tooBig();
    text.append(buffer, static_cast<std::size_t>(n));
  }
  out.ok = true;
  out.text = std::move(text);
  return out;
}

namespace {

// Builds the document the way nlohmann's own DOM parser does, but keeps the JSON path of
// what it is reading and stops at the nesting cap, so no later walk of the value (dump,
// copy, compare) can run out of stack.
class GuardedBuilder {
 public:
  using number_integer_t = json::number_integer_t;
  using number_unsigned_t = json::number_unsigned_t;
  using number_float_t = json::number_float_t;
  using string_t = json::string_t;
  using binary_t = json::binary_t;

  GuardedBuilder(json& root, int maxDepth) : root_(root), maxDepth_(maxDepth) {}

  bool null() { return Value(nullptr); }
  bool boolean(bool v) { return Value(v); }
  bool number_integer(number_integer_t v) { return Value(v); }
  bool number_unsigned(number_unsigned_t v) { return Value(v); }
  bool number_float(number_float_t v, const string_t&) { return Value(v); }
  bool string(string_t& v) { return Value(std::move(v)); }
  bool binary(binary_t& v) { return Value(json::binary(std::move(v))); }

  bool start_object(std::size_t) { return Open(json::object()); }
  bool start_array(std::size_t) { return Open(json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  // The key stays in the frame until the next one replaces it: Place stores the value under it,
  // and Path names it if reading that value fails.
  bool key(string_t& k) {
    frames_.back().key = k;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    // nlohmann's text: "[json.exception.parse_error.101] parse error at line 3, column 7:
    // syntax error ...; last read: '...'". The last-read part may quote a secret.
    std::string what = ex.what();
    if (auto close = what.find("] "); close != std::string::npos) what = what.substr(close + 2);
    if (auto last = what.find("; last read"); last != std::string::npos) what.resize(last);
    // The library's text quotes the number, so a fixed reason replaces it. where_ stays empty,
    // which makes ParseJson give the JSON path instead.
    if (what.rfind("number overflow", 0) == 0) {
      error_ = "a number too large to hold";
      return false;
    }
    static constexpr std::string_view kAt = "parse error at ";
    if (what.rfind(kAt, 0) == 0) {
      auto colon = what.find(": ");
      if (colon != std::string::npos) {
        where_ = what.substr(kAt.size(), colon - kAt.size());
        what = what.substr(colon + 2);
      }
    }
    if (what.size() > 160) what = what.substr(0, 160) + "...";
    error_ = "not valid JSON";
    detail_ = what;
    return false;
  }

  const std::string& error() const { return error_; }
  const std::string& where() const { return where_; }    // "line 3, column 7"
  const std::string& detail() const { return detail_; }  // the parser's reason
  // Where the reader was: "ads.ADMOB_ID.ADMOB_APP_ID", "" at the top.
  std::string Path() const {
    std::string path;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const Frame& f = frames_[i];
      bool last = i + 1 == frames_.size();
      if (f.node->is_object()) {
        // An innermost object whose first key has not been read adds nothing to the path.
        if (!f.key.empty() || !last) path = JsonPathJoin(path, f.key);
      } else {
        // An open child was placed already; the value being read is not yet.
        size_t n = f.node->size();
        path = JsonPathIndex(path, last ? n : n - 1);
      }
    }
    return path;
  }

 private:
  // One open container. node points into the tree under root_ and stays valid because only the
  // innermost container receives new values while its parents wait.
  struct Frame {
    json* node;
    std::string key;
  };

  // Stores a value where the reader stands and returns its address in the tree, which Open keeps
  // as the new frame's node.
  json* Place(json&& v) {
    if (frames_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Frame& top = frames_.back();
    if (top.node->is_array()) {
      top.node->push_back(std::move(v));
      return &top.node->back();
    }
    // A repeated key finds the existing slot, so the last value wins: {"a":1,"a":2} holds 2.
    json& slot = (*top.node)[top.key];
    slot = std::move(v);
    return &slot;
  }

  bool Value(json&& v) {
    Place(std::move(v));
    return true;
  }

  bool Open(json&& container) {
    // Checked before placing: with a limit of 2, [[1]] passes and a third open bracket is refused.
    // Returning false stops the parser.
    if (static_cast<int>(frames_.size()) >= maxDepth_) {
      error_ = "nested deeper than " + std::to_string(maxDepth_) + " levels";
      return false;
    }
    json* node = Place(std::move(container));
    frames_.push_back(Frame{node, {}});
    return true;
  }

  bool Close() {
    // The container was placed when it opened, so closing only drops its frame.
    frames_.pop_back();
    return true;
  }

  json& root_;
  int maxDepth_;
  // Open containers from outermost to innermost; empty before the document's first bracket and
  // after its last.
  std::vector<Frame> frames_;
  std::string error_, where_, detail_;
};

}  // namespace

JsonDocument ParseJson(std::string_view text, const std::string& origin, JsonLimits limits) {
  JsonDocument out;
  // Checked here too because text can arrive without passing through ReadTextFile.
  if (text.size() > limits.maxBytes) {
    out.error = (origin.empty() ? "" : origin + ": ") + "larger than " +
                std::to_string(limits.maxBytes) + " bytes; refused";
    return out;
  }
  // Built apart from the result and moved over only on success, so a half-read document never
  // reaches the caller.
  json root;
  GuardedBuilder builder(root, limits.maxDepth);
  bool parsed = false;
  try {
    // Strict mode also refuses text after the document's end, such as "{} x".
    parsed = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json,
                             /*strict=*/true, /*ignore_comments=*/false);
  } catch (const std::exception& e) {
    // The builder throws nothing of its own; this is the library's last line of defence.
    out.error = (origin.empty() ? "" : origin + ": ") + "cannot be read (" + e.what() + ")";
    return out;
  }
  if (!parsed) {
    std::string path = builder.Path();
    if (path.size() > 80) path = path.substr(0, 60) + "...";
    // "not valid JSON at line 2, column 25 (in shell.splash): syntax error ..."
    // "a number too large to hold at ads.rate"
    out.error = (origin.empty() ? "" : origin + ": ") +
                (builder.error().empty() ? "not valid JSON" : builder.error());
    if (!builder.where().empty()) {
      out.error += " at " + builder.where();
      if (!path.empty()) out.error += " (in " + path + ")";
    } else if (!path.empty()) {
      out.error += " at " + path;
    }
    if (!builder.detail().empty()) out.error += ": " + builder.detail();
    return out;
  }
  out.ok = true;
  out.value = std::move(root);
  return out;
}

JsonDocument LoadJsonFile(const std::string& path, JsonLimits limits) {
  TextFile file = ReadTextFile(path, limits.maxBytes);
  if (!file.ok) {
    JsonDocument out;
    // Set only for an absent file; a file that was read but holds bad JSON leaves missing false.
    out.missing = file.missing;
    out.error = file.error;
    return out;
  }
  return ParseJson(file.text, path, limits);
}

std::optional<nlohmann::json> ParseTableText(std::string_view text,
                                             std::vector<std::string>& problems) {
  // No origin is given, because ParseTableFile puts the path before each problem itself.
  JsonDocument parsed = ParseJson(text, "");
  if (!parsed.ok) {
    problems.push_back(parsed.error);
    return std::nullopt;
  }
  // Valid JSON of another kind, such as [1], is refused here.
  if (!parsed.value.is_object()) {
    problems.push_back("not a JSON object");
    return std::nullopt;
  }
  // A member is not moved on return by itself; without std::move the whole tree would be copied.
  return std::move(parsed.value);
}

bool ParseTableFile(const std::string& path, std::size_t maxBytes,
                    std::vector<std::string>& problems,
                    const std::function<void(std::string_view, std::vector<std::string>&)>& parse) {
  TextFile file = ReadTextFile(path, maxBytes);
  if (!file.ok) {
    // file.error already begins with the path, so neither branch adds it again.
    problems.push_back(file.missing ? "cannot read " + path : file.error);
    return false;
  }
  // A separate list, so that only this file's problems get the path and those already in
  // `problems` stay as they are.
  std::vector<std::string> found;
  parse(file.text, found);
  for (std::string& p : found) problems.push_back(path + ": " + p);
  // True even if parse found problems; only a failed read gives false.
  return true;
}
