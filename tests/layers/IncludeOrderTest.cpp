// The one-way layer order, read from every #include of the source tree.
#include "layers/IncludeOrder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace sr::layers {
namespace {

namespace fs = std::filesystem;

// The whole tree keeps the order. A failure lists every offending line.
TEST(IncludeOrderTest, EveryIncludeOfTheTreeKeepsTheLayerOrder) {
  const std::vector<std::string> problems = CheckTree(SR_SOURCE_DIR);
  std::string all;
  for (const std::string& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << problems.size() << " include(s) against the layer order:\n" << all;
}

TEST(IncludeOrderTest, ReadsIncludesWithTheirLines) {
  const auto includes = ReadIncludes(
      "#include \"a.h\"\n"
      "  #  include <b>\n"
      "// #include \"commented.h\"\n"
      "#include\"d/e.h\"  // trailing note\n"
      "#define X 1\n");
  ASSERT_EQ(includes.size(), 3u);
  EXPECT_EQ(includes[0].line, 1);
  EXPECT_EQ(includes[0].target, "a.h");
  EXPECT_FALSE(includes[0].angled);
  EXPECT_EQ(includes[1].line, 2);
  EXPECT_EQ(includes[1].target, "b");
  EXPECT_TRUE(includes[1].angled);
  EXPECT_EQ(includes[2].line, 4);
  EXPECT_EQ(includes[2].target, "d/e.h");
}

// A small tree for the includes that are found by looking (a program's own headers, the headers
// generated from templates).
class IncludeRuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("sr-include-order-" + std::to_string(getpid()));
    fs::remove_all(root_);
    for (const char* file : {"app/Local.h", "tools/AssetCheck.h", "src/platform/BuildSettings.h.in",
                             "src/devtools/CheatSettings.h.in", "tools/art/Paint.h"}) {
      fs::create_directories((root_ / file).parent_path());
      std::ofstream(root_ / file) << "#pragma once\n";
    }
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST_F(IncludeRuleTest, RefusesWhatGoesAgainstTheOrderAndNamesFileAndLine) {
  struct Case {
    const char* file;
    const char* target;
    bool angled;
    const char* problem;  // a part of the expected message; "" when the include is allowed
  };
  const Case cases[] = {
      // Downward and sideways within a layer.
      {"src/track/Obtacles.cpp", "run/Gameplay.h", false, ""},
      {"src/framework/Profile.cpp", "framework/Utility.h", false, ""},
      {"src/devtools/CheatMenu.cpp", "screens/ScreenTweens.h", false, ""},
      {"app/GameApp.cpp", "devtools/CheatMenu.h", false, ""},
      // Upward, at every step of the order.
      {"src/platform/World.cpp", "framework/Singleton.h", false, "src/framework is a layer above src/platform"},
      {"src/framework/Profile.cpp", "run/Gameplay.h", false, "src/run is a layer above src/framework"},
      {"src/run/Gameplay.cpp", "track/FinishController.h", false, "src/track is a layer above src/run"},
      {"src/track/BossType2.cpp", "screens/Utility.h", false, "src/screens is a layer above src/track"},
      {"src/screens/WinUI.cpp", "devtools/SimpleTween.h", false, "src/devtools is a layer above src/screens"},
      {"src/devtools/CheatMenu.cpp", "GameApp.h", false, "cannot tell which layer"},
      // The programs: their own headers, each other's, the generated settings.
      {"app/GameApp.cpp", "Local.h", false, ""},
      {"app/GameApp.cpp", "AssetCheck.h", false, ""},
      {"app/GameApp.cpp", "BuildSettings.h", false, ""},
      {"src/devtools/CheatMenu.cpp", "devtools/CheatSettings.h", false, ""},
      {"src/run/Gameplay.cpp", "Missing.h", false, "cannot tell which layer \"Missing.h\""},
      // The C libraries stay in the engine layer (the standalone art generator aside).
      {"src/platform/Crypto.cpp", "openssl/evp.h", true, ""},
      {"src/framework/Security.cpp", "openssl/evp.h", true, "<openssl/evp.h> is a C library header"},
      {"app/GameApp.cpp", "SDL.h", true, "<SDL.h> is a C library header"},
      {"src/track/Physics.cpp", "btBulletDynamicsCommon.h", true, "C library header"},
      {"src/run/Nav.cpp", "DetourCrowd.h", true, "C library header"},
      {"src/screens/Draw.cpp", "GLES3/gl3.h", true, "C library header"},
      {"tools/art/Paint.cpp", "SDL_image.h", true, ""},
      {"src/screens/WinUI.cpp", "vector", true, ""},
      {"app/GameApp.cpp", "nlohmann/json.hpp", true, ""},
      // The engine's internals and backends.
      {"src/platform/Layouts.cpp", "platform/WorldInternal.h", false, ""},
      {"src/run/Gameplay.cpp", "platform/WorldInternal.h", false, "internal to the engine layer"},
      {"app/GameApp.cpp", "platform/TweenInternal.h", false, "internal to the engine layer"},
      {"src/track/Boss.cpp", "platform/physics/PhysicsWorld.h", false, "backend folders"},
      {"tools/AssetCheck.cpp", "platform/physics/PhysicsSettings.h", false, ""},
      {"app/GameApp.cpp", "platform/sdl/DesktopPlatform.h", false, ""},
      // Tests and benchmarks are free.
      {"tests/run/GameplayTest.cpp", "devtools/CheatMenu.h", false, ""},
      {"bench/RenderBench.cpp", "GLES3/gl3.h", true, ""},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> problem = CheckInclude(root_, c.file, {12, c.target, c.angled});
    const std::string what = std::string(c.file) + " including " + c.target;
    if (std::string(c.problem).empty()) {
      EXPECT_FALSE(problem) << what << ": " << problem.value_or("");
      continue;
    }
    ASSERT_TRUE(problem) << what;
    EXPECT_EQ(problem->rfind(std::string(c.file) + ":12: ", 0), 0u) << *problem;
    EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
  }
}

TEST(IncludeOrderTest, RanksFilesByTheirFolder) {
  EXPECT_EQ(RankOfFile("src/platform/World.cpp"), 0);
  EXPECT_EQ(RankOfFile("src/platform/render/Mesh.cpp"), 0);
  EXPECT_EQ(RankOfFile("src/screens/HomeUI.h"), 4);
  EXPECT_EQ(RankOfFile("app/main.cpp"), RankOfFile("tools/AssetCheck.cpp"));
  EXPECT_EQ(RankOfFile("src/runner/X.cpp"), std::nullopt);  // a folder name that merely starts alike
  EXPECT_EQ(RankOfFile("tests/run/SquadTest.cpp"), std::nullopt);
}

}  // namespace
}  // namespace sr::layers
