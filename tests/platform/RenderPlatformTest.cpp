// The desktop backend's side of things: SDL events become the game's input, and the picture
// assets fail cleanly on bad files.
#include "support/RenderWorld.h"

#include "platform/Assets.h"
#include "platform/FileUtil.h"
#include "platform/Font.h"
#include "platform/Input.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/Texture.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace sr {
namespace {

class RenderPlatformTest : public test::WorldTest {
 protected:
  RenderPlatformTest() {
    PlatformOptions options;
    options.headless = true;
    options.width = 270;
    options.height = 480;
    platform = DesktopPlatform::Create(options);
  }
  // Sends one SDL event through the backend and runs a frame so that the input sees it.
  void Deliver(SDL_Event e) {
    SDL_PushEvent(&e);
    ASSERT_TRUE(platform->PumpEvents(world()));
    Step();
  }
  std::unique_ptr<DesktopPlatform> platform;
};

TEST_F(RenderPlatformTest, MouseIsTheFingerWithYUpFromTheBottom) {
  ASSERT_NE(platform, nullptr);
  platform->Attach(world());
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 30;
  down.button.y = 100;  // from the top edge in SDL
  Deliver(down);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vec2(30, 480 - 100));

  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  Deliver(up);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(RenderPlatformTest, KeysFingersAndResizesReachTheInput) {
  ASSERT_NE(platform, nullptr);
  platform->Attach(world());
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  Deliver(key);
  EXPECT_TRUE(Input::backKeyDown());

  key.key.keysym.sym = SDLK_r;
  Deliver(key);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));

  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.fingerId = 3;
  finger.tfinger.x = 0.5f;
  finger.tfinger.y = 0.25f;
  Deliver(finger);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_NEAR(Input::GetTouch(0).position.x, 135, 0.5f);
  EXPECT_NEAR(Input::GetTouch(0).position.y, 360, 0.5f);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(platform->PumpEvents(world()));
}

TEST_F(RenderPlatformTest, NoRenderingMakesNoContextAndNoScreenshot) {
  PlatformOptions options;
  options.headless = true;
  options.render = false;
  auto none = DesktopPlatform::Create(options);
  ASSERT_NE(none, nullptr);
  none->Attach(world());
  EXPECT_EQ(world().GetSystem<RenderSystem>(), nullptr);
  Step();
  std::string error;
  EXPECT_FALSE(none->SaveScreenshot(world(), "unused.png", &error));
  EXPECT_FALSE(error.empty());
}

class RenderAssetTest : public test::WorldTest {
 protected:
  RenderAssetTest() { MakeWorld({dir.path().string()}); }
  test::TempDir dir;
};

TEST_F(RenderAssetTest, BrokenPictureAndMaterialFilesNameFileAndField) {
  dir.Write("Textures/Broken.png", "not a png at all");
  dir.Write("Materials/BadColor.json", R"({ "shader": "Lit", "color": "red" })");
  dir.Write("Materials/BadShader.json", R"({ "shader": "Shiny" })");
  dir.Write("Materials/MissingTexture.json", R"({ "mainTexture": "Textures/Nowhere" })");
  dir.Write("Sprites/Icon.png", "");
  dir.Write("Fonts/Bad.ttf", "no font");
  struct Case {
    const char* what;
    std::function<bool()> load;  // true when the asset loaded
    const char* expect;
    bool loads = false;   // a material whose picture is missing is drawn without it
    bool warning = false; // pictures only decorate: their faults are warnings
  };
  const Case cases[] = {
      {"texture", [] { return Resources::Load<Texture>("Textures/Broken") != nullptr; }, "Textures/Broken.png", false, true},
      {"colour", [] { return Resources::Load<Material>("Materials/BadColor") != nullptr; }, "color"},
      {"shader", [] { return Resources::Load<Material>("Materials/BadShader") != nullptr; }, "Shiny"},
      {"texture reference", [] { return Resources::Load<Material>("Materials/MissingTexture") != nullptr; }, "Textures/Nowhere",
       true, true},
      {"sprite", [] { return Resources::Load<Sprite>("Sprites/Icon") != nullptr; }, "Sprites/Icon.png", false, true},
      {"font", [] { return Resources::Load<Font>("Fonts/Bad") != nullptr; }, "Fonts/Bad.ttf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    logs.Clear();
    EXPECT_EQ(c.load(), c.loads);
    EXPECT_TRUE(logs.Contains(c.expect)) << (logs.lines().empty() ? "nothing logged" : logs.lines()[0].text);
    EXPECT_EQ(logs.errors().empty(), c.warning);
  }
}

// A picture file is checked when it loads and decoded when its pixels are first needed: a run
// that draws nothing never decodes one, and a file that is cut short still fails at once.
TEST_F(RenderAssetTest, PicturesAreDecodedWhenTheirPixelsAreFirstNeeded) {
  PixelBuffer px(8, 4);
  px.Set(1, 2, Color(1, 0, 0, 1));
  std::string error;
  std::filesystem::create_directories(dir.path() / "Textures");
  ASSERT_TRUE(SavePng(px, (dir.path() / "Textures" / "Whole.png").string(), &error)) << error;
  std::string bytes = ReadFileText(dir.path() / "Textures" / "Whole.png").value();
  dir.Write("Textures/Cut.png", bytes.substr(0, bytes.size() - 20));
  // Header and closing chunk intact, the compressed pixels between them scrambled.
  std::string scrambled = bytes;
  for (size_t i = 41; i + 16 < scrambled.size(); ++i) scrambled[i] = static_cast<char>(0x5a ^ i);
  dir.Write("Textures/Scrambled.png", scrambled);

  Texture* whole = Resources::Load<Texture>("Textures/Whole");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->width(), 8);
  EXPECT_EQ(whole->height(), 4);
  EXPECT_TRUE(test::Near(whole->pixels().At(1, 2), Color(1, 0, 0, 1)));

  logs.Clear();
  EXPECT_EQ(Resources::Load<Texture>("Textures/Cut"), nullptr);
  EXPECT_TRUE(logs.Contains("Textures/Cut.png"));

  logs.Clear();
  Texture* scrambledTexture = Resources::Load<Texture>("Textures/Scrambled");
  ASSERT_NE(scrambledTexture, nullptr);
  EXPECT_TRUE(logs.errors().empty()) << "only the header is read on loading";
  EXPECT_EQ(scrambledTexture->width(), 8);
  EXPECT_TRUE(scrambledTexture->pixels().empty());
  EXPECT_TRUE(scrambledTexture->pixels().empty());
  ASSERT_EQ(logs.errors().size(), 1u) << "the failed decoding is told once";
  EXPECT_TRUE(logs.Contains("Textures/Scrambled.png"));
}

