// The number and time formatter, and the away-time measures.
#include "framework/Utility.h"

#include "platform/DateTime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace sr {
namespace {

// Below 100 units one decimal is kept and a zero decimal is dropped; from 100 units on there is
// none. So 12345 is 12.345 thousands and gives 12.3K, 123456 gives 123K, and 99950 is 99.95, which
// rounds up to 100K.
TEST(UtilityTest, ConvertShortensNumbers) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {2.5, "2"},        // ties to even
      {3.5, "4"},
      {999.5, "1000"},   // rounded before any suffix
      {-0.4, "0"},
      {-2500, "-2500"},  // negatives are never shortened
      {1000, "1K"},
      {1050, "1K"},      // 10.5 rounds to 10
      {1150, "1.2K"},    // 11.5 rounds to 12
      {1500, "1.5K"},
      {12345, "12.3K"},
      {99950, "100K"},
      {99999, "100K"},
      {100000, "100K"},
      {123456, "123K"},
      {999999, "1000K"},  // the suffix is chosen before rounding
      {1000000, "1M"},
      {1234567, "1.2M"},
      {2500000000, "2.5B"},
      {7.25e12, "7.2T"},
      {1e15, "1aa"},
      {3.46e18, "3.5ab"},
      {1e90, "1az"},
      {5e92, "500az"},
  };
  for (auto [input, text] : cases) EXPECT_EQ(Utility::Convert(input), text) << input;
}

// The last suffix stands for 1e90. From 1000 of those on, the number is still divided by 1e90 but
// printed bare: 1.5e96 leaves 1500000, and 1e110 leaves 1e20, which comes out in exponent form.
TEST(UtilityTest, ConvertLeavesHugeNumbersUnsuffixed) {
  EXPECT_EQ(Utility::Convert(1e93), "1000");
  EXPECT_EQ(Utility::Convert(1.5e96), "1500000");
  EXPECT_EQ(Utility::Convert(1e110), "1E+20");
}

// Entry i stands for 1000 to the power i + 1, so "T" at 3 is 1e12 and "aa" at 4 is 1e15. The
// letter pairs end with "az" at index 29.
TEST(UtilityTest, SuffixesRunFromKToAz) {
  EXPECT_EQ(Utility::format.front(), "K");
  EXPECT_EQ(Utility::format[3], "T");
  EXPECT_EQ(Utility::format[4], "aa");
  for (size_t i = 4; i < Utility::format.size(); ++i)
    EXPECT_EQ(Utility::format[i], std::string("a") + char('a' + (i - 4))) << i;
}

// A second unit of zero leaves the space after the first. 3659 seconds are 1h 0m 59s and give "1h
// ": the seconds do not move up to fill the gap.
TEST(UtilityTest, ConvertTimeGivesTheTwoLargestUnits) {
  const std::pair<int, const char*> cases[] = {
      {0, "0s"},        {59, "59s"},      {60, "1m "},      {125, "2m 5s"},
      {3600, "1h "},    {3720, "1h 2m"},  {3659, "1h "},    {86400, "1d "},
      {90000, "1d 1h"}, {90061, "1d 1h"}, {190800, "2d 5h"},
  };
  for (auto [seconds, text] : cases) EXPECT_EQ(Utility::ConvertTime(seconds), text) << seconds;
}

// Hours show from 3600 seconds and days from 86400; minutes and seconds are there from the start.
// A negative input keeps its sign on the seconds, so -5 gives "00:-05".
TEST(UtilityTest, ConvertTime2GivesAClock) {
  const std::pair<int, const char*> cases[] = {
      {0, "00:00"},        {65, "01:05"},         {3599, "59:59"},
      {3725, "01:02:05"},  {86399, "23:59:59"},   {90061, "01:01:01:01"},
      {864000, "10:00:00:00"}, {-5, "00:-05"},
  };
  for (auto [seconds, text] : cases) EXPECT_EQ(Utility::ConvertTime2(seconds), text) << seconds;
}

// ---- Away time ------------------------------------------------------------------------------------

// Runs the test in a time zone three hours east of UTC, so local and UTC times differ.
class AwayTimeTest : public ::testing::Test {
 protected:
  AwayTimeTest() {
    // Copied before setenv, which may invalidate the pointer getenv returned. An empty optional
    // means TZ was not set, so the destructor removes it instead of setting it to "".
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
    // POSIX counts TZ offsets westward, so -3 means UTC plus three hours.
    setenv("TZ", "XYZ-3", 1);
    tzset();
  }
  ~AwayTimeTest() override {
    if (saved_) setenv("TZ", saved_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  // Rounds down to the whole second, which is why callers allow a difference of one second.
  static int64_t UnixSecondsAgo(int64_t seconds) {
    return std::chrono::floor<std::chrono::seconds>(Now().time_since_epoch()).count() - seconds;
  }
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
  std::optional<std::string> saved_;
};

// Writer and reader must agree on the time zone; a mix of local and UTC would put the result 10800
// seconds off. The month comes first, so 13/01 is refused.
TEST_F(AwayTimeTest, OfflineReadsTheStoredLocalTime) {
  EXPECT_EQ(Utility::Offline(""), 0);
  std::string anHourAgo = FormatInvariantDateTime(Now() - std::chrono::hours(1));
  EXPECT_NEAR(static_cast<double>(Utility::Offline(anHourAgo)), 3600, 1.0);
  EXPECT_THROW(Utility::Offline("yesterday"), std::invalid_argument);
  EXPECT_THROW(Utility::Offline("13/01/2024 10:00:00"), std::invalid_argument);
}

TEST_F(AwayTimeTest, OfflineV2ReadsEachKindOfPackedDate) {
  int64_t utcTicks = UnixSecondsAgo(100) * kTicksPerSecond + kUnixEpochTicks;
  int64_t localWallTicks = utcTicks + 3 * 3600 * kTicksPerSecond;
  // The top two bits hold the kind and the lower 62 the ticks. Kind 2 sets the sign bit, so it is
  // built unsigned and its decimal text is negative.
  const std::pair<int64_t, const char*> cases[] = {
      {utcTicks | (int64_t(1) << 62), "UTC"},
      {static_cast<int64_t>(static_cast<uint64_t>(utcTicks) | (uint64_t(2) << 62)), "local, stored as UTC"},
      {localWallTicks, "local wall time"},
  };
  for (auto [packed, what] : cases) EXPECT_NEAR(double(Utility::OfflineV2(std::to_string(packed))), 100, 1.0) << what;

  EXPECT_EQ(Utility::OfflineV2(""), 0);
  EXPECT_EQ(Utility::OfflineV2(std::to_string((int64_t(1) << 62) - 1)), 0);  // past the year 9999
  EXPECT_THROW(Utility::OfflineV2("12ab"), std::invalid_argument);
  EXPECT_THROW(Utility::OfflineV2("99999999999999999999"), std::invalid_argument);
}

}  // namespace
}  // namespace sr
