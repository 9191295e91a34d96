/*
 * Boots the game to a placed level, then opens screens, clicks buttons and waits for reloads by
 * stepping frames until a condition holds or a step limit runs out. LevelReady decides both at
 * boot and after a reload whether the gameplay screen can be used. SetUp has to succeed first, as
 * the other helpers act on the world it booted.
 */
#include "ScreenFixture.h"

#include "ScreenTapper.h"

#include "framework/SceneManager.h"
#include "platform/AdService.h"
#include "platform/Button.h"
#include "platform/Layouts.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"

namespace sr::test {
namespace {

bool LevelReady() {
  Gameplay* g = Gameplay::Instance();
  return g && g->Level() && g->playerController && g->state() == Gameplay::State::Init;
}

}  // namespace

void ScreenTest::SetUp() {
  AdService::settings().adSeconds = 0.3f;
  world().layouts().LoadNow("GameManager");
  for (int i = 0; i < 900 && !LevelReady(); ++i) Step();
  ASSERT_TRUE(LevelReady());
  StepSeconds(1.1f);  // the boot bar and the loading shield are gone
}

SceneBase* ScreenTest::Open(SceneID id) {
  SceneManager::OpenScene(id);
  for (int i = 0; i < 120 && !(IsOpen(id) && SceneManager::IsIdle()); ++i) Step();
  Step();  // Start has run
  // Checked again because the loop also ends when its 120 steps run out.
  return IsOpen(id) ? SceneManager::GetScene(id) : nullptr;
}

bool ScreenTest::IsOpen(SceneID id) {
  SceneBase* s = SceneManager::GetScene(id);
  return s && s->gameObject()->activeInHierarchy();
}

void ScreenTest::Tap(Button* button) {
  std::optional<Vec2> at = ScreenTapper::TapPoint(button);
  ASSERT_TRUE(at) << "the button cannot be tapped";
  // Press and release fall in separate steps, so the game sees each in a frame of its own.
  MouseDown(*at);
  Step();
  MouseUp(*at);
  Step();
}

bool ScreenTest::WaitForReload(Gameplay* before, int frames) {
  // Turns false when the old screen is destroyed, so the wait does not depend on comparing
  // addresses.
  Ref<Gameplay> old(before);
  for (int i = 0; i < frames; ++i) {
    if (!old && LevelReady() && SceneManager::IsIdle()) return true;  // and the screens it replaced are gone
    Step();
  }
  return false;
}

}  // namespace sr::test
