#include "screens/Types.h"

#include "platform/Component.h"
#include "platform/UiEvent.h"
#include "run/RunScreens.h"
#include "screens/GlobalUI.h"
#include "screens/GunCards.h"
#include "screens/HandEffect.h"
#include "screens/HomeUI.h"
#include "screens/LoadingUI.h"
#include "screens/LoseUI.h"
#include "screens/MoneyEffectCanvas.h"
#include "screens/PopUpNewGun.h"
#include "screens/SettingUI.h"
#include "screens/ToggleButton.h"
#include "screens/TutorialHints.h"
#include "screens/TutorialInit.h"
#include "screens/WinUI.h"

namespace sr {
namespace {

// The run reaches the coin overlay through RunScreens; this forwards to the open GlobalUI.
struct CoinOverlayLink final : CoinOverlay {
  void UpdateMoney(bool showEff) override {
    if (GlobalUI* coins = GlobalUI::Instance()) coins->UpdateMoney(showEff);
  }
};

CoinOverlay* OpenCoinOverlay() {
  static CoinOverlayLink link;
  return GlobalUI::Instance() ? &link : nullptr;
}

}  // namespace

void RegisterScreensTypes() {
  ComponentRegistry::Add<GlobalUI>();
  ComponentRegistry::Add<MoneyEffectCanvas>();
  ComponentRegistry::Add<HandEffect>();
  RunScreens::SetCoinOverlayFinder(&OpenCoinOverlay);

  ComponentRegistry::Add<HomeUI>();
  UiMethods::Add<HomeUI>("OnFirerateUpgrade", &HomeUI::OnFirerateUpgrade);
  UiMethods::Add<HomeUI>("OnDmgUpgrate", &HomeUI::OnDmgUpgrate);
  UiMethods::Add<HomeUI>("OnClickBigger", &HomeUI::OnClickBigger);
  UiMethods::Add<HomeUI>("OnClickBuyGun", &HomeUI::OnClickBuyGun);
  UiMethods::Add<HomeUI>("Fight", &HomeUI::Fight);
  UiMethods::Add<HomeUI>("OpenCollection", &HomeUI::OpenCollection);
  UiMethods::Add<HomeUI>("CloseCollection", &HomeUI::CloseCollection);
  UiMethods::Add<HomeUI>("ShowBuyGunButton", &HomeUI::ShowBuyGunButton);
  UiMethods::Add<HomeUI>("ShowPopUpNewGun", &HomeUI::ShowPopUpNewGun);
  RunScreens::SetHomeOverlayFinder([]() -> HomeOverlay* { return HomeUI::Instance(); });

  ComponentRegistry::Add<CardCollection>();
  ComponentRegistry::Add<PanelCollectionController>();
  ComponentRegistry::Add<CardProcess>();
  UiMethods::Add<CardProcess>("LoadCardProcess", &CardProcess::LoadCardProcess);
  ComponentRegistry::Add<NewCardController>();
  ComponentRegistry::Add<PopUpNewGun>();
  UiMethods::Add<PopUpNewGun>("Init", &PopUpNewGun::Init);
  UiMethods::Add<PopUpNewGun>("CLosePopup", &PopUpNewGun::CLosePopup);
  ComponentRegistry::Add<UnlockGiftCircle>();
  UiMethods::Add<UnlockGiftCircle>("ShowComplete", &UnlockGiftCircle::ShowComplete);
  UiMethods::Add<UnlockGiftCircle>("ShowNext", &UnlockGiftCircle::ShowNext);

  ComponentRegistry::Add<WinUI>();
  ComponentRegistry::Add<LoseUI>();
  ComponentRegistry::Add<ToggleButton>();
  ComponentRegistry::Add<SettingUI>();
  ComponentRegistry::Add<LoadingUI>();
  ComponentRegistry::Add<HandTut>();
  ComponentRegistry::Add<TutorialArrow>();
  ComponentRegistry::Add<TutorialController>();
  ComponentRegistry::Add<FirstBattleHints>();
  ComponentRegistry::Add<TutorialInit>();
  // Methods the layouts bind to interface events.
  UiMethods::Add<TutorialController>("ShowTut", &TutorialController::ShowTut);
  UiMethods::Add<HandTut>("Deactiv", &HandTut::Deactiv);
  UiMethods::Add<TutorialArrow>("Deactive", &TutorialArrow::Deactive);
}

}  // namespace sr
