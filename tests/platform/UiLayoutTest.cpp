// Rectangles under their parents: anchors, pivots and sizes, the canvas's fit to the screen, and
// how a RectTransform and the Transform under it stay in step (tweens move the Transform).
#include "UiTestKit.h"

#include "platform/Layouts.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace sr {
namespace {

using test::UiTest;

void ExpectRect(const Rect& actual, const Rect& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f);
  EXPECT_NEAR(actual.y, expected.y, 1e-3f);
  EXPECT_NEAR(actual.width, expected.width, 1e-3f);
  EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

struct AnchorCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Rect expected;  // screen pixels
};

class UiLayoutTest : public UiTest {};

// The parent is a 400 × 200 panel centred on the screen: it spans x 340..740, y 860..1060.
TEST_F(UiLayoutTest, AnchorsPivotAndSizePlaceTheChildInsideItsParent) {
  const AnchorCase cases[] = {
      {"centred fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935, 100, 50}},
      {"offset from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -20}, {100, 50}, {520, 915, 100, 50}},
      {"top-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {80, 40}, {650, 1010, 80, 40}},
      {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {20, 20}, {345, 865, 20, 20}},
      {"fills the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {340, 860, 400, 200}},
      {"fills with a 10 inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {350, 870, 380, 180}},
      {"full width strip at the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {340, 1030, 400, 30}},
      {"right half, pivot off-centre", {0.5f, 0}, {1, 1}, {0.25f, 0.5f}, {0, 0}, {0, 0}, {540, 860, 200, 200}},
  };
  GameObject* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {400, 200});
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* go = GameObject::Create(c.name, panel->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin(c.anchorMin);
    rt->SetAnchorMax(c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetSizeDelta(c.sizeDelta);
    rt->SetAnchoredPosition(c.anchoredPosition);
    Step();
    ExpectRect(rt->WorldBounds(), c.expected);
    Destroy(go);
  }
}

TEST_F(UiLayoutTest, CanvasScalesTheReferenceWidthOrOnWideScreensTheReferenceHeightToTheScreen) {
  struct Case {
    int width, height;
    float scale, referenceHeight;
  } cases[] = {{1080, 1920, 1.0f, 1920}, {540, 960, 0.5f, 1920}, {720, 1600, 720.0f / 1080, 2400},
               // Wider than 9:16 (a tablet): the reference height fits, the width grows.
               {720, 960, 0.5f, 1920}, {1536, 2048, 2048.0f / 1920, 1920}};
  GameObject* canvas = MakeCanvas();
  // A 100 × 100 badge in the top-right corner.
  RectTransform* badge = MakeRect("Badge", canvas, {0, 0}, {100, 100});
  badge->SetAnchorsAndSize({1, 1}, {100, 100});
  badge->SetPivot({1, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    UseScreen(c.width, c.height);
    Step();
    auto* cv = canvas->GetComponent<Canvas>();
    EXPECT_FLOAT_EQ(cv->scaleFactor(), c.scale);
    EXPECT_NEAR(cv->rectTransform()->rect().height, c.referenceHeight, 1e-2f);
    float side = 100 * c.scale;
    ExpectRect(badge->WorldBounds(), {c.width - side, c.height - side, side, side});
  }
}

TEST_F(UiLayoutTest, ACanvasKeepsItsPlacementAndSaysSoWhenSomethingMovesIt) {
  GameObject* canvas = MakeCanvas("Popup");
  Step();
  canvas->transform()->SetLocalScale({0.2f, 0.2f, 1});  // a popping tween on the wrong object
  Step();
  EXPECT_EQ(canvas->transform()->lossyScale(), Vec3(1));
  EXPECT_EQ(logs.warnings().size(), 1u);
  EXPECT_TRUE(logs.Contains("Popup"));
  canvas->transform()->SetLocalScale({0.5f, 0.5f, 1});
  Step();
  EXPECT_EQ(logs.warnings().size(), 1u) << "once is enough";
}

TEST_F(UiLayoutTest, MovingTheTransformMovesTheAnchoredPosition) {
  GameObject* canvas = MakeCanvas();
  RectTransform* arrow = MakeRect("Arrow", canvas, {0, 300}, {50, 50});
  Step();
  // What a tween of the local X does.
  arrow->transform()->SetLocalPosition({-200, 300, 0});
  Step();
  EXPECT_EQ(arrow->anchoredPosition(), Vec2(-200, 300));
  ExpectRect(arrow->WorldBounds(), {540 - 200 - 25, 960 + 300 - 25, 50, 50});

  arrow->SetAnchoredPosition({100, 0});
  EXPECT_EQ(arrow->transform()->localPosition(), Vec3(100, 0, 0));
}

TEST_F(UiLayoutTest, ScaleAndRotationApplyAboutThePivot) {
  GameObject* canvas = MakeCanvas();
  RectTransform* button = MakeRect("Button", canvas, {0, 0}, {100, 40});
  button->SetPivot({0, 0});
  Step();
  // A pulse: twice the size, the bottom-left corner (the pivot) stays put.
  button->transform()->SetLocalScale({2, 2, 1});
  ExpectRect(button->WorldBounds(), {540, 960, 200, 80});
  // A quarter turn about the pivot: the rectangle now extends to the left.
  button->transform()->SetLocalScale({1, 1, 1});
  button->transform()->SetLocalEulerAngles({0, 0, 90});
  ExpectRect(button->WorldBounds(), {500, 960, 40, 100});
  EXPECT_TRUE(button->ContainsWorldPoint({520, 1000}));
  EXPECT_FALSE(button->ContainsWorldPoint({560, 980}));
}

TEST_F(UiLayoutTest, ResizingAParentTakesStretchedChildrenAlong) {
  GameObject* canvas = MakeCanvas();
  RectTransform* bar = MakeRect("ProgressBg", canvas, {0, 0}, {600, 40});
  RectTransform* fill = MakeRect("Fill", bar->gameObject(), {0, 0}, {0, 0});
  fill->StretchToParent();
  RectTransform* cap = MakeRect("Cap", bar->gameObject(), {0, 0}, {20, 20});
  cap->SetAnchorsAndSize({1, 0.5f}, {20, 20});
  Step();
  ExpectRect(fill->WorldBounds(), {240, 940, 600, 40});

  bar->SetSizeDelta({300, 40});  // what a loading bar's width tween does to its background
  ExpectRect(fill->WorldBounds(), {390, 940, 300, 40});
  ExpectRect(cap->WorldBounds(), {680, 950, 20, 20});
}

TEST_F(UiLayoutTest, OffsetsAndSizeWithCurrentAnchorsEditTheEdges) {
  GameObject* canvas = MakeCanvas();
  RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {400, 200});
  RectTransform* rt = MakeRect("Inner", panel->gameObject(), {0, 0}, {0, 0});
  rt->StretchToParent();
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  Step();
  ExpectRect(rt->WorldBounds(), {350, 880, 360, 140});
  EXPECT_EQ(rt->offsetMin(), Vec2(10, 20));
  EXPECT_EQ(rt->offsetMax(), Vec2(-30, -40));

  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
  EXPECT_NEAR(rt->rect().width, 100, 1e-3f);
  EXPECT_NEAR(rt->rect().height, 140, 1e-3f);
}

TEST_F(UiLayoutTest, PlainObjectsPassTheirParentsRectangleOn) {
  GameObject* canvas = MakeCanvas();
  GameObject* container = GameObject::Create("scenes", canvas->transform());
  RectTransform* screen = MakeRect("Screen", container, {0, 0}, {0, 0});
  screen->StretchToParent();
  Step();
  ExpectRect(screen->WorldBounds(), {0, 0, 1080, 1920});
}

TEST_F(UiLayoutTest, ACopyUnderAnotherParentKeepsItsAnchoredPosition) {
  GameObject* canvas = MakeCanvas();
  RectTransform* left = MakeRect("Left", canvas, {-300, 0}, {200, 200});
  RectTransform* right = MakeRect("Right", canvas, {300, 0}, {200, 200});
  RectTransform* card = MakeRect("Card", left->gameObject(), {0, 0}, {50, 50});
  card->SetAnchorsAndSize({0, 1}, {50, 50});
  card->SetAnchoredPosition({40, -40});
  Step();
  GameObject* copy = Instantiate(*card->gameObject(), right->transform());
  Step();
  auto* copied = copy->GetComponent<RectTransform>();
  EXPECT_EQ(copied->anchoredPosition(), Vec2(40, -40));
  ExpectRect(copied->WorldBounds(), {740 + 40 - 25, 1060 - 40 - 25, 50, 50});
}

TEST_F(UiLayoutTest, GraphicsAddTheirRectangleAndKeepTheirPlace) {
  GameObject* canvas = MakeCanvas();
  GameObject* go = GameObject::Create("Icon", canvas->transform());
  go->transform()->SetLocalPosition({120, 80, 0});
  go->AddComponent<Image>();
  Step();
  auto* rt = go->GetComponent<RectTransform>();
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(rt->anchoredPosition(), Vec2(120, 80));
  ExpectRect(rt->WorldBounds(), {540 + 120 - 50, 960 + 80 - 50, 100, 100});
}

// Moving a row leaves the rectangles below it in step with their parents, whatever changed
// under it since the last frame: a sync of the row's subtree right after the move moves nothing.
struct MoveCase {
  const char* name;
  // Builds the row's subtree on the canvas (with a change the frame after will not sync yet),
  // returns the row.
  std::function<RectTransform*(GameObject* canvas)> build;
  std::function<void(RectTransform* row)> change;  // made after a frame, before the move
  bool changeMarksNothing;  // the change leaves no interface mark (the row stays unmarked)
};

TEST_F(UiLayoutTest, MovingARowLeavesTheRectanglesBelowItInStep) {
  auto corner = [](RectTransform* rt) { rt->SetAnchorsAndSize({1, 1}, {10, 10}); };
  const MoveCase cases[] = {
      {"nothing changed",
       [&](GameObject* canvas) {
         RectTransform* row = MakeRect("Row", canvas, {0, 0}, {300, 100});
         corner(MakeRect("Child", row->gameObject(), {0, 0}, {10, 10}));
         return row;
       },
       [](RectTransform*) {}, true},
      {"a rectangle added below, not synced yet",
       [&](GameObject* canvas) {
         RectTransform* row = MakeRect("Row", canvas, {0, 0}, {300, 100});
         row->SetPivot({0, 0});
         return row;
       },
       [](RectTransform* row) { GameObject::Create("Late", row->transform())->AddComponent<RectTransform>(); }, false},
      {"a plain transform below moved while its placement was stale",
       [&](GameObject* canvas) {
         RectTransform* row = MakeRect("Row", canvas, {0, 0}, {300, 100});
         GameObject* plain = GameObject::Create("Plain", row->transform());
         corner(MakeRect("Inner", plain, {0, 0}, {10, 10}));
         return row;
       },
       [](RectTransform* row) { row->transform()->GetChild(0)->SetLocalPosition({30, 0, 0}); }, true},
      {"a stretched row whose plain parent was scaled while its placement was stale",
       [&](GameObject* canvas) {
         RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {600, 400});
         GameObject* holder = GameObject::Create("Holder", panel->transform());
         RectTransform* row = MakeRect("Row", holder, {0, 0}, {0, 0});
         row->StretchToParent();
         corner(MakeRect("Child", row->gameObject(), {0, 0}, {10, 10}));
         return row;
       },
       [](RectTransform* row) { row->transform()->parent()->SetLocalScale({2, 2, 1}); }, true},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* canvas = MakeCanvas();
    RectTransform* row = c.build(canvas);
    Step();
    c.change(row);
    ASSERT_EQ(row->transform()->interfaceChanged(), !c.changeMarksNothing);

    row->SetAnchoredPosition(row->anchoredPosition() + Vec2(1, 0));
    std::vector<Transform*> below;
    std::function<void(Transform*)> gather = [&](Transform* t) {
      for (Transform* child : t->children()) {
        below.push_back(child);
        gather(child);
      }
    };
    gather(row->transform());
    std::vector<Vec3> placed;
    for (Transform* t : below) placed.push_back(t->localPosition());
    row->SyncSubtree();
    for (size_t i = 0; i < below.size(); ++i) EXPECT_EQ(below[i]->localPosition(), placed[i]) << below[i]->name();
    DestroyImmediate(canvas);
  }
}

TEST_F(UiLayoutTest, LayoutFilesBuildCanvasesAndRectangles) {
  test::TempDir assets;
  assets.Write("Layouts/Hud.json", R"({ "objects": [
    { "name": "Hud", "components": [ { "type": "Canvas", "sortingOrder": 3 } ],
      "children": [
        { "name": "Coins", "components": [
            { "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1],
              "anchoredPosition": [-20, -20], "sizeDelta": [200, 80] },
            { "type": "Image", "color": "#FFCC00", "imageType": "Filled", "fillAmount": 0.5 } ] } ] } ] })");
  MakeWorld({assets.path().string()});
  UseScreen(1080, 1920);
  Layout* layout = world().layouts().LoadNow("Hud");
  ASSERT_NE(layout, nullptr) << (logs.errors().empty() ? "" : logs.errors()[0]);
  Step();
  GameObject* coins = layout->rootObjects()[0]->transform()->Find("Coins")->gameObject();
  EXPECT_EQ(layout->rootObjects()[0]->GetComponent<Canvas>()->sortingOrder(), 3);
  EXPECT_EQ(coins->GetComponent<Image>()->type(), Image::ImageType::Filled);
  EXPECT_FLOAT_EQ(coins->GetComponent<Image>()->fillAmount(), 0.5f);
  ExpectRect(coins->GetComponent<RectTransform>()->WorldBounds(), {1080 - 220, 1920 - 100, 200, 80});
}

}  // namespace
}  // namespace sr
