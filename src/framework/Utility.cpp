#include "framework/Utility.h"

#include "platform/CharConv.h"
#include "platform/DateTime.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace sr {
namespace {

double RoundHalfEven(double x) {
  double r = std::round(x);  // halves away from zero
  if (std::fabs(x - std::trunc(x)) == 0.5) r = 2.0 * std::round(x / 2.0);
  return r;
}

// General numeric text: up to 15 significant digits, no trailing zeros, a point as separator.
std::string NumberText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";  // also for -0
  char buf[64];
  auto result = ToChars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
  std::string text(buf, result.ptr);
  for (char& ch : text)
    if (ch == 'e') ch = 'E';
  return text;
}

// At least two digits, the sign in front ("05", "-05", "123").
std::string TwoDigits(int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (digits.size() < 2) digits.insert(0, "0");
  return v < 0 ? "-" + digits : digits;
}

int64_t RoundedSecondsSince(double thenSeconds) {
  double now = std::chrono::duration<double>(Now().time_since_epoch()).count();
  return static_cast<int64_t>(RoundHalfEven(now - thenSeconds));
}

// ---- Packed dates ----

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;     // 31 December 9999, 23:59:59.9999999
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1 January 1970
constexpr int64_t kTicksCeiling = int64_t(1) << 62;
constexpr uint64_t kTicksMask = (uint64_t(1) << 62) - 1;

// Year, month, day of a count of days since 1 January 1970 (proleptic Gregorian).
void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// Seconds since the Unix epoch of a packed date, or nothing when it names no representable date.
std::optional<double> PackedDateSeconds(int64_t packed) {
  uint64_t kind = static_cast<uint64_t>(packed) >> 62;
  int64_t ticks = static_cast<int64_t>(static_cast<uint64_t>(packed) & kTicksMask);
  if (kind >= 2) {
    // A local date is stored as its UTC ticks; those just before year 1 wrap to the top.
    if (ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;
    kind = 1;
  }
  if (ticks < 0 || ticks > kMaxTicks) return std::nullopt;
  if (kind == 1) return static_cast<double>(ticks - kUnixEpochTicks) / kTicksPerSecond;
  // A wall time of the device's zone.
  int64_t sinceEpoch = ticks - kUnixEpochTicks;
  int64_t days = sinceEpoch >= 0 ? sinceEpoch / kTicksPerDay : (sinceEpoch - kTicksPerDay + 1) / kTicksPerDay;
  int64_t inDay = sinceEpoch - days * kTicksPerDay;
  int year, month, day;
  CivilFromDays(days, year, month, day);
  int hour = static_cast<int>(inDay / (3600 * kTicksPerSecond));
  int minute = static_cast<int>(inDay / (60 * kTicksPerSecond) % 60);
  double second = static_cast<double>(inDay % (60 * kTicksPerSecond)) / kTicksPerSecond;
  auto when = FromLocalWallTime(year, month, day, hour, minute, second);
  if (!when) return std::nullopt;
  return std::chrono::duration<double>(when->time_since_epoch()).count();
}

}  // namespace

std::string Utility::Convert(double input) {
  if (input < 1000) return NumberText(RoundHalfEven(input));
  double a = input;
  for (size_t i = 0; i < format.size(); ++i) {
    a = input / std::pow(1000.0, static_cast<double>(i + 1));
    if (a < 1000) {
      double scale = a < 100 ? 10.0 : 1.0;
      return NumberText(RoundHalfEven(a * scale) / scale) + std::string(format[i]);
    }
  }
  return NumberText(a);
}

std::string Utility::ConvertTime(int second) {
  int d = second / 86400, h = second % 86400 / 3600, m = second % 3600 / 60, s = second % 60;
  int major, minor;
  const char *majorUnit, *minorUnit;
  if (second >= 86400) {
    major = d, minor = h, majorUnit = "d ", minorUnit = "h";
  } else if (second % 86400 >= 3600) {
    major = h, minor = m, majorUnit = "h ", minorUnit = "m";
  } else if (second % 3600 >= 60) {
    major = m, minor = s, majorUnit = "m ", minorUnit = "s";
  } else {
    return std::to_string(s) + "s";
  }
  std::string text = std::to_string(major) + majorUnit;
  if (minor > 0) text += std::to_string(minor) + minorUnit;
  return text;
}

std::string Utility::ConvertTime2(int second) {
  int d = second / 86400, h = second % 86400 / 3600, m = second % 3600 / 60, s = second % 60;
  if (second < 86400 && second % 86400 < 3600) return TwoDigits(m) + ":" + TwoDigits(s);
  if (second < 86400) return TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
  return TwoDigits(d) + ":" + TwoDigits(h) + ":" + TwoDigits(m) + ":" + TwoDigits(s);
}

int64_t Utility::Offline(std::string_view dateTime) {
  if (dateTime.empty()) return 0;
  auto then = ParseInvariantDateTime(dateTime);
  if (!then)
    throw std::invalid_argument("not a date and time (MM/dd/yyyy HH:mm:ss): \"" + std::string(dateTime) + "\"");
  return RoundedSecondsSince(std::chrono::duration<double>(then->time_since_epoch()).count());
}

int64_t Utility::OfflineV2(std::string_view dateTime) {
  if (dateTime.empty()) return 0;
  std::string_view digits = dateTime;
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
  if (digits.size() > 1 && digits[0] == '+' && digits[1] != '-') digits.remove_prefix(1);
  int64_t packed = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), packed);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
    throw std::invalid_argument("not a signed 64-bit integer: \"" + std::string(dateTime) + "\"");
  auto then = PackedDateSeconds(packed);
  return then ? RoundedSecondsSince(*then) : 0;
}

}  // namespace sr
