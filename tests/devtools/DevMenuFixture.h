// A small app for the developer-menu tests: the screen manager, the developer menu as the game
// ships it, an open gameplay screen (a bare Scene) and a level list of 300 levels, on a
// 1080 × 1920 screen (one reference unit = one pixel).
#pragma once

#include "platform/UiTestKit.h"

#include "devtools/CheatMenu.h"
#include "framework/SceneManager.h"
#include "platform/Layouts.h"

#include <gtest/gtest.h>

#include <string>

namespace sr::test {

class DevMenuTest : public UiTest {
 protected:
  void SetUp() override { Start(); }

  // Loads the test boot layout and opens the gameplay screen (again after a MakeWorld).
  void Start() {
    MakeWorld({std::string(SR_TEST_DATA_DIR) + "/devtools"});
    UseScreen(1080, 1920);
    ASSERT_NE(world().layouts().LoadNow("DevBoot"), nullptr);
    menu = FindObjectOfType<CheatMenu>(true);
    ASSERT_NE(menu, nullptr);
    SceneManager::OpenScene(SceneID::Gameplay);
    ASSERT_TRUE(RunUntilIdle());
    gameplay = SceneManager::GetScene(SceneID::Gameplay);
    ASSERT_NE(gameplay.get(), nullptr);
  }

  bool RunUntilIdle(int frames = 30) {
    for (int i = 0; i < frames; ++i) {
      if (SceneManager::IsIdle() && !world().layouts().isLoading()) return true;
      Step();
    }
    return false;
  }

  // True when the gameplay screen was replaced by a fresh copy since the last call.
  bool GameplayReloaded() {
    RunUntilIdle();
    SceneBase* now = SceneManager::GetScene(SceneID::Gameplay);
    bool reloaded = !gameplay && now != nullptr;
    gameplay = now;
    return reloaded;
  }

  // Taps the middle of a widget.
  void Tap(Component* widget) {
    ASSERT_NE(widget, nullptr);
    Click(RectTransform::Ensure(widget->gameObject())->WorldBounds().center());
  }

  // The middle of a corner zone on a 1080 × 1920 screen.
  static Vec2 CornerPoint(TapZone zone) {
    switch (zone) {
      case TapZone::BottomLeft: return {50, 50};
      case TapZone::BottomRight: return {1030, 50};
      case TapZone::TopLeft: return {50, 1870};
      case TapZone::TopRight: return {1030, 1870};
      case TapZone::None: break;
    }
    return kCentre;
  }

  void TapSequence(size_t taps) {
    for (size_t i = 0; i < taps; ++i) Click(CornerPoint(CheatMenu::Sequence()[i]));
  }

  void Reveal() {
    TapSequence(kRevealTaps);
    ASSERT_TRUE(menu->revealed());
  }

  CheatMenu* menu = nullptr;
  Ref<SceneBase> gameplay;
};

}  // namespace sr::test
