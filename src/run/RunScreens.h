// The calls the run makes into the screens around it: the home overlay (upgrades, progress bar,
// fight button), the coin overlay and the result screens.
//
// Each call goes to the screen's Instance when that screen is open and is skipped when it is
// absent. Every such call of the run is kept here, so the screens' side is found in one place.
#pragma once

#include "framework/SceneNames.h"

namespace sr {

// What the run asks of the home overlay; the screens library's HomeUI implements it.
class HomeOverlay {
 public:
  virtual void CloseUpdate() = 0;                  // the run started: the shop closes
  virtual void SetProgressBar(float percent) = 0;  // fill of the level progress bar
  virtual void ShowFightButton() = 0;              // merge battle ready: fight and buy-gun buttons
  virtual void HideBuyGunBtt() = 0;
  virtual void EndTween() = 0;                     // stops the buy-gun pulse and hint
  virtual void SetMoneyBuyGun() = 0;               // carries the gun price to the next level

 protected:
  ~HomeOverlay() = default;
};

// What the run asks of the coin overlay (GlobalUI).
class CoinOverlay {
 public:
  virtual void UpdateMoney(bool showEff) = 0;

 protected:
  ~CoinOverlay() = default;
};

class RunScreens {
 public:
  // Opens the home overlay and the coin overlay over the gameplay screen.
  static void OpenOverlays();
  // The settings button: opens the settings popup.
  static void OpenSettings();
  // The run started: the home overlay closes its upgrade panel.
  static void OnPlay();
  // The progress bar of the home overlay, 0 at the start and 1 at the finish (not clamped).
  static void SetProgressBar(float percent);
  // The merge battle is ready: the home overlay shows its fight button.
  static void ShowFightButton();
  static void HideBuyGunButton();
  // The coin overlay shows profile coins + CoinsEarned - CoinsLost (with its effect).
  static void UpdateMoney(bool showEffect);
  static void EndHomeTween();
  // Keeps the raised gun price for the next level.
  static void SetMoneyBuyGun();
  // Closes the home overlay and opens the result screen (WinUI or LoseUI). Without that screen
  // in the build the gameplay screen reloads, so the next run still starts.
  static void ShowResult(SceneID resultScreen);
  // Starts the level of the profile's counter again from nothing, as a result screen does: every
  // tween stops, what is open over the run (result screens, overlays, popups) closes and the
  // gameplay screen reloads, which opens fresh overlays. For the developer's restarts.
  static void RestartLevel();
  // True when the stored layout of `id` exists.
  static bool HasScreen(SceneID id);

  // Where the live overlays are found (the finder returns null while the overlay is closed). The
  // screens library installs them when it registers its types; without a finder the calls to
  // that overlay are skipped, so the run also plays without its screens (run tests).
  using HomeFinder = HomeOverlay* (*)();
  using CoinFinder = CoinOverlay* (*)();
  static void SetHomeOverlayFinder(HomeFinder find);
  static void SetCoinOverlayFinder(CoinFinder find);
  static HomeOverlay* Home();   // the open home overlay, or null
  static CoinOverlay* Coins();  // the open coin overlay, or null

  RunScreens() = delete;
};

}  // namespace sr
