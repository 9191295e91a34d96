// What the interface puts on screen, read back from an off-screen frame: labels inside their
// rectangles, fills covering their share, stacking, masks, fades, sliced sprites, rotation.
//
// The frame is 270 × 480 pixels, so a canvas is 1080 × 1920 reference units at 4 units a pixel;
// the canvas centre is the pixel (135, 240).
#include "support/RenderWorld.h"

#include "platform/Button.h"
#include "platform/Camera.h"
#include "platform/EventSystem.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Image.h"
#include "platform/Layouts.h"
#include "platform/Material.h"
#include "platform/RectTransform.h"
#include "platform/Renderer.h"
#include "platform/Text.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace sr {
namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

class UiDrawTest : public test::RenderWorldTest {
 protected:
  GameObject* MakeCanvas(const std::string& name = "Canvas", int order = 0) {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<Canvas>()->SetSortingOrder(order);
    return go;
  }
  // A widget of `size` reference units centred `offset` units from its parent's centre.
  template <class T>
  T* Make(const std::string& name, GameObject* parent, Vec2 size, Vec2 offset = Vec2(0)) {
    GameObject* go = GameObject::Create(name, parent->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return go->AddComponent<T>();
  }
  Image* MakeImage(const std::string& name, GameObject* parent, Vec2 size, Color color, Vec2 offset = Vec2(0)) {
    auto* image = Make<Image>(name, parent, size, offset);
    image->SetColor(color);
    return image;
  }

  // Share of the pixels in a screen rectangle (pixels, y up) that pass `test`.
  template <class F>
  float Share(int x0, int y0, int w, int h, F test) {
    PixelBuffer f = renderer().ReadFrame();
    int hits = 0, all = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x, ++all)
        if (test(f.At(x, f.height - 1 - y))) ++hits;
    return all ? static_cast<float>(hits) / static_cast<float>(all) : 0.0f;
  }
  float RedShare(int x0, int y0, int w, int h) { return Share(x0, y0, w, h, test::Reddish); }
};

TEST_F(UiDrawTest, ALabelDrawsInsideItsRectangle) {
  GameObject* canvas = MakeCanvas();
  auto* label = Make<Text>("Coins", canvas, {800, 240});  // pixels 35..235 × 210..270
  label->SetText("12.5K");
  label->SetFontSize(160);
  label->SetColor(kRed);
  Step();
  EXPECT_GT(RedShare(35, 210, 200, 60), 0.08f) << "the glyphs cover part of the box";
  EXPECT_EQ(RedShare(0, 0, 270, 205), 0.0f);
  EXPECT_EQ(RedShare(0, 275, 270, 205), 0.0f);

  label->SetText("");
  Step();
  EXPECT_EQ(RedShare(35, 210, 200, 60), 0.0f);
}

TEST_F(UiDrawTest, LabelsAlignAndWrapInsideTheirBox) {
  GameObject* canvas = MakeCanvas();
  auto* left = Make<Text>("Left", canvas, {1000, 200}, {0, 400});  // pixels 10..260 × 315..365
  left->SetText("Hi");
  left->SetFontSize(120);
  left->SetAlignment(TextAnchor::MiddleLeft);
  left->SetColor(kRed);
  auto* wrapped = Make<Text>("Wrapped", canvas, {400, 800}, {0, -300});  // pixels 85..185 × 65..265
  wrapped->SetText("one two three four");
  wrapped->SetFontSize(80);
  wrapped->SetColor(kBlue);
  Step();
  EXPECT_GT(RedShare(10, 315, 50, 50), 0.05f);
  EXPECT_EQ(RedShare(140, 315, 120, 50), 0.0f) << "left aligned: nothing on the right";
  auto blue = [](const Color& c) { return c.b > 0.5f && c.r < 0.3f; };
  EXPECT_EQ(Share(0, 0, 84, 480, blue), 0.0f) << "wrapped lines stay within the width";
  EXPECT_EQ(Share(187, 0, 83, 480, blue), 0.0f);
  EXPECT_GT(Share(85, 65, 100, 200, blue), 0.03f);
  EXPECT_GT(wrapped->preferredSize().y, 2.5f * 80) << "four words on at least three lines";
}

