// The game session `squadrun` and the benchmarks run: a start that cannot load what it was asked
// for says so instead of running an empty world, and a plain start reaches the gameplay screen.
#include "GameApp.h"

#include "platform/App.h"
#include "platform/World.h"
#include "platform/Text.h"
#include "run/Gameplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace sr {
namespace {

// Each test gets a data folder named after itself, so saved state does not leak from one test into
// another. The options in `cl` are only read by Start, so a test changes them before that call.
class GameSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    dataDir_ = fs::temp_directory_path() / ("sr-session-" + test);
    std::error_code ec;
    // A run that was cut short may have left this folder behind. The error code keeps a failed
    // removal from throwing.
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

TEST_F(GameSessionTest, ALayoutThatCannotLoadIsTheGamesFatalErrorNamingTheFile) {
  struct Case {
    const char* what;
    std::string layout, assets;
    // Only a fragment of the message, since the full text may hold a path that differs between
    // machines.
    const char* expected;
  } cases[] = {
      {"a missing demo layout", "NoSuchLayout", SR_TEST_ASSETS_DIR, "has no Layouts/NoSuchLayout.json"},
      {"a missing assets folder", "", std::string(SR_TEST_ASSETS_DIR) + "/Nowhere", "/Nowhere' does not exist"},
      {"an assets folder without the game", "", std::string(SR_TEST_ASSETS_DIR) + "/Fonts", "has no Layouts/GameManager.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both fields are set for every case because `cl` carries over from the one before.
    cl.layout = c.layout;
    cl.assetsDir = c.assets;
    // Start hands back a session even when loading failed; the failure shows only in fatalError.
    // The session ends with each pass, before the next case starts its own.
    auto session = GameSession::Start(cl, "squadrun");
    ASSERT_NE(session, nullptr);
    EXPECT_NE(Application::fatalError().find(c.expected), std::string::npos) << Application::fatalError();
  }
}

TEST_F(GameSessionTest, TheErrorScreenReplacesTheGameThatCannotGoOn) {
  cl.assetsDir = std::string(SR_TEST_ASSETS_DIR) + "/Fonts";
  auto session = GameSession::Start(cl, "squadrun");
  ASSERT_NE(session, nullptr);
  // A copy, still usable for the comparison below after the first world is gone.
  const std::string reason = Application::fatalError();
  session->ShowErrorScreen(Application::fatalError());  // the reason lives in the world that goes
  ASSERT_TRUE(session->Step());
  EXPECT_TRUE(Application::fatalError().empty()) << "the screen's own world has nothing wrong";
  std::vector<std::string> texts;
  for (Text* text : FindObjectsOfType<Text>()) texts.push_back(text->text());
  // The match is on the whole string, so one Text must show the reason unaltered.
  EXPECT_NE(std::find(texts.begin(), texts.end(), reason), texts.end());
}

TEST_F(GameSessionTest, BootsIntoTheGameplayScreenAndCountsItsFrames) {
  auto session = GameSession::Start(cl, "squadrun");
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(Gameplay::Instance(), nullptr) << "the boot layout opens the gameplay screen on a later frame";
  int steps = 0;
  // The limit of 600 steps makes a boot that never opens the screen fail below instead of hanging.
  while (!Gameplay::Instance() && steps < 600) {
    ASSERT_TRUE(session->Step());
    ++steps;
  }
  ASSERT_NE(Gameplay::Instance(), nullptr);
  // Start itself must count no frame: if the screen appears after 5 steps, frames() is 5.
  EXPECT_EQ(session->frames(), static_cast<uint64_t>(steps));
  session.reset();
  EXPECT_EQ(Gameplay::Instance(), nullptr) << "the screen goes with its world";
}

}  // namespace
}  // namespace sr