TEST_F(RenderAssetTest, MaterialFileAndSpriteSidecarAreRead) {
  PixelBuffer px(8, 4);
  std::string error;
  std::filesystem::create_directories(dir.path() / "Sprites");
  ASSERT_TRUE(SavePng(px, (dir.path() / "Sprites" / "Panel.png").string(), &error)) << error;
  dir.Write("Sprites/Panel.sprite.json", R"({ "border": [2, 1, 2, 1], "pivot": [0, 0], "pixelsPerUnit": 4 })");
  std::filesystem::copy_file(dir.path() / "Sprites" / "Panel.png", dir.path() / "Sprites" / "Crop.png",
                             std::filesystem::copy_options::overwrite_existing);
  dir.Write("Sprites/Crop.sprite.json", R"({ "rect": [4, 0, 8, 4] })");
  dir.Write("Materials/Slope.json",
            R"({ "shader": "Unlit", "color": [0.5, 0.5, 1, 1], "mainTexture": "Sprites/Panel", "mainTextureOffset": [0, 0.25], "grey": true })");

  Sprite* panel = Resources::Load<Sprite>("Sprites/Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->border(), Vec4(2, 1, 2, 1));
  EXPECT_EQ(panel->worldSize(), Vec2(2, 1));
  logs.Clear();
  EXPECT_EQ(Resources::Load<Sprite>("Sprites/Crop"), nullptr);  // the rect runs off the picture
  EXPECT_TRUE(logs.Contains("Sprites/Crop.sprite.json"));

  Material* m = Resources::Load<Material>("Materials/Slope");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader(), ShaderKind::Unlit);
  EXPECT_TRUE(m->grey());
  EXPECT_EQ(m->mainTexture(), Resources::Load<Texture>("Sprites/Panel"));
  m->SetTextureOffset("_MainTex", {0, 0.5f});
  EXPECT_EQ(m->mainTextureOffset(), Vec2(0, 0.5f));
  auto copy = m->Clone();
  copy->SetColor({1, 0, 0, 1});
  EXPECT_EQ(m->color(), Color(0.5f, 0.5f, 1, 1));
  EXPECT_EQ(copy->mainTextureOffset(), Vec2(0, 0.5f));
}

TEST(RenderMeshTest, RoadStripFollowsItsPathAtItsWidth) {
  // A quarter circle of radius 10 sampled by distance.
  auto path = [](float d) {
    float a = d / 10.0f;
    return PathSample{{10 - 10 * std::cos(a), 0, 10 * std::sin(a)}, {std::sin(a), 0, std::cos(a)}};
  };
  auto road = Mesh::RoadStrip(path, 10 * kPi / 2, 4.0f, 0.5f);
  const auto& v = road->vertices();
  ASSERT_GE(v.size(), 60u);
  EXPECT_EQ(road->indices().size(), (v.size() / 2 - 1) * 6);
  for (size_t i = 0; i + 1 < v.size(); i += 2) {
    EXPECT_NEAR(glm::distance(v[i].position, v[i + 1].position), 4.0f, 1e-3f);
    EXPECT_NEAR(v[i].normal.y, 1.0f, 1e-4f);
  }
  // At the start the road runs along +z: left is −x.
  EXPECT_NEAR(v[0].position.x, -2.0f, 1e-4f);
  EXPECT_LT(Mesh::RoadStrip(std::vector<PathSample>{}, 4.0f)->vertices().size(), 1u);
}

}  // namespace
}  // namespace sr
