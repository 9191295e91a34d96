#include "platform/CharConv.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace sr {
namespace portable {
namespace {

std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

template <class T>
T Parse(const char* text) {
  if constexpr (sizeof(T) == sizeof(float)) return std::strtof(text, nullptr);
  else return std::strtod(text, nullptr);
}

// The shortest decimal digits that read back as `value` (> 0, finite) and the decimal exponent
// of the first of them.
template <class T>
void ShortestDigits(T value, std::string& digits, int& exponent) {
  constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
  char buf[64];
  for (int p = 1; p <= kMaxDigits; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(value));
    if (p == kMaxDigits || Parse<T>(buf) == value) break;
  }
  const char* e = std::strchr(buf, 'e');
  exponent = std::atoi(e + 1);
  digits.clear();
  for (const char* c = buf; c < e; ++c)
    if (std::isdigit(static_cast<unsigned char>(*c))) digits += *c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

template <class T>
std::to_chars_result Shortest(char* first, char* last, T value) {
  if (std::isnan(value)) return Put(first, last, std::signbit(value) ? "-nan" : "nan");
  std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return Put(first, last, sign + "inf");
  if (value == 0) return Put(first, last, sign + "0");
  std::string digits;
  int exponent = 0;
  ShortestDigits(std::fabs(value), digits, exponent);
  const int n = static_cast<int>(digits.size());

  std::string scientific = digits.substr(0, 1);
  if (n > 1) scientific += "." + digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  scientific += exp;

  std::string fixed;
  if (exponent >= n - 1) {
    // A whole number in fixed notation shows its exact digits, not the shortest ones padded with
    // zeros (the same length either way).
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
    fixed = whole;
  } else if (exponent >= 0) {
    size_t point = static_cast<size_t>(exponent + 1);
    fixed = digits.substr(0, point) + "." + digits.substr(point);
  } else {
    fixed = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  }

  return Put(first, last, sign + (fixed.size() <= scientific.size() ? fixed : scientific));
}

// The length of the longest prefix of [first, last) in from_chars' general format; 0 for none.
size_t GeneralPrefix(const char* first, const char* last) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  auto matchWord = [&](const char* word) {
    size_t n = std::strlen(word);
    if (static_cast<size_t>(last - p) < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(p[i])) != word[i]) return false;
    p += n;
    return true;
  };
  if (matchWord("infinity") || matchWord("inf")) return static_cast<size_t>(p - first);
  if (matchWord("nan")) {
    // "nan(chars)" takes the parenthesis only when it is closed.
    const char* q = p;
    if (q < last && *q == '(') {
      ++q;
      while (q < last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q < last && *q == ')') p = q + 1;
    }
    return static_cast<size_t>(p - first);
  }
  size_t mantissaDigits = 0;
  while (p < last && std::isdigit(static_cast<unsigned char>(*p))) ++p, ++mantissaDigits;
  if (p < last && *p == '.') {
    ++p;
    while (p < last && std::isdigit(static_cast<unsigned char>(*p))) ++p, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return 0;
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < last && (*q == '+' || *q == '-')) ++q;
    const char* digitsStart = q;
    while (q < last && std::isdigit(static_cast<unsigned char>(*q))) ++q;
    if (q > digitsStart) p = q;  // a bare 'e' is not part of the number
  }
  return static_cast<size_t>(p - first);
}

template <class T>
std::from_chars_result Read(const char* first, const char* last, T& value) {
  size_t n = GeneralPrefix(first, last);
  if (n == 0) return {first, std::errc::invalid_argument};
  std::string text(first, n);
  errno = 0;
  T parsed = Parse<T>(text.c_str());
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {first + n, std::errc::result_out_of_range};
  value = parsed;
  return {first + n, std::errc()};
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, float value) { return Shortest(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, double value) { return Shortest(first, last, value); }

std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
  const char* pattern = format == std::chars_format::fixed ? "%.*f" : format == std::chars_format::scientific ? "%.*e" : "%.*g";
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, pattern, precision, value);
  if (n < 0 || static_cast<size_t>(n) >= sizeof buf) return {last, std::errc::value_too_large};
  return Put(first, last, std::string(buf, static_cast<size_t>(n)));
}

std::from_chars_result FromChars(const char* first, const char* last, float& value) { return Read(first, last, value); }
std::from_chars_result FromChars(const char* first, const char* last, double& value) { return Read(first, last, value); }

}  // namespace portable

#if defined(__cpp_lib_to_chars)
std::to_chars_result ToChars(char* first, char* last, float value) { return std::to_chars(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, double value) { return std::to_chars(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
  return std::to_chars(first, last, value, format, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
#else
std::to_chars_result ToChars(char* first, char* last, float value) { return portable::ToChars(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, double value) { return portable::ToChars(first, last, value); }
std::to_chars_result ToChars(char* first, char* last, double value, std::chars_format format, int precision) {
  return portable::ToChars(first, last, value, format, precision);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return portable::FromChars(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return portable::FromChars(first, last, value);
}
#endif

}  // namespace sr
