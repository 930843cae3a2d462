#pragma once
// Floating-point numbers to and from text as std::to_chars / std::from_chars do, in both
// standard libraries (the browser's libc++ 13 has only the integer forms).
#include <string>
#include <string_view>

namespace text {

// The shortest text that reads back as `v`, in plain or scientific notation, whichever is
// shorter (plain on a tie): "0.1", "100", "1e+20", "1e-05", "-inf", "nan".
std::string ShortestDouble(double v);

// The whole of `text` as a number: an optional '-', digits with an optional point and
// exponent, or inf / infinity / nan. No leading '+', space or hex; out of range is false.
bool ParseDouble(std::string_view text, double& out);

}  // namespace text
