#include "run/RunScreens.h"

#include "framework/SceneManager.h"
#include "platform/Assets.h"
#include "screens/GlobalUI.h"

#include <array>

namespace sr {

// The home overlay (HomeUI), the coin overlay (GlobalUI) and the result screens (WinUI, LoseUI)
// are not part of the build yet: the calls into their instances below have nothing to call.
// Opening a screen goes through the screen manager only when its layout exists, so a build
// without it logs nothing and the run goes on.

bool RunScreens::HasScreen(SceneID id) {
  const std::string& name = SceneNames::GetSceneName(id);
  return Resources::Cache().Locate("Layouts/" + name, std::array<const char*, 1>{".json"}).has_value();
}

void RunScreens::OpenOverlays() {
  if (HasScreen(SceneID::HomeUI)) SceneManager::OpenScene(SceneID::HomeUI);
  if (HasScreen(SceneID::GlobalUI)) SceneManager::OpenScene(SceneID::GlobalUI);
}

void RunScreens::OpenSettings() {
  if (HasScreen(SceneID::SettingUI)) SceneManager::OpenPopup(SceneID::SettingUI);
}

void RunScreens::OnPlay() {}
void RunScreens::SetProgressBar(float) {}
void RunScreens::ShowFightButton() {}
void RunScreens::HideBuyGunButton() {}
void RunScreens::UpdateMoney(bool showEffect) {
  if (GlobalUI* coins = GlobalUI::Instance()) coins->UpdateMoney(showEffect);
}
void RunScreens::EndHomeTween() {}
void RunScreens::SetMoneyBuyGun() {}

void RunScreens::ShowResult(SceneID resultScreen) {
  if (!HasScreen(resultScreen)) {
    // No result screen to credit the coins and start the next run: start it here.
    SceneManager::ReloadScene(SceneID::Gameplay);
    return;
  }
  if (HasScreen(SceneID::HomeUI)) SceneManager::CloseScene(SceneID::HomeUI);
  SceneManager::OpenScene(resultScreen);
}

}  // namespace sr
