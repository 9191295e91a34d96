// Pointer presses, clicks and drags reaching the right widget: the top-most one, the nearest
// handler up the hierarchy, never a 3D object behind the interface.
#include "UiTestKit.h"

#include "platform/ScrollRect.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sr {
namespace {

using test::UiPointerLog;
using test::UiTest;
using V = std::vector<std::string>;

class UiEventRoutingTest : public UiTest {
 protected:
  // Counts the clicks of a button.
  int* CountClicks(Button* b) {
    auto* count = new int(0);
    counters_.emplace_back(count);
    b->onClick.AddListener([count] { ++*count; });
    return count;
  }
  std::vector<std::unique_ptr<int>> counters_;
};

TEST_F(UiEventRoutingTest, PressGoesToTheTopMostOfTwoOverlappingButtonsNotTheWorldBehind) {
  // A 3D object with pointer handlers, outside any canvas, right behind the buttons.
  GameObject* crate = GameObject::Create("Crate");
  auto* crateLog = crate->AddComponent<UiPointerLog>();
  GameObject* canvas = MakeCanvas();
  Button* below = MakeButton("Below", canvas, {0, 0}, {300, 300});
  Button* above = MakeButton("Above", canvas, {100, 0}, {300, 300});  // later sibling: drawn on top
  int* belowClicks = CountClicks(below);
  int* aboveClicks = CountClicks(above);
  Step();

  Click(kCentre + Vec2(50, 0));  // inside both
  EXPECT_EQ(*aboveClicks, 1);
  EXPECT_EQ(*belowClicks, 0);
  Click(kCentre + Vec2(-100, 0));  // only the lower one
  EXPECT_EQ(*belowClicks, 1);
  EXPECT_EQ(*aboveClicks, 1);
  EXPECT_TRUE(crateLog->events.empty());
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(-1));
}

