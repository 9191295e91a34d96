// The interface lays a canvas out again only when something under it changed. Whatever the
// change, the frame it gives must be the one a full pass over every canvas gives: the widgets,
// their order, fades, clips and screen placement, and what a press finds. A still screen must
// cost no layout at all.
#include "UiTestKit.h"

#include "platform/Camera.h"
#include "platform/LayoutGroup.h"
#include "platform/Text.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace sr {
namespace {

// Everything a frame of the interface says, as text: canvases in order, their widgets with what
// is imposed on them and where they land, and the widget a press at each point of a grid finds.
std::string Describe(const UiSystem& ui) {
  std::ostringstream out;
  out.precision(9);
  for (const UiCanvasFrame& f : ui.canvases()) {
    out << "canvas " << (f.canvas ? f.canvas->name() : "-") << "\n";
    for (const UiElement& e : f.elements) {
      const Graphic* g = e.graphic.get();
      out << "  " << (g ? g->name() : "-") << " alpha " << e.alpha << " blocks " << e.blocksRaycasts << " visible " << e.visible;
      if (e.clipped) out << " clip " << e.clip.x << "," << e.clip.y << "," << e.clip.width << "," << e.clip.height;
      out << " at";
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r) out << " " << e.screen[c][r];
      if (g) {
        Rect rect = g->rectTransform()->rect();
        out << " rect " << rect.x << "," << rect.y << "," << rect.width << "," << rect.height;
      }
      out << "\n";
    }
  }
  for (float y = 20; y < 1920; y += 75)
    for (float x = 20; x < 1080; x += 75) {
      const Graphic* hit = ui.Raycast({x, y});
      if (hit) out << "press " << x << "," << y << " " << hit->name() << "\n";
    }
  return out.str();
}

class UiRefreshTest : public test::UiTest {
 public:
  using test::UiTest::MakeImage;
  using test::UiTest::UseScreen;

  // A list that sizes itself to its rows under a fading panel, a masked strip, a second canvas
  // on top, and a world-space caption carried by an object in front of the camera.
  UiRefreshTest() {
    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    camera = eye->transform();

    GameObject* screen = MakeCanvas("Screen");
    panel = MakeImage("Panel", screen, {0, 300}, {800, 600})->gameObject();
    group = panel->AddComponent<CanvasGroup>();
    GameObject* list = MakeRect("List", panel, {0, 0}, {600, 100})->gameObject();
    list->AddComponent<VerticalLayoutGroup>()->spacing = 10;
    list->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 4; ++i) {
      Image* row = MakeImage("Row" + std::to_string(i), list, {0, 0}, {500, 80});
      rows.push_back(row->gameObject());
      auto* label = MakeRect("Label" + std::to_string(i), row->gameObject(), {0, 0}, {400, 60})->gameObject()->AddComponent<Text>();
      label->SetText("Row " + std::to_string(i));
      label->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
      labels.push_back(label);
    }
    GameObject* fitted = MakeRect("Fitted", screen, {0, -200}, {100, 60})->gameObject();
    fittedText = fitted->AddComponent<Text>();
    fittedText->SetText("short");
    fitted->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;

    RectTransform* strip = MakeRect("Strip", screen, {0, -500}, {600, 200});
    strip->gameObject()->AddComponent<RectMask2D>();
    stripContent = MakeRect("StripContent", strip->gameObject(), {0, 0}, {1200, 200});
    MakeImage("Left", stripContent->gameObject(), {-300, 0}, {580, 180});
    MakeImage("Right", stripContent->gameObject(), {300, 0}, {580, 180});
    // A plain object between rectangles passes its parent's rectangle on, shifted and scaled.
    GameObject* plain = GameObject::Create("Plain", screen->transform());
    plainNode = plain->transform();
    stretched = MakeImage("Stretched", plain, {0, 0}, {0, 0})->rectTransform();
    stretched->SetAnchorMin({0.4f, 0.4f});
    stretched->SetAnchorMax({0.6f, 0.5f});

