// The hidden developer menu: its corner zones, the reveal sequence and its reset, and what its
// buttons do once revealed.
#include "DevMenuFixture.h"

#include "framework/Profile.h"
#include "platform/EventSystem.h"
#include "run/Gameplay.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

using test::DevMenuTest;

TEST(CheatTapZones, CornersAreStrictBandsOfTheScreenInInterfaceUnits) {
  struct Case {
    Vec2 screen;
    Vec2 tap;
    TapZone zone;
  } cases[] = {
      {{1080, 1920}, {99.9f, 50}, TapZone::BottomLeft},  {{1080, 1920}, {100, 50}, TapZone::None},
      {{1080, 1920}, {980.1f, 99}, TapZone::BottomRight}, {{1080, 1920}, {980, 99}, TapZone::None},
      {{1080, 1920}, {50, 100}, TapZone::None},           {{1080, 1920}, {50, 1820.5f}, TapZone::TopLeft},
      {{1080, 1920}, {50, 1820}, TapZone::None},          {{1080, 1920}, {1000, 1900}, TapZone::TopRight},
      {{1080, 1920}, {540, 1900}, TapZone::None},         {{1080, 1920}, {540, 960}, TapZone::None},
      // Half the pixels: the left band is x < 50 actual pixels, the top band y > 910.
      {{540, 960}, {49.9f, 10}, TapZone::BottomLeft},    {{540, 960}, {50, 10}, TapZone::None},
      {{540, 960}, {20, 910.5f}, TapZone::TopLeft},      {{540, 960}, {20, 910}, TapZone::None},
      // A tall phone: the top band is the top 50 pixels, not everything above 910.
      {{540, 1170}, {20, 1120.5f}, TapZone::TopLeft},    {{540, 1170}, {20, 1100}, TapZone::None},
      // A 3:4 tablet (the interface is 1440 × 1920 units there): the top corners are reachable
      // and the right band is the right 50 pixels.
      {{720, 960}, {20, 955}, TapZone::TopLeft},         {{720, 960}, {700, 955}, TapZone::TopRight},
      {{720, 960}, {650, 10}, TapZone::None},            {{720, 960}, {670.5f, 10}, TapZone::BottomRight},
      {{0, 0}, {10, 10}, TapZone::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZoneOf(c.tap, c.screen), c.zone)
        << c.screen.x << "x" << c.screen.y << ": " << c.tap.x << ", " << c.tap.y;
}

TEST(CheatTapZones, TheSequenceSettingIsTenCornerTapsInFourRuns) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"TL TL TR TR TR BR BR BL BL BL", true},
      {"TL,TL,TL,TL,TL,TL,TL,BR,TR,BL", true},
      {"TL TL TR TR TR BR BR BL BL", false},     // nine taps
      {"TL TL TR TR TR BR BR BL BL BL BL", false},  // eleven
      {"TL TR TL TR TL TR TL TR TL TR", false},  // ten runs
      {"TL TL TL TL TL TR TR TR TR TR", false},  // two runs
      {"TL TL TR TR TR XX BR BL BL BL", false},
      {"TLTL TR TR TR BR BR BL BL BL", false},
      {"", false},
  };
  for (const Case& c : cases) {
    RevealSequence sequence{};
    EXPECT_EQ(ParseRevealSequence(c.text, sequence), c.valid) << c.text;
  }
}

TEST_F(DevMenuTest, StartsHiddenWithBothListsClosedAndTakesNoPresses) {
  EXPECT_FALSE(menu->revealed());
  EXPECT_FALSE(menu->levelSelector->gameObject()->activeSelf());
  EXPECT_FALSE(menu->experimentSelector->gameObject()->activeSelf());
  // Where the restart button would be, a press reaches nothing of the hidden menu.
  Vec2 restart = RectTransform::Ensure(menu->restartButton->gameObject())->WorldBounds().center();
  Click(restart);
  EXPECT_FALSE(GameplayReloaded());
}

TEST_F(DevMenuTest, TheTenTapSequenceRevealsTheMenuForGood) {
  TapSequence(kRevealTaps - 1);
  EXPECT_EQ(menu->counter(), 9);
  EXPECT_FALSE(menu->revealed());
  EXPECT_FALSE(Gameplay::developerButtonsRevealed());
  Click(CornerPoint(CheatMenu::Sequence()[kRevealTaps - 1]));
  EXPECT_TRUE(menu->revealed());
  EXPECT_TRUE(Gameplay::developerButtonsRevealed()) << "the run's WIN and LOSE buttons show from now on";
  EXPECT_EQ(menu->counter(), 10);
  // Taps anywhere afterwards change nothing.
  Click(kCentre);
  Click(CornerPoint(CheatMenu::Sequence()[0]));
  EXPECT_TRUE(menu->revealed());
  EXPECT_EQ(menu->counter(), 10);
}

TEST_F(DevMenuTest, AWrongTapStartsTheCountOver) {
  // Nine right taps, then one in the middle of the screen.
  TapSequence(kRevealTaps - 1);
  Click(kCentre);
  EXPECT_EQ(menu->counter(), 0);
  EXPECT_FALSE(menu->revealed());

  // A tap in the first corner out of turn resets too, and does not count as a new first tap.
  size_t firstRun = 1;
  while (CheatMenu::Sequence()[firstRun] == CheatMenu::Sequence()[0]) ++firstRun;
  TapSequence(firstRun);
  EXPECT_EQ(menu->counter(), static_cast<int32_t>(firstRun));
  Click(CornerPoint(CheatMenu::Sequence()[0]));
  EXPECT_EQ(menu->counter(), 0);

  // From nothing, the whole sequence still works.
  TapSequence(kRevealTaps);
  EXPECT_TRUE(menu->revealed());
}

TEST_F(DevMenuTest, TheSequenceWorksOnAHalfSizeScreen) {
  UseScreen(540, 960);
  Step();
  for (size_t i = 0; i < kRevealTaps; ++i) Click(CornerPoint(CheatMenu::Sequence()[i]) * 0.5f);
  EXPECT_TRUE(menu->revealed());
}

TEST_F(DevMenuTest, LevelButtonsSetTheCounterAndReloadTheGameplayScreen) {
  struct Case {
    const char* button;
    int32_t levelBefore, levelAfter;
  } cases[] = {
      {"restart", 4, 4}, {"prev", 4, 3}, {"prev", 1, 1}, {"next", 4, 5},
  };
  Reveal();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " at level " + std::to_string(c.levelBefore));
    Profile::SetLevel(c.levelBefore);
    Button* button = std::string(c.button) == "restart" ? menu->restartButton.get()
                     : std::string(c.button) == "prev"  ? menu->prevButton.get()
                                                        : menu->nextButton.get();
    Tap(button);
    EXPECT_EQ(Profile::Level(), c.levelAfter);
    EXPECT_TRUE(GameplayReloaded());
  }
}

TEST_F(DevMenuTest, TheListButtonsToggleTheirLists) {
  Reveal();
  GameObject* levels = menu->levelSelector->gameObject();
  GameObject* experiments = menu->experimentSelector->gameObject();
  Tap(menu->levelButton.get());
  EXPECT_TRUE(levels->activeSelf());
  Tap(menu->experimentButton.get());
  EXPECT_TRUE(experiments->activeSelf());
  Tap(menu->levelButton.get());
  EXPECT_FALSE(levels->activeSelf());
  Tap(menu->experimentButton.get());
  EXPECT_FALSE(experiments->activeSelf());
  EXPECT_FALSE(GameplayReloaded());
}

}  // namespace
}  // namespace sr
