// The home overlay: the screen over the gameplay screen for the whole life of one level.
//
// Before the run it is the between-run shop (HomeShop) and the gun collection (HomeCards). While
// running it shows the level progress bar. At a merge-battle finish it shows the fight button and
// the buy-gun button (HomeGunPurchase). The overlay owns the three parts; their authored fields
// keep their names in the layout, as fields of HomeUI.
//
// The screen manager creates a fresh instance for every level and destroys it on close, so every
// field starts from its authored value at each level.
#pragma once

#include "framework/SceneBase.h"
#include "platform/Assets.h"
#include "run/DataConfig.h"
#include "run/RunScreens.h"
#include "screens/HomeCards.h"
#include "screens/HomeGunPurchase.h"
#include "screens/HomeShop.h"

namespace sr {

class Image;
class Text;

class HomeUI final : public Scene, public HomeOverlay {
  SR_COMPONENT(HomeUI)

  // ---- Fields ----
  AssetRef<DataConfigSO> dataConfigSO;
  Ref<Text> lvTxtNew, LvTxtOld;  // ends of the progress bar
  Ref<Image> processBar;         // level progress (fill amount)
  Ref<GameObject> progress;      // the bar with its two level numbers; hidden in the merge battle,
                                 // where it would cover the far arena
  HomeShop shop;                 // upgrades and x2 start, before the run
  HomeGunPurchase gunPurchase;   // fight and buy-gun buttons at a merge-battle finish
  HomeCards cards;               // gun collection and new-gun popup

  // ---- Class-wide ----
  static HomeUI* Instance();  // the live home overlay, or null

  // The tuning record: the configured asset's, else the gameplay screen's.
  const sr::DataConfig& dataConfig() const;

  // ---- Called by the run (HomeOverlay) ----
  void SetProgressBar(float percent) override;  // fill of processBar (clamped by the image)
  void CloseUpdate() override { shop.CloseUpdate(); }
  void HideBuyGunBtt() override { gunPurchase.HideBuyGunBtt(); }
  void EndTween() override { gunPurchase.EndTween(); }
  void SetMoneyBuyGun() override { gunPurchase.SetMoneyBuyGun(*this); }
  // Hides the progress bar, shows FightButton, then the buy-gun button (ShowBuyGunButton).
  void ShowFightButton() override;

  // ---- Bound to the layout's controls ----
  void OnFirerateUpgrade() { shop.OnFirerateUpgrade(*this); }
  void OnDmgUpgrate() { shop.OnDmgUpgrate(*this); }
  void OnClickBigger() { shop.OnClickBigger(*this); }
  void OnClickBuyGun() { gunPurchase.OnClickBuyGun(*this); }
  void Fight() { gunPurchase.Fight(*this); }
  void OpenCollection() { cards.OpenCollection(); }
  void CloseCollection() { cards.CloseCollection(); }
  void ShowBuyGunButton() { gunPurchase.ShowBuyGunButton(*this); }
  void ShowPopUpNewGun(int32_t max) { cards.ShowPopUpNewGun(max); }

  // Recomputes the gun price and shows it (also called by the coin overlay).
  void CheckBuyGun() { gunPurchase.CheckBuyGun(*this); }
  // The coin overlay's refresh during the finish: `owned` coins become the gun budget
  // (amountMoney) and the price is shown again. Nothing without an open home overlay.
  static void OnFinishBudget(int32_t owned);
  // Recomputes both upgrade prices and shows the video badges and arrows for them.
  void CheckUpdateButton() { shop.CheckUpdateButton(*this); }

  // ---- Engine callbacks ----
  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace sr