    GameObject* top = MakeCanvas("Top", 5);
    topCanvas = top->GetComponent<Canvas>();
    badge = MakeImage("Badge", top, {300, 700}, {200, 200})->gameObject();
    // A canvas inside another: the outer one's walk passes through it without listing it.
    GameObject* inner = MakeRect("Inner", top, {-200, 600}, {300, 300})->gameObject();
    inner->AddComponent<Canvas>()->SetSortingOrder(6);
    innerBadge = MakeImage("InnerBadge", inner, {50, -300}, {100, 100})->gameObject();

    carrier = GameObject::Create("Carrier");
    carrier->transform()->SetPosition({0, 1, 10});
    GameObject* caption = GameObject::Create("Caption", carrier->transform());
    caption->transform()->SetLocalScale(Vec3(0.01f));
    caption->AddComponent<Canvas>()->SetRenderMode(Canvas::RenderMode::WorldSpace);
    caption->GetComponent<RectTransform>()->SetSizeDelta({400, 200});
    MakeImage("Plate", caption, {0, 0}, {400, 200});
    for (int i = 0; i < 3; ++i) Step();
  }

  UiSystem& ui() { return UiSystem::Get(); }

  Transform* camera = nullptr;
  GameObject* panel = nullptr;
  CanvasGroup* group = nullptr;
  std::vector<GameObject*> rows;
  std::vector<Text*> labels;
  Text* fittedText = nullptr;
  RectTransform* stripContent = nullptr;
  Transform* plainNode = nullptr;
  RectTransform* stretched = nullptr;
  Canvas* topCanvas = nullptr;
  GameObject* badge = nullptr;
  GameObject* innerBadge = nullptr;
  GameObject* carrier = nullptr;
};

struct Change {
  const char* name;
  std::function<void(UiRefreshTest&)> apply;
};

class UiRefreshChange : public UiRefreshTest, public ::testing::WithParamInterface<Change> {};

TEST_P(UiRefreshChange, GivesTheFrameAFullPassGives) {
  GetParam().apply(*this);
  // Right after the change, after the frame (the end of which frees what was destroyed), and
  // once everything has settled.
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    if (frame > 0) Step();
    ui().Refresh();
    std::string incremental = Describe(ui());
    ui().RefreshAll();
    EXPECT_EQ(incremental, Describe(ui()));
  }
}

