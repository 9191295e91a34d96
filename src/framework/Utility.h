// Short texts of numbers and durations for the interface ("1.5K", "12.3M", "2m 5s", "01:05"),
// and the time the player was away. The decimal separator is always a point, whatever the
// device's locale.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sr {

class Utility {
 public:
  // Suffix i stands for 1000^(i + 1).
  static constexpr std::array<std::string_view, 30> format = {
      "K",  "M",  "B",  "T",  "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "aj", "ak",
      "al", "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av", "aw", "ax", "ay", "az"};

  // Below 1000 (negatives included): the number rounded to an integer ("999", "-2500"). Else
  // one decimal below 100 of the chosen unit and none above ("1.2K", "12.3M", "123K"); the
  // unit is chosen before rounding, so 999,999 gives "1000K". Ties round to even. From 10^93 on,
  // the unrounded count of the last unit without suffix.
  static std::string Convert(double input);

  // "2d 5h", "3h 7m", "4m 9s" or "9s"; the minor part is left out when it is 0 (the major unit
  // keeps its trailing blank: 86,400 gives "1d ").
  static std::string ConvertTime(int second);
  // "mm:ss" below an hour, "hh:mm:ss" below a day, else "dd:hh:mm:ss" (at least two digits each).
  static std::string ConvertTime2(int second);

  // Whole seconds from a local date-time text ("MM/dd/yyyy HH:mm:ss") to now; 0 for "".
  // Throws std::invalid_argument for a text that is not such a date.
  static int64_t Offline(std::string_view dateTime);
  // Whole seconds from a packed 64-bit date (100 ns ticks since 1 January of year 1 in bits
  // 0-61, the kind in bits 62-63: 0 local wall time, 1 UTC, 2 or 3 local stored as UTC) to now;
  // 0 for "" and for a date out of range. Throws std::invalid_argument for a text that is not a
  // signed 64-bit decimal integer.
  static int64_t OfflineV2(std::string_view dateTime);
};

}  // namespace sr