TEST_F(UiEventRoutingTest, OnlyAnInteractableButtonClicksButEveryButtonTakesThePress) {
  struct Case {
    const char* name;
    bool interactable, groupInteractable;
    int clicks;
  } cases[] = {
      {"interactable", true, true, 1},
      {"not interactable", false, true, 0},
      {"in a group that is not interactable", true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWorld();
    UseScreen(1080, 1920);
    GameObject* canvas = MakeCanvas();
    Button* behind = MakeButton("Behind", canvas, {0, 0}, {400, 400});
    GameObject* panel = GameObject::Create("Panel", canvas->transform());
    panel->AddComponent<CanvasGroup>()->SetInteractable(c.groupInteractable);
    Button* button = MakeButton("Button", panel, {0, 0}, {200, 200});
    button->SetInteractable(c.interactable);
    int* clicks = CountClicks(button);
    int* behindClicks = CountClicks(behind);
    Step();
    Click(kCentre);
    EXPECT_EQ(*clicks, c.clicks);
    EXPECT_EQ(*behindClicks, 0) << "the press fell through to the button behind";
  }
}

TEST_F(UiEventRoutingTest, DisabledLookTintsTheTargetImageWithoutTouchingItsColour) {
  GameObject* canvas = MakeCanvas();
  Button* button = MakeButton("Buy", canvas, {0, 0}, {200, 100});
  Image* image = button->GetComponent<Image>();
  image->SetColor({1, 0.5f, 0, 1});
  button->SetInteractable(false);
  Step(30);
  EXPECT_EQ(image->stateTint(), button->colors().disabledColor);
  EXPECT_EQ(image->color(), Color(1, 0.5f, 0, 1));
  button->SetInteractable(true);
  Step(30);
  EXPECT_EQ(image->stateTint(), Color::White());

  // Pressed look while held.
  MouseMove(kCentre);
  MouseDown(kCentre);
  Step();
  EXPECT_EQ(image->stateTint(), button->colors().pressedColor);
  MouseUp(kCentre);
  Step(30);
  EXPECT_EQ(image->stateTint(), Color::White());
}

TEST_F(UiEventRoutingTest, ASettledButtonStillPutsItsTintBackOnItsTargetGraphic) {
  // A button that has finished fading keeps giving its graphic its tint each frame: whatever else
  // tinted the graphic in between is overwritten, as it would be while fading.
  struct Case {
    const char* name;
    bool secondButton;  // a second button, updated later, tints the same image
  } cases[] = {{"code tinted the image", false}, {"the other button on the image faded to its own tint", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWorld();
    UseScreen(1080, 1920);
    GameObject* canvas = MakeCanvas();
    Button* first = MakeButton("First", canvas, {0, 0}, {200, 100});
    Image* image = first->GetComponent<Image>();
    Button* second = MakeButton("Second", canvas, {0, 300}, {200, 100});
    second->SetTargetGraphic(image);
    Step(30);
    ASSERT_EQ(image->stateTint(), Color::White());
    if (c.secondButton) first->SetInteractable(false);
    else image->SetStateTint({1, 0, 0, 1});
    Step(30);
    EXPECT_EQ(image->stateTint(), Color::White()) << "the later button's tint is what the image shows";
  }
}

TEST_F(UiEventRoutingTest, DragIsDeliveredAsBeginDragEndWithFrameDeltas) {
  GameObject* canvas = MakeCanvas();
  Image* field = MakeImage("Field", canvas, {0, 0}, {1080, 1920});
  auto* log = field->gameObject()->AddComponent<UiPointerLog>();
  Step();

  Drag(kCentre, kCentre + Vec2(100, 0), 5);  // 20 pixels a frame; the threshold (10) is crossed at once
  // Released over the object that took the press and the drag: it clicks too.
  EXPECT_EQ(log->Names(), (V{"Field.Down", "Field.BeginDrag", "Field.Drag", "Field.Drag", "Field.Drag", "Field.Drag",
                             "Field.Drag", "Field.Up", "Field.Click", "Field.EndDrag"}));
  Vec2 total(0);
  for (const auto& e : log->events) {
    if (e.what != "Field.Drag") continue;
    EXPECT_NEAR(e.delta.x, 20, 1e-3f);
    EXPECT_EQ(e.pointerId, -1);
    total += e.delta;
  }
  EXPECT_NEAR(total.x, 100, 1e-3f);
}

TEST_F(UiEventRoutingTest, SmallMovesBelowTheThresholdStayAClick) {
  GameObject* canvas = MakeCanvas();
  Image* field = MakeImage("Field", canvas, {0, 0}, {400, 400});
  auto* log = field->gameObject()->AddComponent<UiPointerLog>();
  Step();
  Drag(kCentre, kCentre + Vec2(6, 0), 3);
  EXPECT_EQ(log->Names(), (V{"Field.Down", "Field.Up", "Field.Click"}));
}

TEST_F(UiEventRoutingTest, ReleasingAwayFromThePressedWidgetSendsUpButNoClick) {
  GameObject* canvas = MakeCanvas();
  Image* pad = MakeImage("Pad", canvas, {0, 0}, {200, 200});
  auto* log = pad->gameObject()->AddComponent<UiPointerLog>();
  Step();
  MouseMove(kCentre);
  MouseDown(kCentre);
  Step();
  MouseUp(kCentre + Vec2(400, 0));
  Step();
  // The pad handles drags too, so the move became a drag that ended away from it.
  EXPECT_EQ(log->Names(), (V{"Pad.Down", "Pad.BeginDrag", "Pad.Drag", "Pad.Up", "Pad.EndDrag"}));
}

// Handles presses and clicks only.
class ClickOnly : public Behaviour {
  SR_COMPONENT(ClickOnly)
  std::vector<std::string> events;
  void OnPointerClick(PointerEventData&) override { events.push_back(name() + ".Click"); }
};

TEST_F(UiEventRoutingTest, EventsBubbleToTheNearestHandlerOnly) {
  GameObject* canvas = MakeCanvas();
  auto* canvasClicks = canvas->AddComponent<ClickOnly>();  // far up: hears nothing handled below
  Image* row = MakeImage("Row", canvas, {0, 300}, {600, 120});
  auto* rowClicks = row->gameObject()->AddComponent<ClickOnly>();
  MakeImage("Icon", row->gameObject(), {-200, 0}, {80, 80});  // no handlers of its own
  Image* panel = MakeImage("Panel", canvas, {0, -300}, {600, 300});
  auto* panelLog = panel->gameObject()->AddComponent<UiPointerLog>();
  MakeImage("Label", panel->gameObject(), {0, 0}, {200, 80});
  Step();

  Click(kCentre + Vec2(-200, 300));
  EXPECT_EQ(rowClicks->events, (V{"Row.Click"}));
  EXPECT_TRUE(canvasClicks->events.empty());
  Click(kCentre + Vec2(0, -300));
  EXPECT_EQ(panelLog->Names(), (V{"Panel.Down", "Panel.Up", "Panel.Click"}));
}

// A press handler above a clickable row takes the press, so the row does not click: the click
// belongs to whoever took the press.
TEST_F(UiEventRoutingTest, APressHandlerAboveAClickableRowTakesTheClickAway) {
  GameObject* canvas = MakeCanvas();
  Image* list = MakeImage("List", canvas, {0, 0}, {600, 600});
  auto* listLog = list->gameObject()->AddComponent<UiPointerLog>();
  Image* row = MakeImage("Row", list->gameObject(), {0, 0}, {600, 120});
  auto* rowClicks = row->gameObject()->AddComponent<ClickOnly>();
  Step();
  Click(kCentre);
  EXPECT_TRUE(rowClicks->events.empty());
  EXPECT_EQ(listLog->Names(), (V{"List.Down", "List.Up"}));
}

TEST_F(UiEventRoutingTest, ADragStartingOnAButtonScrollsTheListAndCancelsTheClick) {
  GameObject* canvas = MakeCanvas();
  Image* view = MakeImage("View", canvas, {0, 0}, {600, 600});
  view->gameObject()->AddComponent<RectMask2D>();
  RectTransform* content = MakeRect("Content", view->gameObject(), {0, 0}, {600, 1200});
  auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;
  Button* row = MakeButton("Row", content->gameObject(), {0, 0}, {500, 100});
  int* clicks = CountClicks(row);
  Step();

  Drag(kCentre, kCentre + Vec2(0, 150), 5);
  EXPECT_EQ(*clicks, 0);
  EXPECT_GT(content->anchoredPosition().y, 100);
  EXPECT_FALSE(row->isPressed());
  Step(120);
  Rect rowBounds = row->GetComponent<RectTransform>()->WorldBounds();
  Click({rowBounds.center().x, std::min(rowBounds.center().y, 1260.0f - 20)});  // inside the view
  EXPECT_EQ(*clicks, 1);
}

TEST_F(UiEventRoutingTest, PointerOverAnElementFollowsWhatTakesPresses) {
  struct Case {
    const char* name;
    Vec2 point;
    bool over;
  } cases[] = {
      {"over the button", {0, 300}, true},
      {"over an image that lets presses through", {0, 0}, false},
      {"over a group that does not block", {0, -300}, false},
      {"over a row clipped away by its mask", {0, -620}, false},
      {"over a hidden panel", {300, 600}, false},
      {"over nothing", {400, -800}, false},
  };
  GameObject* canvas = MakeCanvas();
  MakeButton("Button", canvas, {0, 300}, {200, 100});
  MakeImage("Decoration", canvas, {0, 0}, {200, 100})->SetRaycastTarget(false);
  GameObject* ghost = GameObject::Create("Ghost", canvas->transform());
  ghost->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
  MakeImage("GhostImage", ghost, {0, -300}, {200, 100});
  Image* mask = MakeImage("Mask", canvas, {0, -500}, {200, 100});
  mask->SetRaycastTarget(false);
  mask->gameObject()->AddComponent<RectMask2D>();
  MakeImage("Row", mask->gameObject(), {0, -120}, {200, 100});
  MakeImage("Hidden", canvas, {300, 600}, {200, 200})->gameObject()->SetActive(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MouseMove(kCentre + c.point);
    Step();
    EXPECT_EQ(EventSystem::IsPointerOverGameObject(), c.over);
    EXPECT_EQ(EventSystem::RaycastTop(kCentre + c.point) != nullptr, c.over);
  }
}

TEST_F(UiEventRoutingTest, TouchesArePointersByFingerId) {
  GameObject* canvas = MakeCanvas();
  Image* left = MakeImage("Left", canvas, {-300, 0}, {300, 300});
  Image* right = MakeImage("Right", canvas, {300, 0}, {300, 300});
  auto* leftLog = left->gameObject()->AddComponent<UiPointerLog>();
  auto* rightLog = right->gameObject()->AddComponent<UiPointerLog>();
  Step();
  input().QueueTouch(3, TouchPhase::Began, kCentre + Vec2(-300, 0));
  input().QueueTouch(7, TouchPhase::Began, kCentre + Vec2(300, 0));
  Step();
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(3));
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(7));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(4));
  input().QueueTouch(3, TouchPhase::Ended, kCentre + Vec2(-300, 0));
  Step();
  ASSERT_EQ(leftLog->Names(), (V{"Left.Down", "Left.Up", "Left.Click"}));
  EXPECT_EQ(leftLog->events[0].pointerId, 3);
  EXPECT_EQ(rightLog->Names(), (V{"Right.Down"}));
  EXPECT_EQ(rightLog->events[0].pointerId, 7);

  // A tap that begins and ends within one frame still clicks.
  input().QueueTouch(5, TouchPhase::Began, kCentre + Vec2(-300, 0));
  input().QueueTouch(5, TouchPhase::Ended, kCentre + Vec2(-300, 0));
  Step();
  EXPECT_EQ(leftLog->Names().back(), "Left.Click");
}

