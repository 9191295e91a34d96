/*
 * Runs gun buying at the finish: it sets a budget, prices the next gun and grants guns for coins
 * or for a video. ShowBuyGunButton must run before a click, since it fixes the budget that the
 * click spends. CheckBuyGun recomputes the price from the saved amount and the purchase count, and
 * after Fight a click no longer offers a video. UpdateHandHint runs alongside and shares its idle
 * timer with the coin purchase.
 */
#include "screens/HomeGunPurchase.h"

#include "framework/Ads.h"
#include "framework/Analytics.h"
#include "framework/SoundManager.h"
#include "framework/Utility.h"
#include "platform/Button.h"
#include "platform/Joystick.h"
#include "platform/Time.h"
#include "run/ChildController.h"
#include "run/Level.h"
#include "run/RunScreens.h"
#include "screens/HandEffect.h"
#include "screens/HomeUI.h"
#include "screens/HomeWidgets.h"

namespace sr {

using namespace home_widgets;

void HomeGunPurchase::ShowFightButton(const HomeUI& home) {
  SetActive(FightButton, true);
  ShowBuyGunButton(home);
}

void HomeGunPurchase::ShowBuyGunButton(const HomeUI& home) {
  Gameplay* g = Gameplay::Instance();
  bool hard = g && g->Level() && g->Level()->hardLevel;
  buyGunAds = hard ? buyGun16Ads : buyGun2Ads;
  // Coins spent on guns have not left the profile yet, so CoinsLost is subtracted: 300 owned, 50
  // earned and 200 spent leave 150.
  amountMoney = Profile::CoinAmount() + Gameplay::CoinsEarned() - (g ? g->CoinsLost : 0);
  SetActive(fn3BuyGun, true);
  CheckBuyGun(home);
}

void HomeGunPurchase::HideBuyGunBtt() { SetActive(fn3BuyGun, false); }

void HomeGunPurchase::EndTween() {
  tweener3.Kill();
  SetActive(fn3BuyGun, false);
  if (GameObject* h = handBuyGun.get()) {
    if (HandEffect* bob = h->GetComponent<HandEffect>()) bob->KillAnim();
    else h->SetActive(false);
  }
}

void HomeGunPurchase::SetMoneyBuyGun(const HomeUI& home) {
  // One base is taken off because CheckBuyGun adds it again for the first gun. With a base of 100,
  // nothing saved and two guns bought, the price stands at 300 and 200 is saved; the next level,
  // counting from 0, opens at 300. CheckBuyGun must have set the price first.
  Profile::SetBaseMoneyBuyGun(fn3BuyInt - home.dataConfig().baseMoneyBuyGun);
}

void HomeGunPurchase::CheckBuyGun(const HomeUI& home) {
  fn3BuyInt = Profile::BaseMoneyBuyGun() + home.dataConfig().baseMoneyBuyGun * (buyGunCount + 1);
  SetLabel(fn3BuyText, Utility::Convert(fn3BuyInt));
  // Only the pulse restarts: the slide to the centre after Fight() must carry on.
  if (Button* b = fn3BuyGun.get(); b && b->interactable()) RestartPulse(tweener3, b->transform(), 1.1f, 0.5f);
}

void HomeGunPurchase::OnClickBuyGun(HomeUI& home) {
  Gameplay* g = Gameplay::Instance();
  if (amountMoney >= fn3BuyInt) {
    const int32_t price = fn3BuyInt;
    amountMoney -= price;
    if (g) g->CoinsLost += price;
    // Counted before CheckBuyGun, which then raises the price by one base. A gun from a video
    // skips this and leaves the price as it is.
    buyGunCount += 1;
    RunScreens::UpdateMoney(false);
    if (ChildController* squad = Squad()) squad->BuyNewGun(2);
    SoundManager::PlaySfx("upgrade");
    CheckBuyGun(home);
    delayTime = kHandHintDelay;
    SetActive(handBuyGun, false);
    Analytics::LogEvent(LevelEvent("BuyGun2Ads"));
    return;
  }
  if (fighting) return;
  Ads::ShowRewardedVideo("BuyGun2Ads", [self = Ref<HomeUI>(&home)](RewardedVideoState state) {
    // The overlay may be gone when the video ends; then no gun is granted.
    HomeUI* h = self.get();
    if (state != RewardedVideoState::Watched || !h) return;
    Gameplay* gameplay = Gameplay::Instance();
    const int32_t n = gameplay && gameplay->Level() && gameplay->Level()->hardLevel ? 16 : 2;
    if (ChildController* squad = Squad()) squad->BuyNewGun(n);
    SoundManager::PlaySfx("upgrade");
    h->gunPurchase.CheckBuyGun(*h);
    Analytics::LogEvent(LevelEvent("BuyGun" + std::to_string(n)));
    SetActive(h->gunPurchase.handBuyGun, false);
  });
}

void HomeGunPurchase::Fight(const HomeUI& home) {
  SetActive(FightButton, false);
  if (Gameplay* g = Gameplay::Instance()) g->Fight();
  if (Button* b = fn3BuyGun.get()) Tweens::LocalMoveX(b->transform(), 0, 0.5f);
  fighting = true;
  CheckBuyGun(home);
}

void HomeGunPurchase::UpdateHandHint() {
  Gameplay* g = Gameplay::Instance();
  if (!g || !g->isGoal || VisibleInHierarchy(buyGunAds)) return;
  // Once the fight has begun the buy button sits over the joystick; the hint leaves it once the
  // player has found the stick.
  if (const Joystick* stick = g->joystick.get(); !joystickUsed && stick && stick->isPressed()) {
    joystickUsed = true;
    SetActive(handBuyGun, false);
  }
  if (joystickUsed) return;
  if (!fn3BuyGun || !fn3BuyGun->gameObject()->activeInHierarchy()) return;
  // Time runs down only while the button is on screen, and a coin purchase starts it again at 4 s.
  delayTime -= Time::deltaTime();
  if (delayTime < 0) SetActive(handBuyGun, true);
}

void HomeGunPurchase::Reflect(FieldVisitor& v) {
  v("fn3BuyGun", fn3BuyGun);
  v("fn3BuyText", fn3BuyText);
  v("fn3BuyInt", fn3BuyInt);
  v("buyGunCount", buyGunCount);
  v("handBuyGun", handBuyGun);
  v("FightButton", FightButton);
  v("buyGun2Ads", buyGun2Ads);
  v("buyGun16Ads", buyGun16Ads);
  v("buyGunAds", buyGunAds);
  v("amountMoney", amountMoney);
  v("delayTime", delayTime);
  v("fighting", fighting);
}

}  // namespace sr
