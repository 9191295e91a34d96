// Flags of squadrun: accepted forms and refused ones.
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

// Hands lists of arguments to the parser and checks what comes back: a filled-in command line for
// accepted flags, or nothing plus a reason for refused ones. The lists begin with the first flag,
// without a program name. A caller that does not want the reason may leave out the error pointer,
// and a local string then receives it.
std::optional<CommandLine> Parse(std::vector<std::string> args, std::string* error = nullptr) {
  std::string e;
  auto cl = ParseCommandLine(args, error ? error : &e);
  return cl;
}

TEST(CommandLineTest, ReadsEveryFlag) {
  auto cl = Parse({"--headless", "--no-render", "--autoplay", "--levels", "5", "--frames", "30", "--fixed-dt", "0.02",
                   "--seed", "7", "--data-dir", "d", "--assets", "a", "--size", "720x1280", "--screenshot", "s.png",
                   "--report", "r.json", "--autoplay-skill", "0.25", "--balance", "16", "--jobs", "3", "--overview", "Level07", "--record", "s.rec"});
  // The lines below read through the optional, so a refused command line must end the test here.
  ASSERT_TRUE(cl);
  EXPECT_TRUE(cl->headless && cl->noRender && cl->autoplay);
  EXPECT_EQ(cl->levels, 5);
  EXPECT_EQ(cl->frames, 30);
  EXPECT_FLOAT_EQ(*cl->fixedDt, 0.02f);
  EXPECT_EQ(*cl->seed, 7u);
  EXPECT_EQ(cl->dataDir, "d");
  EXPECT_EQ(cl->width, 720);
  EXPECT_EQ(cl->height, 1280);
  EXPECT_EQ(cl->screenshot, "s.png");
  EXPECT_EQ(cl->report, "r.json");
  EXPECT_FLOAT_EQ(*cl->autoplaySkill, 0.25f);
  EXPECT_EQ(cl->balance, 16);
  EXPECT_EQ(cl->jobs, 3);
  EXPECT_EQ(cl->overview, "Level07");
  EXPECT_EQ(cl->record, "s.rec");
  EXPECT_TRUE(cl->sizeGiven);
  // A replay still accepts flags about the window, the number of levels and the report; the
  // refused list below holds those that would change the recorded session.
  auto replay = Parse({"--replay", "s.rec", "--headless", "--levels", "2", "--report", "r.json"});
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->replay, "s.rec");
}

TEST(CommandLineTest, RefusesBadValuesWithAReason) {
  // The list mixes values missing after their flag, values out of range such as a skill of 1.5,
  // text that is only partly a number such as 12abc, and flags that need or exclude another.
  const std::vector<std::vector<std::string>> bad = {
      {"--levels", "0"},   {"--levels"},          {"--frames", "-3"},   {"--fixed-dt", "0"},
      {"--fixed-dt", "x"}, {"--size", "540"},     {"--size", "5x960"},  {"--seed", "-1"},
      {"--report"},        {"--whatever"},        {"--frames", "12abc"}, {"--autoplay-skill", "1.5"},
      {"--autoplay-skill", "-0.1"}, {"--autoplay-skill"}, {"--balance", "0"}, {"--balance"},
      {"--balance", "4"} /* no --report to write to */, {"--jobs", "0"},
      {"--overview", "Level01"} /* no --screenshot to draw into */, {"--overview"},
      // A replay takes how the session ran from its recording.
      {"--replay"}, {"--record"}, {"--replay", "s.rec", "--record", "t.rec"}, {"--replay", "s.rec", "--autoplay"},
      {"--replay", "s.rec", "--seed", "4"}, {"--replay", "s.rec", "--fixed-dt", "0.02"},
      {"--replay", "s.rec", "--size", "720x1280"}, {"--replay", "s.rec", "--ads", "adSeconds=2"}};
  for (const auto& args : bad) {
    // A fresh string for each case keeps an earlier reason from passing for this one's.
    std::string error;
    EXPECT_FALSE(Parse(args, &error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

}  // namespace
}  // namespace sr
