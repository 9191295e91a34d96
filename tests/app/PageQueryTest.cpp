// The page address's query as the command line: the same options reach the same parser, values
// arrive decoded, and what only a desktop program can do is refused by name.
#include "CommandLine.h"
#include "PageQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sr {
namespace {

using Args = std::vector<std::string>;

struct QueryCase {
  const char* query;
  Args expected;
};

TEST(PageQueryTest, TurnsTheQueryIntoCommandLineArguments) {
  const QueryCase cases[] = {
      {"", {}},
      {"?", {}},
      {"?autoplay&levels=2&seed=7&fixed-dt=0.016",
       {"--autoplay", "--levels", "2", "--seed", "7", "--fixed-dt", "0.016"}},
      {"autoplay", {"--autoplay"}},                              // without the question mark
      {"?&&autoplay&", {"--autoplay"}},                          // empty parts
      {"?ads=adSeconds%3D2%2CrewardedAvailable%3Dfalse", {"--ads", "adSeconds=2,rewardedAvailable=false"}},
      {"?size=540x960&levels=", {"--size", "540x960", "--levels", ""}},  // an empty value stays one
      {"?a+b=c+d", {"--a b", "c d"}},
      {"?seed=%zz7%4", {"--seed", "%zz7%4"}},                    // broken escapes stay as written
      {"?report&frames=5&report=out.json", {"--frames", "5"}},   // the page reports anyway
  };
  for (const QueryCase& c : cases) {
    std::string error;
    auto args = PageQueryArguments(c.query, &error);
    ASSERT_TRUE(args.has_value()) << c.query << ": " << error;
    EXPECT_EQ(*args, c.expected) << c.query;
  }
}

TEST(PageQueryTest, RefusesWhatOnlyADesktopProgramCanDo) {
  for (const char* query : {"?headless", "?autoplay&no-render", "?data-dir=/tmp", "?assets=x", "?screenshot=a.png",
                            "?validate-assets", "?no%2Drender", "?record=r.json", "?replay=r.json", "?balance=3",
                            "?jobs=2", "?overview=4"}) {
    std::string error;
    EXPECT_FALSE(PageQueryArguments(query, &error).has_value()) << query;
    EXPECT_NE(error.find("not available in the browser"), std::string::npos) << query << ": " << error;
  }
}

TEST(PageQueryTest, TheDesktopParserJudgesTheResult) {
  std::string error;
  auto cl = ParseCommandLine(*PageQueryArguments("?autoplay&levels=2&seed=7&fixed-dt=0.02", &error), &error);
  ASSERT_TRUE(cl.has_value()) << error;
  EXPECT_TRUE(cl->autoplay);
  EXPECT_EQ(cl->levels, 2);
  EXPECT_EQ(cl->seed, 7u);
  EXPECT_FLOAT_EQ(*cl->fixedDt, 0.02f);

  for (const char* bad : {"?levels=", "?levels=two", "?warp"}) {
    error.clear();
    auto args = PageQueryArguments(bad, &error);
    ASSERT_TRUE(args.has_value()) << bad;
    EXPECT_FALSE(ParseCommandLine(*args, &error).has_value()) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
}  // namespace sr
