#include "run/RunScreens.h"

#include "framework/SceneManager.h"
#include "platform/Assets.h"
#include "platform/Tween.h"

#include <array>

namespace sr {
namespace {

// Plain function pointers, set once at start-up: no screen object is held here, each call asks
// the finder for the live overlay.
RunScreens::HomeFinder& HomeFinderSlot() {
  static RunScreens::HomeFinder find = nullptr;
  return find;
}
RunScreens::CoinFinder& CoinFinderSlot() {
  static RunScreens::CoinFinder find = nullptr;
  return find;
}

}  // namespace

// Opening a screen goes through the screen manager only when its layout exists, so a build
// without it logs nothing and the run goes on.

bool RunScreens::HasScreen(SceneID id) {
  const std::string& name = SceneNames::GetSceneName(id);
  return Resources::Cache().Locate("Layouts/" + name, std::array<const char*, 1>{".json"}).has_value();
}

void RunScreens::SetHomeOverlayFinder(HomeFinder find) { HomeFinderSlot() = find; }
void RunScreens::SetCoinOverlayFinder(CoinFinder find) { CoinFinderSlot() = find; }
HomeOverlay* RunScreens::Home() { return HomeFinderSlot() ? HomeFinderSlot()() : nullptr; }
CoinOverlay* RunScreens::Coins() { return CoinFinderSlot() ? CoinFinderSlot()() : nullptr; }

void RunScreens::OpenOverlays() {
  if (HasScreen(SceneID::HomeUI)) SceneManager::OpenScene(SceneID::HomeUI);
  if (HasScreen(SceneID::GlobalUI)) SceneManager::OpenScene(SceneID::GlobalUI);
}

void RunScreens::OpenSettings() {
  if (HasScreen(SceneID::SettingUI)) SceneManager::OpenPopup(SceneID::SettingUI);
}

void RunScreens::OnPlay() {
  if (HomeOverlay* home = Home()) home->CloseUpdate();
}

void RunScreens::SetProgressBar(float percent) {
  if (HomeOverlay* home = Home()) home->SetProgressBar(percent);
}

void RunScreens::ShowFightButton() {
  if (HomeOverlay* home = Home()) home->ShowFightButton();
}

void RunScreens::HideBuyGunButton() {
  if (HomeOverlay* home = Home()) home->HideBuyGunBtt();
}

void RunScreens::UpdateMoney(bool showEffect) {
  if (CoinOverlay* coins = Coins()) coins->UpdateMoney(showEffect);
}

void RunScreens::EndHomeTween() {
  if (HomeOverlay* home = Home()) home->EndTween();
}

void RunScreens::SetMoneyBuyGun() {
  if (HomeOverlay* home = Home()) home->SetMoneyBuyGun();
}

void RunScreens::RestartLevel() {
  Tweens::KillAll(false);
  SceneManager::ClosePopups();
  for (SceneID over : {SceneID::WinUI, SceneID::LoseUI, SceneID::HomeUI, SceneID::GlobalUI}) SceneManager::CloseScene(over);
  SceneManager::ReloadScene(SceneID::Gameplay);
}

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