TEST_F(UiDrawTest, ARadialFillOfAQuarterColoursOnlyAQuarter) {
  GameObject* canvas = MakeCanvas();
  Image* ring = MakeImage("Countdown", canvas, {400, 400}, kRed);  // pixels 85..185 × 190..290
  ring->SetType(Image::ImageType::Filled);
  ring->SetFillMethod(Image::FillMethod::Radial360);
  ring->SetFillOrigin(Image::kOrigin360Top);
  ring->SetFillAmount(0.25f);
  Step();
  // Clockwise from the top: the top-right quarter, nothing else (edges left out).
  EXPECT_GT(RedShare(137, 242, 46, 46), 0.99f);
  EXPECT_LT(RedShare(87, 242, 46, 46), 0.01f);
  EXPECT_LT(RedShare(87, 192, 46, 46), 0.01f);
  EXPECT_LT(RedShare(137, 192, 46, 46), 0.01f);

  ring->SetFillAmount(0.5f);
  Step();
  EXPECT_GT(RedShare(137, 192, 46, 96), 0.99f);
  EXPECT_LT(RedShare(87, 192, 46, 96), 0.01f);
}

TEST_F(UiDrawTest, CanvasesAndSiblingsStackAsTheyRoute) {
  GameObject* popup = MakeCanvas("Popup", 1);
  MakeImage("PopupPanel", popup, {400, 400}, kBlue);
  GameObject* screen = MakeCanvas("Screen", 0);  // later in the hierarchy, lower order
  MakeImage("Back", screen, {800, 800}, kRed);
  MakeImage("Front", screen, {200, 200}, {0, 1, 0, 1}, {-300, 0});
  Step();
  EXPECT_TRUE(test::Near(Pixel(135, 240), kBlue));
  EXPECT_TRUE(test::Near(Pixel(60, 240), {0, 1, 0, 1}));
  EXPECT_TRUE(test::Near(Pixel(135, 320), kRed));
}

TEST_F(UiDrawTest, MasksClipAndGroupsFade) {
  GameObject* canvas = MakeCanvas();
  Image* view = MakeImage("View", canvas, {400, 400}, {1, 1, 1, 0});  // pixels 85..185 × 190..290
  view->gameObject()->AddComponent<RectMask2D>();
  MakeImage("Row", view->gameObject(), {1000, 200}, kRed);
  GameObject* faded = GameObject::Create("Faded", canvas->transform());
  faded->AddComponent<CanvasGroup>()->SetAlpha(0);
  MakeImage("Hidden", faded, {1080, 200}, kBlue, {0, 700});
  Step();
  EXPECT_GT(RedShare(86, 230, 98, 20), 0.99f);
  EXPECT_EQ(RedShare(0, 230, 84, 20), 0.0f);
  EXPECT_EQ(RedShare(187, 230, 83, 20), 0.0f);
  auto blue = [](const Color& c) { return c.b > 0.6f && c.r < 0.3f; };
  EXPECT_EQ(Share(0, 400, 270, 30, blue), 0.0f);
}

TEST_F(UiDrawTest, ShadowsDrawUnderneathAndButtonsTintTheirImage) {
  GameObject* canvas = MakeCanvas();
  Image* card = MakeImage("Card", canvas, {200, 200}, kRed);  // pixels 110..160 × 215..265
  auto* shadow = card->gameObject()->AddComponent<Shadow>();
  shadow->effectColor = {0, 0, 1, 1};
  shadow->effectDistance = {40, -40};  // 10 pixels right and down
  Image* plain = MakeImage("Plain", canvas, {200, 200}, Color::White(), {0, 600});
  Button* button = plain->gameObject()->AddComponent<Button>();
  button->SetInteractable(false);
  Step(20);
  EXPECT_TRUE(test::Near(Pixel(135, 240), kRed));
  EXPECT_TRUE(test::Near(Pixel(165, 210), {0, 0, 1, 1})) << "the shadow shows beside the card";
  EXPECT_LT(Pixel(135, 390).r, 0.9f) << "a disabled button looks dimmer";
}

