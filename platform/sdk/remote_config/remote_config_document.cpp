/*
 * Reads a JSON object into a flat map of key to text, and converts such text to typed values on
 * request. The parser sends its events to `TopLevelCollector`, which writes straight into the
 * document and uses a depth count to tell the root's own members from nested ones.
 * `ParseRemoteConfigDocument` then keeps the whole result or, on an error, drops what was
 * gathered. The typed readers work on a view of the text and accept it only when all of it fits
 * the type.
 */
#include "platform/sdk/remote_config/remote_config_document.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/engine/number_text.h"

namespace {

using json = nlohmann::json;

// Collects the top-level scalars; counts depth instead of building nested values.
class TopLevelCollector : public nlohmann::json_sax<json> {
 public:
  explicit TopLevelCollector(RemoteConfigDocument& doc) : doc_(doc) {}

  bool null() override { return Scalar(std::nullopt, "null is not a value"); }
  bool boolean(bool v) override { return Scalar(std::string(v ? "true" : "false"), ""); }
  bool number_integer(number_integer_t v) override { return Scalar(std::to_string(v), ""); }
  bool number_unsigned(number_unsigned_t v) override { return Scalar(std::to_string(v), ""); }
  // The number's own characters are kept, so 1.50 stays "1.50" and loses nothing by going through
  // a double.
  bool number_float(number_float_t, const string_t& raw) override { return Scalar(raw, ""); }
  bool string(string_t& v) override { return Scalar(v, ""); }
  bool binary(binary_t&) override { return Scalar(std::nullopt, "binary is not a value"); }

  bool start_object(std::size_t) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }

  bool key(string_t& k) override {
    // Nested keys must not replace `key_`: in {"a":{"b":1}} the key "b" arrives at depth 2 and is
    // passed over.
    if (depth_ == 1) key_ = k;
    return true;
  }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& ex) override {
    // The parser quotes what it last read; keep the line short whatever the input.
    std::string what = ex.what();
    // Cuts the parser's message to 160 bytes before the dots are added.
    if (what.size() > 160) what = what.substr(0, 160) + "...";
    doc_.error = "malformed JSON at byte " + std::to_string(position) + ": " + what;
    return false;
  }

  bool saw_root() const { return saw_root_; }

 private:
  // Handles each value that is not an object or array. Returning false stops the parser, so a bare
  // 5 at depth 0 ends the parse, while a value below depth 1 is ignored and parsing goes on.
  bool Scalar(std::optional<std::string> text, const char* why) {
    if (depth_ == 0) return Refuse();
    if (depth_ > 1) return true;  // inside a skipped nested value
    if (text) {
      doc_.values[key_] = std::move(*text);
    } else {
      // The last use of a repeated key wins, even when it is skipped: {"a":1,"a":null} leaves no
      // value for "a", only the reason.
      doc_.values.erase(key_);
      doc_.skipped.push_back(key_ + ": " + why);
    }
    return true;
  }

  // At depth 1 the container is itself the value of `key_`, so it is recorded as skipped once here
  // and its contents pass unseen. The depth goes up for skipped containers too, because `Close`
  // lowers it for each end event.
  bool Open(bool object) {
    if (depth_ == 0) {
      if (!object) return Refuse();
      saw_root_ = true;
    } else if (depth_ == 1) {
      doc_.values.erase(key_);
      doc_.skipped.push_back(key_ +
                             (object ? ": an object is not a value" : ": an array is not a value"));
    }
    ++depth_;
    return true;
  }

  bool Close() {
    --depth_;
    return true;
  }

  bool Refuse() {
    doc_.error = "the document is not a JSON object";
    return false;
  }

  RemoteConfigDocument& doc_;
  // 0 outside the root object, 1 among its members, 2 or more inside a nested value.
  std::size_t depth_ = 0;
  std::string key_;
  bool saw_root_ = false;
};

// Returns a view into the same characters, so the caller's text must outlive it. Text made only of
// blanks becomes empty.
std::string_view Trim(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because `std::equal` takes no end for `b` and would read past a
  // shorter one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

RemoteConfigDocument ParseRemoteConfigDocument(std::string_view text) {
  RemoteConfigDocument doc;
  TopLevelCollector collector(doc);
  bool parsed = json::sax_parse(text.begin(), text.end(), &collector, json::input_format_t::json,
                                /*strict=*/true, /*ignore_comments=*/false);
  if (!parsed || !collector.saw_root()) {
    if (doc.error.empty()) doc.error = "the document is not a JSON object";
    // Members read before the error are already in the map: {"a":1, breaks off after "a" was
    // stored, and it must not survive as half a document.
    doc.values.clear();
    doc.skipped.clear();
    doc.ok = false;
    return doc;
  }
  doc.ok = true;
  return doc;
}

std::optional<int64_t> ParseConfigLong(std::string_view text) {
  text = Trim(text);
  // `from_chars` takes a minus but no plus, so one plus is removed by hand; " +42 " gives 42 and
  // "++42" is refused.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // `end` must reach the end of the text, or "42x" would read as 42. A number outside 64 bits,
  // such as 9223372036854775808, comes back with an error code and is refused.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The whole trimmed text has to match a word: " ON " is true, while "2" and an empty text give
// nullopt.
std::optional<bool> ParseConfigBool(std::string_view text) {
  text = Trim(text);
  for (std::string_view t : {"1", "true", "t", "yes", "y", "on"})
    if (EqualsNoCase(text, t)) return true;
  for (std::string_view f : {"0", "false", "f", "no", "n", "off"})
    if (EqualsNoCase(text, f)) return false;
  return std::nullopt;
}

std::optional<double> ParseConfigDouble(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0.0;
  // The parameter `text` does not hide the namespace here, since a name before :: is looked up
  // only among namespaces and types.
  if (!text::ParseDouble(text, value)) return std::nullopt;
  return value;
}
