// The floating-point text conversions that stand in for the standard's where a standard library
// lacks them (the browser build): checked here against the standard's own, value for value.
#include "platform/CharConv.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace sr {
namespace {

template <class T>
std::string Standard(T v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

template <class T>
std::string Portable(T v) {
  char buf[64];
  auto r = portable::ToChars(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

template <class T>
std::vector<T> Samples() {
  using Limits = std::numeric_limits<T>;
  std::vector<T> v = {0,    -0.0f, 1,      -1,       0.5f,   0.1f,  100,   1e6f,  123456,   1234567,
                      1e-4f, 1e-5f, 60.5f, 16777216, 0.3f,   2.5e-3f, 1e7f, 1e15f, 3.14159f,  -2.75f,
                      Limits::max(), Limits::lowest(), Limits::min(), Limits::epsilon(),
                      Limits::infinity(), -Limits::infinity()};
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  std::mt19937_64 random(7);
  while (v.size() < 20000) {
    T x = std::bit_cast<T>(static_cast<Bits>(random()));
    if (std::isfinite(x) && std::fpclassify(x) != FP_SUBNORMAL) v.push_back(x);
  }
  // Numbers as the game writes them: short decimals of every size.
  for (int i = -3000; i <= 3000; ++i) v.push_back(static_cast<T>(i) / 8);
  return v;
}

TEST(CharConvTest, ShortestTextMatchesTheStandard) {
  int floatMismatches = 0, doubleMismatches = 0;
  for (float v : Samples<float>())
    if (Portable(v) != Standard(v) && ++floatMismatches <= 5) ADD_FAILURE() << Standard(v) << " as " << Portable(v);
  for (double v : Samples<double>())
    if (Portable(v) != Standard(v) && ++doubleMismatches <= 5) ADD_FAILURE() << Standard(v) << " as " << Portable(v);
  EXPECT_EQ(floatMismatches, 0);
  EXPECT_EQ(doubleMismatches, 0);
}

TEST(CharConvTest, GeneralWithAPrecisionMatchesTheStandard) {
  for (double v : {0.0, 1.0, 123456789012345678.0, 0.1, 1e-7, 2.0 / 3.0, -1e300, 60.5}) {
    char a[64], b[64];
    auto ra = portable::ToChars(a, a + sizeof a, v, std::chars_format::general, 15);
    auto rb = std::to_chars(b, b + sizeof b, v, std::chars_format::general, 15);
    EXPECT_EQ(std::string(a, ra.ptr), std::string(b, rb.ptr)) << v;
  }
}

TEST(CharConvTest, TooSmallABufferIsRefused) {
  char buf[3];
  EXPECT_EQ(portable::ToChars(buf, buf + sizeof buf, 1234.5f).ec, std::errc::value_too_large);
}


TEST(CharConvTest, ReadingMatchesTheStandard) {
  const std::vector<std::string> texts = {
      "0",   "-0",     "1",     "60.5",  ".5",     "5.",    "-.25",   "1e3",    "1E-3",  "2.5e+2",
      "1e",  "1e+",    "1ex",   "12abc", "+1",     " 1",    "",       "-",      ".",     "abc",
      "inf", "-Infinity", "nan", "nan(1)", "nan(",  "infx",  "0x10",   "1e400",  "-1e400", "3.4028236e38",
      "0.1", "123456789012345678901234567890", "00012", "1.5.5"};
  for (const std::string& t : texts) {
    const char* first = t.data();
    const char* last = t.data() + t.size();
    float pf = 7, sf = 7;
    double pd = 7, sd = 7;
    auto prf = portable::FromChars(first, last, pf);
    auto srf = std::from_chars(first, last, sf);
    auto prd = portable::FromChars(first, last, pd);
    auto srd = std::from_chars(first, last, sd);
    EXPECT_EQ(prf.ec, srf.ec) << "float '" << t << "'";
    EXPECT_EQ(prf.ptr - first, srf.ptr - first) << "float '" << t << "'";
    EXPECT_EQ(prd.ec, srd.ec) << "double '" << t << "'";
    EXPECT_EQ(prd.ptr - first, srd.ptr - first) << "double '" << t << "'";
    if (srf.ec == std::errc()) {
      if (std::isnan(sf)) EXPECT_TRUE(std::isnan(pf)) << t;
      else EXPECT_EQ(pf, sf) << t;
    }
    if (srd.ec == std::errc()) {
      if (std::isnan(sd)) EXPECT_TRUE(std::isnan(pd)) << t;
      else EXPECT_EQ(pd, sd) << t;
    }
  }
}

}  // namespace
}  // namespace sr