TEST_F(UiDrawTest, RotationAndScaleOfTheTransformTurnAndGrowThePicture) {
  GameObject* canvas = MakeCanvas();
  Image* bar = MakeImage("Bar", canvas, {400, 80}, kRed);  // 100 × 20 pixels
  bar->transform()->SetLocalEulerAngles({0, 0, 90});
  Step();
  EXPECT_GT(RedShare(130, 195, 10, 90), 0.99f) << "now standing upright";
  EXPECT_LT(RedShare(90, 235, 30, 10), 0.01f);
  bar->transform()->SetLocalEulerAngles({0, 0, 0});
  bar->transform()->SetLocalScale({2, 2, 1});
  Step();
  EXPECT_GT(RedShare(40, 225, 190, 30), 0.99f) << "twice as long about the centre";
}

TEST_F(UiDrawTest, GeneratedSpritesDrawSlicedAndKeepTheirCorners) {
  GameObject* canvas = MakeCanvas();
  Image* button = Make<Image>("Play", canvas, {800, 240});  // pixels 35..235 × 210..270
  button->SetSprite(Resources::Load<Sprite>("Sprites/UI/ButtonGreen"));
  ASSERT_NE(button->sprite(), nullptr);
  EXPECT_NE(button->sprite()->border(), Vec4(0)) << "the painter wrote the slicing border";
  button->SetType(Image::ImageType::Sliced);
  Step();
  auto green = [](const Color& c) { return c.g > 0.5f && c.g > c.r * 1.3f && c.g > c.b * 1.3f; };
  EXPECT_GT(Share(60, 225, 150, 30, green), 0.95f);
  EXPECT_LT(Share(35, 266, 4, 4, green), 0.5f) << "the rounded corner is not stretched square";

  button->SetType(Image::ImageType::Simple);
  button->SetNativeSize();
  EXPECT_EQ(button->rectTransform()->sizeDelta(), Vec2(160, 128));
}

TEST_F(UiDrawTest, AWorldSpaceCanvasIsSeenThroughTheCamera) {
  GameObject* eye = GameObject::Create("Main Camera");
  eye->SetTag("MainCamera");
  eye->AddComponent<Camera>();
  // A 4 × 2 metre caption 10 m ahead: about 42 pixels a metre on this screen.
  GameObject* caption = GameObject::Create("Caption");
  caption->transform()->SetPosition({0, 0, 10});
  caption->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
  auto* canvas = caption->AddComponent<Canvas>();
  canvas->SetRenderMode(Canvas::RenderMode::WorldSpace);
  caption->GetComponent<RectTransform>()->SetSizeDelta({400, 200});
  Image* plate = MakeImage("Plate", caption, {400, 200}, kRed);
  Step();
  EXPECT_TRUE(test::Near(Pixel(135, 240), kRed));
  EXPECT_GT(RedShare(60, 210, 150, 60), 0.99f);
  EXPECT_EQ(RedShare(0, 300, 270, 180), 0.0f);
  EXPECT_EQ(EventSystem::RaycastTop({135, 240}), plate->gameObject());
  EXPECT_EQ(EventSystem::RaycastTop({135, 320}), nullptr);

  caption->transform()->SetPosition({0, 0, -10});  // behind the camera: neither drawn nor pressed
  Step();
  EXPECT_EQ(RedShare(0, 0, 270, 480), 0.0f);
  EXPECT_EQ(EventSystem::RaycastTop({135, 240}), nullptr);
}

// Paints its image red in Start, as a screen sets itself up from the game's state.
class PaintOnStart : public Behaviour {
  SR_COMPONENT(PaintOnStart)
  void Start() override { GetComponent<Image>()->SetColor(kRed); }
};