std::string ChangeName(const ::testing::TestParamInfo<Change>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Changes, UiRefreshChange,
    ::testing::Values(
        Change{"MoveByTransform", [](UiRefreshTest& f) { f.badge->transform()->SetLocalPosition({-200, 400, 0}); }},
        Change{"MoveByAnchoredPosition", [](UiRefreshTest& f) { f.badge->GetComponent<RectTransform>()->SetAnchoredPosition({100, -100}); }},
        Change{"ResizeAParentOfStretchedChildren", [](UiRefreshTest& f) { f.panel->GetComponent<RectTransform>()->SetSizeDelta({900, 700}); }},
        Change{"ScaleAPlainObject", [](UiRefreshTest& f) { f.plainNode->SetLocalScale({2, 0.5f, 1}); }},
        Change{"MoveAPlainObject", [](UiRefreshTest& f) { f.plainNode->SetLocalPosition({50, -80, 0}); }},
        Change{"RotateAWidget", [](UiRefreshTest& f) { f.badge->transform()->SetLocalEulerAngles({0, 0, 30}); }},
        Change{"HideARow", [](UiRefreshTest& f) { f.rows[1]->SetActive(false); }},
        Change{"HideThePanel", [](UiRefreshTest& f) { f.panel->SetActive(false); }},
        Change{"SwitchAGraphicOff", [](UiRefreshTest& f) { f.rows[2]->GetComponent<Image>()->SetEnabled(false); }},
        Change{"FadeTheGroup", [](UiRefreshTest& f) { f.group->SetAlpha(0.25f); }},
        Change{"LetPressesThrough", [](UiRefreshTest& f) { f.group->SetBlocksRaycasts(false); }},
        Change{"SwitchTheGroupOff", [](UiRefreshTest& f) { f.group->SetEnabled(false); }},
        Change{"LengthenAFittedText", [](UiRefreshTest& f) { f.fittedText->SetText("a much longer caption"); }},
        Change{"EnlargeAListedText", [](UiRefreshTest& f) { f.labels[0]->SetFontSize(120); }},
        Change{"ReorderRows", [](UiRefreshTest& f) { f.rows[3]->transform()->SetAsFirstSibling(); }},
        Change{"MoveAWidgetToTheOtherCanvas", [](UiRefreshTest& f) { f.rows[0]->transform()->SetParent(f.badge->transform(), false); }},
        Change{"AddAWidget", [](UiRefreshTest& f) { f.MakeImage("New", f.panel, {-200, -200}, {100, 100}); }},
        Change{"CopyARow", [](UiRefreshTest& f) { Instantiate(*f.rows[0], f.rows[0]->transform()->parent()); }},
        Change{"DestroyARow", [](UiRefreshTest& f) { Destroy(f.rows[2]); }},
        Change{"DestroyAGraphic", [](UiRefreshTest& f) { Destroy(f.rows[3]->GetComponent<Image>()); }},
        Change{"AddAMask", [](UiRefreshTest& f) { f.panel->AddComponent<RectMask2D>(); }},
        Change{"ScrollTheMaskedStrip", [](UiRefreshTest& f) { f.stripContent->SetAnchoredPosition({-250, 10}); }},
        Change{"MoveAWidgetOfTheInnerCanvas", [](UiRefreshTest& f) { f.innerBadge->transform()->SetLocalPosition({-100, 200, 0}); }},
        Change{"ResizeAWidgetOfTheInnerCanvas", [](UiRefreshTest& f) { f.innerBadge->GetComponent<RectTransform>()->SetSizeDelta({300, 40}); }},
        Change{"RaiseTheTopCanvasBelow", [](UiRefreshTest& f) { f.topCanvas->SetSortingOrder(-5); }},
        Change{"SwitchTheTopCanvasOff", [](UiRefreshTest& f) { f.topCanvas->SetEnabled(false); }},
        Change{"ResizeTheScreen", [](UiRefreshTest& f) { f.UseScreen(720, 1600); }},
        Change{"MoveTheCamera", [](UiRefreshTest& f) { f.camera->SetPosition({1, 0.5f, 2}); }},
        Change{"MoveTheCaptionsCarrier", [](UiRefreshTest& f) { f.carrier->transform()->SetPosition({-2, 0, 8}); }}),
    ChangeName);

TEST_F(UiRefreshTest, AStillScreenLaysNothingOutAndAChangeLaysOutOnlyItsCanvas) {
  uint64_t before = ui().canvasLayouts();
  for (int i = 0; i < 5; ++i) {
    MouseMove({100.0f * static_cast<float>(i), 500});
    Step();
  }
  EXPECT_EQ(ui().canvasLayouts(), before);

  badge->transform()->SetLocalPosition({0, 0, 0});
  Step();
  // The top canvas, once, and once more to see that its layout settled; the others not at all.
  EXPECT_LE(ui().canvasLayouts() - before, 2u);
  EXPECT_GE(ui().canvasLayouts() - before, 1u);
}

// A button looks disabled while a canvas group above it forbids interaction, whatever changes
// the groups above it: a group switched, made interactable, the button moved out from under it.
TEST_F(UiRefreshTest, ButtonsFollowTheGroupsAboveThem) {
  Button* button = MakeButton("Go", panel, {0, -250}, {200, 80});
  GameObject* elsewhere = MakeCanvas("Elsewhere");
  Step();
  struct Case {
    const char* what;
    std::function<void()> apply;
    bool interactable;
  };
  std::vector<Case> cases = {
      {"group forbids", [&] { group->SetInteractable(false); }, false},
      {"group allows", [&] { group->SetInteractable(true); }, true},
      {"forbids again", [&] { group->SetInteractable(false); }, false},
      {"group switched off", [&] { group->SetEnabled(false); }, true},
      {"group switched on", [&] { group->SetEnabled(true); }, false},
      {"button moved out", [&] { button->transform()->SetParent(elsewhere->transform(), false); }, true},
      {"button moved back", [&] { button->transform()->SetParent(panel->transform(), false); }, false},
      {"second group above", [&] {
         group->SetInteractable(true);
         panel->transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->SetInteractable(false);
       }, false},
  };
  for (const Case& c : cases) {
    c.apply();
    Step();
    EXPECT_EQ(button->IsInteractable(), c.interactable) << c.what;
  }
}

}  // namespace
}  // namespace sr
