// The game session `squadrun` and the benchmarks run: a start that cannot load what it was asked
// for says so instead of running an empty world, and a plain start reaches the gameplay screen.
#include "GameApp.h"

#include "run/Gameplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace sr {
namespace {

class GameSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dataDir_ = fs::temp_directory_path() / ("sr-session-" + test);
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
    cl.headless = true;
    cl.noRender = true;
    cl.seed = 3;
    cl.assetsDir = SR_TEST_ASSETS_DIR;
    cl.dataDir = dataDir_.string();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  CommandLine cl;

 private:
  std::filesystem::path dataDir_;
};

TEST_F(GameSessionTest, AMissingLayoutFailsTheStart) {
  cl.layout = "NoSuchLayout";
  EXPECT_EQ(GameSession::Start(cl, "squadrun"), nullptr);
}

TEST_F(GameSessionTest, BootsIntoTheGameplayScreenAndCountsItsFrames) {
  auto session = GameSession::Start(cl, "squadrun");
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(Gameplay::Instance(), nullptr) << "the boot layout opens the gameplay screen on a later frame";
  int steps = 0;
  while (!Gameplay::Instance() && steps < 600) {
    ASSERT_TRUE(session->Step());
    ++steps;
  }
  ASSERT_NE(Gameplay::Instance(), nullptr);
  EXPECT_EQ(session->frames(), static_cast<uint64_t>(steps));
  session.reset();
  EXPECT_EQ(Gameplay::Instance(), nullptr) << "the screen goes with its world";
}

}  // namespace
}  // namespace sr