TEST_F(UiDrawTest, ALoadedScreenIsFirstDrawnAsItsStartSetsItUp) {
  // A screen's layout is built after the frame's updates, so its Starts come a frame later: the
  // frame that loads it must not show what the layout stores (blue here) in the meantime.
  ComponentRegistry::Add<PaintOnStart>();
  test::TempDir assets;
  assets.Write("Layouts/Screen.json", R"({ "objects": [ { "name": "Screen",
    "components": [ { "type": "Canvas" } ],
    "children": [ { "name": "Panel", "components": [
      { "type": "RectTransform", "sizeDelta": [600, 600] },
      { "type": "Image", "color": [0, 0, 1, 1] },
      { "type": "PaintOnStart" } ] } ] } ] })");
  MakeWorld({assets.path().string()});
  AttachRenderer();
  MakeCanvas("Hud");  // the interface is already drawing when the screen comes
  Step();
  bool loaded = false;
  world().layouts().LoadAsync("Screen", [&](Layout* layout) { loaded = layout != nullptr; });
  for (int i = 0; i < 10 && !loaded; ++i) {
    Step();
    EXPECT_EQ(Share(60, 165, 150, 150, [](const Color& c) { return test::Near(c, kBlue); }), 0.0f)
        << "frame " << i << " drew the layout's stored colour";
  }
  ASSERT_TRUE(loaded);
  Step();
  EXPECT_GT(RedShare(60, 165, 150, 150), 0.99f) << "drawn from the next frame, set up";
}

// A plain opaque image over the whole screen hides the scene. The renderer then builds the
// scene's programs and pictures over the covered frames instead of in the first; nothing of that
// may show: the cover looks the same, and from the first frame without it the scene is whole.
TEST_F(UiDrawTest, AnOpaqueCoverHidesTheSceneAndTheSceneIsWholeOnceItGoes) {
  GameObject* eye = GameObject::Create("Main Camera");
  eye->SetTag("MainCamera");
  eye->transform()->SetPosition({0, 0, -10});
  eye->AddComponent<Camera>();
  std::unique_ptr<Material> unlit = Material::Create(ShaderKind::Unlit, kRed);
  for (float x : {-2.0f, 2.0f}) {  // two programs: a covered frame builds only one
    GameObject* cube = GameObject::Create("Cube");
    cube->transform()->SetPosition({x, 0, 0});
    auto* r = cube->AddComponent<MeshRenderer>();
    r->mesh = PrimitiveType::Cube;
    if (x < 0) r->SetSharedMaterial(unlit.get());
    else r->material()->SetColor(kRed);
  }
  GameObject* canvas = MakeCanvas("Loading", 100);
  MakeImage("Cover", canvas, {1080, 1920}, kBlue);
  Step();
  EXPECT_TRUE(UiSystem::Get().CoversScreen());
  EXPECT_EQ(RedShare(0, 0, 270, 480), 0.0f);
  canvas->SetActive(false);
  Step();
  EXPECT_FALSE(UiSystem::Get().CoversScreen());
  Camera* camera = eye->GetComponent<Camera>();
  for (float x : {-2.0f, 2.0f}) {
    Vec3 at = camera->WorldToScreenPoint({x, 0, 0});
    EXPECT_TRUE(test::Reddish(Pixel(static_cast<int>(at.x), static_cast<int>(at.y)))) << "the cube at x " << x;
  }
}

// Only what surely paints every pixel opaque counts as a cover.
TEST_F(UiDrawTest, OnlyAnOpaquePlainImageOverAllOfTheScreenCovers) {
  struct CoverCase {
    const char* name;
    std::function<void(Image&)> change;
    bool covers;
  };
  const CoverCase cases[] = {
      {"opaque over all of it", [](Image&) {}, true},
      {"not quite opaque", [](Image& i) { i.SetColor({0, 0, 1, 0.99f}); }, false},
      {"a strip left open", [](Image& i) { i.rectTransform()->SetSizeDelta({1060, 1920}); }, false},
      {"turned a little", [](Image& i) { i.transform()->SetLocalEulerAngles({0, 0, 1}); }, false},
      {"under a fading group",
       [](Image& i) { i.transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f); }, false},
      {"switched off", [](Image& i) { i.SetEnabled(false); }, false},
      {"filled in part",
       [](Image& i) {
         i.SetType(Image::ImageType::Filled);
         i.SetFillAmount(0.5f);
       },
       false},
  };
  for (const CoverCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* canvas = MakeCanvas("Loading", 100);
    Image* cover = MakeImage("Cover", canvas, {1080, 1920}, kBlue);
    c.change(*cover);
    Step();
    EXPECT_EQ(UiSystem::Get().CoversScreen(), c.covers);
    World::Current()->DestroyImmediate(canvas);
  }
}

}  // namespace
}  // namespace sr