TEST_F(UiEventRoutingTest, CanvasesStackBySortingOrderThenHierarchy) {
  struct Case {
    const char* name;
    int firstOrder, secondOrder;
    const char* top;
  } cases[] = {{"equal orders: the later canvas", 0, 0, "SecondImage"},
               {"higher order wins over hierarchy", 5, 0, "FirstImage"},
               {"lower order stays below", -1, 0, "SecondImage"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWorld();
    UseScreen(1080, 1920);
    GameObject* first = MakeCanvas("First", c.firstOrder);
    MakeImage("FirstImage", first, {0, 0}, {500, 500});
    GameObject* second = MakeCanvas("Second", c.secondOrder);
    MakeImage("SecondImage", second, {0, 0}, {500, 500});
    Step();
    GameObject* top = EventSystem::RaycastTop(kCentre);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->name(), c.top);
  }
}

TEST_F(UiEventRoutingTest, AListenerThatThrowsIsLoggedAndTheNextPressStillWorks) {
  GameObject* canvas = MakeCanvas();
  Button* button = MakeButton("Broken", canvas, {0, 0}, {200, 200});
  int calls = 0;
  button->onClick.AddListener([&] {
    ++calls;
    throw std::runtime_error("listener failed");
  });
  Step();
  Click(kCentre);
  Click(kCentre);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(logs.Contains("listener failed"));
  EXPECT_TRUE(logs.Contains("Broken"));
}

TEST_F(UiEventRoutingTest, WidgetsDeactivatedOrDestroyedMidPressGetNothingMore) {
  GameObject* canvas = MakeCanvas();
  Image* a = MakeImage("A", canvas, {0, 0}, {300, 300});
  auto* log = a->gameObject()->AddComponent<UiPointerLog>();
  Step();
  MouseMove(kCentre);
  MouseDown(kCentre);
  Step();
  a->gameObject()->SetActive(false);
  MouseUp(kCentre);
  Step();
  EXPECT_EQ(log->Names(), (V{"A.Down"}));

  a->gameObject()->SetActive(true);
  MouseDown(kCentre);
  Step();
  Destroy(a->gameObject());
  Step();
  MouseUp(kCentre);
  Step();  // nothing left to call: must not crash
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

}  // namespace
}  // namespace sr
