// std::to_chars and std::from_chars for floating-point numbers, where the standard library lacks
// them (the browser build's libc++ has only the integer ones). The same results as the standard
// overloads: the shortest text that reads back as the same value (fixed or scientific, whichever
// is shorter, fixed on a tie), `general` with a precision as printf's %.*g, and reading in the
// `general` format (no leading '+' or space, no hexadecimal).
#pragma once

#include <charconv>
#include <system_error>

namespace sr {

std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision);
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

// The stand-ins themselves, built everywhere so that they can be checked against the standard's.
namespace portable {
std::to_chars_result ToChars(char* first, char* last, float value);
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision);
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
}  // namespace portable

}  // namespace sr
