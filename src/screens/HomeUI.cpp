#include "screens/HomeUI.h"

#include "framework/Ads.h"
#include "framework/Analytics.h"
#include "framework/Profile.h"
#include "framework/SoundManager.h"
#include "framework/Utility.h"
#include "platform/Button.h"
#include "platform/Debug.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/Gameplay.h"
#include "run/Level.h"
#include "run/PlayerController.h"
#include "screens/GlobalUI.h"
#include "screens/GunCards.h"
#include "screens/HandEffect.h"
#include "screens/PopUpNewGun.h"
#include "screens/ScreenTweens.h"

#include <algorithm>

namespace sr {
namespace {

Ref<HomeUI>& CurrentHome() {
  static Ref<HomeUI> instance;
  return instance;
}

void SetActive(const Ref<GameObject>& go, bool active) {
  if (GameObject* g = go.get()) g->SetActive(active);
}
template <class C>
void SetActive(const Ref<C>& c, bool active) {
  if (C* comp = c.get()) comp->gameObject()->SetActive(active);
}
bool VisibleInHierarchy(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

void SetLabel(const Ref<Text>& label, std::string text) {
  if (Text* t = label.get()) t->SetText(std::move(text));
}

ChildController* Squad() {
  Gameplay* g = Gameplay::Instance();
  PlayerController* runner = g ? g->playerController.get() : nullptr;
  return runner ? runner->childController.get() : nullptr;
}

// A pulse that restarts from scale 1; `pulse` is the previous one of the same widget.
void RestartPulse(Tween& pulse, Transform* t, float scale, float duration) {
  pulse.Kill();
  if (!t) return;
  t->SetLocalScale(Vec3(1));
  pulse = ScreenTweens::HeartBeat(t, scale, duration);
}

}  // namespace

// One upgrade of the shop, so the fire-rate and damage paths share their steps.
struct HomeUI::Upgrade {
  int32_t (*level)();
  void (*setLevel)(int32_t);
  int32_t goldPerLevel;
  int32_t* price;
  Ref<Text> priceText, levelOld, levelNew;
  void (ChildController::*apply)();
  const char* videoPlace;
  const char* videoEvent;
  const char* coinEvent;
};

HomeUI::Upgrade HomeUI::FireRate() {
  return {&Profile::LevelFireRate, &Profile::SetLevelFireRate, dataConfig().goldPerLvFirerate, &fireRatePriceInt,
          fireRatePriceTxt, fireRateLvTxtOld, fireRateLvTxtNew, &ChildController::UpgradeFirerate,
          "UpgradeFirerateAds", "Upgrade_rate_ads", "UpgradeFireRate"};
}

HomeUI::Upgrade HomeUI::Damage() {
  return {&Profile::LevelDmg, &Profile::SetLevelDmg, dataConfig().goldPerLvDmg, &DmgPriceInt,
          DmgPriceTxt, DmgLvTxtOld, DmgLvTxtNew, &ChildController::UpgradeDmg,
          "UpgradeDmgAds", "Upgrade_dame_ads", "UpgradeDmg"};
}

HomeUI* HomeUI::Instance() { return CurrentHome().get(); }

const sr::DataConfig& HomeUI::dataConfig() const {
  if (const DataConfigSO* so = dataConfigSO.get()) return so->DataConfig;
  return Gameplay::Tuning();
}

std::string HomeUI::LevelEvent(const std::string& what) {
  return "level_" + std::to_string(Profile::Level()) + "_" + what;
}

int32_t HomeUI::EarnedCardIndex(int32_t level) {
  // Past level 15 every card of the first five is kept, though new runs start lower again.
  return level >= 15 ? 4 : Char2048::LevelPerProcess(level);
}

// ---- Engine callbacks ----

void HomeUI::Awake() {
  CurrentHome() = this;
  // The coin overlay's refreshes in the finish set the gun budget while this overlay is open.
  GlobalUI::SetFinishBudget(&HomeUI::OnFinishBudget);
}

void HomeUI::OnDestroy() {
  HomeUI* current = CurrentHome().get();  // may already read null while this one goes
  if (current && current != this) return;  // a newer overlay has taken over
  CurrentHome() = nullptr;
  GlobalUI::SetFinishBudget({});
}

void HomeUI::Start() {
  const int32_t level = Profile::Level();
  // The first level offers no shop.
  if (level == 1) {
    SetActive(fireRateBtt, false);
    SetActive(DmgBtt, false);
    SetActive(x2Bigger, false);
  }
  SetLabel(lvTxtNew, std::to_string(level + 1));
  SetLabel(LvTxtOld, std::to_string(level));
  SetProgressBar(0);
  ShowUpgradeLevels(FireRate());
  ShowUpgradeLevels(Damage());
  if (x2Bigger) tweener = ScreenTweens::HeartBeat(x2Bigger->transform(), 1.1f, 0.5f);
  CheckUpdateButton();
  AnimHand();
  if (PanelCollectionController* panel =
          collectionPanel ? collectionPanel->GetComponent<PanelCollectionController>() : nullptr)
    panel->Init();
  UnlockEarnedCards();
}

void HomeUI::Update() { UpdateHandHint(); }

void HomeUI::Reflect(FieldVisitor& v) {
  Scene::Reflect(v);
  v("UpdateUIGO", UpdateUIGO);
  v("fireRateBtt", fireRateBtt);
  v("DmgBtt", DmgBtt);
  v("fireRatePriceTxt", fireRatePriceTxt);
  v("DmgPriceTxt", DmgPriceTxt);
  v("fireRateLvTxtOld", fireRateLvTxtOld);
  v("fireRateLvTxtNew", fireRateLvTxtNew);
  v("DmgLvTxtOld", DmgLvTxtOld);
  v("DmgLvTxtNew", DmgLvTxtNew);
  v("fireRatePriceInt", fireRatePriceInt);
  v("DmgPriceInt", DmgPriceInt);
  v("dataConfigSO", dataConfigSO);
  v("updateArrowFireRate", updateArrowFireRate);
  v("updateArrowDmg", updateArrowDmg);
  v("adsFirerate", adsFirerate);
  v("adsDmg", adsDmg);
  v("lvTxtNew", lvTxtNew);
  v("LvTxtOld", LvTxtOld);
  v("processBar", processBar);
  v("x2Bigger", x2Bigger);
  v("fn3BuyGun", fn3BuyGun);
  v("fn3BuyText", fn3BuyText);
  v("fn3BuyInt", fn3BuyInt);
  v("buyGunCount", buyGunCount);
  v("hand", hand);
  v("handBuyGun", handBuyGun);
  v("FightButton", FightButton);
  v("popUpCard", popUpCard);
  v("collectionBtt", collectionBtt);
  v("collectionPanel", collectionPanel);
  v("buyGun2Ads", buyGun2Ads);
  v("buyGun16Ads", buyGun16Ads);
  v("buyGunAds", buyGunAds);
  v("amountMoney", amountMoney);
  v("delayTime", delayTime);
  v("fighting", fighting);
}

// ---- The run's calls ----

void HomeUI::SetProgressBar(float percent) {
  if (Image* bar = processBar.get()) bar->SetFillAmount(percent);
}

void HomeUI::CloseUpdate() {
  tweener2.Kill();
  tweener1.Kill();
  SetActive(UpdateUIGO, false);
  tweener.Kill(true);  // an endless pulse just stops
  tweener4.Kill();
  tweener5.Kill();
}

void HomeUI::HideBuyGunBtt() { SetActive(fn3BuyGun, false); }

void HomeUI::EndTween() {
  tweener3.Kill();
  SetActive(fn3BuyGun, false);
  if (GameObject* h = handBuyGun.get()) {
    if (HandEffect* bob = h->GetComponent<HandEffect>()) bob->KillAnim();
    else h->SetActive(false);
  }
}

void HomeUI::SetMoneyBuyGun() { Profile::SetBaseMoneyBuyGun(fn3BuyInt - dataConfig().baseMoneyBuyGun); }

void HomeUI::ShowFightButton() {
  SetActive(FightButton, true);
  ShowBuyGunButton();
}

// ---- Upgrades ----

void HomeUI::ShowUpgradeLevels(const Upgrade& u) {
  SetLabel(u.levelOld, std::to_string(u.level()));
  SetLabel(u.levelNew, std::to_string(u.level() + 1));
  *u.price = u.level() * u.goldPerLevel;
  SetLabel(u.priceText, Utility::Convert(*u.price));
}

void HomeUI::CheckUpdateButton() {
  const int32_t coins = Profile::CoinAmount();
  fireRatePriceInt = Profile::LevelFireRate() * dataConfig().goldPerLvFirerate;
  DmgPriceInt = Profile::LevelDmg() * dataConfig().goldPerLvDmg;
  SetActive(adsFirerate, coins < fireRatePriceInt);
  SetActive(adsDmg, coins < DmgPriceInt);
  // The arrow invites either way: for coins, or for a video while the badge is on screen.
  SetActive(updateArrowFireRate, coins >= fireRatePriceInt || VisibleInHierarchy(adsFirerate));
  SetActive(updateArrowDmg, coins >= DmgPriceInt || VisibleInHierarchy(adsDmg));
  RestartPulse(tweener4, updateArrowFireRate ? updateArrowFireRate->transform() : nullptr, 1.2f, 0.5f);
  RestartPulse(tweener5, updateArrowDmg ? updateArrowDmg->transform() : nullptr, 1.2f, 0.5f);
}

void HomeUI::OnFirerateUpgrade() { OnUpgrade(FireRate()); }
void HomeUI::OnDmgUpgrate() { OnUpgrade(Damage()); }

void HomeUI::OnUpgrade(const Upgrade& u) {
  const int32_t price = u.level() * u.goldPerLevel;
  *u.price = price;
  if (Profile::CoinAmount() < price) {
    Ref<HomeUI> self(this);
    Ads::ShowRewardedVideo(u.videoPlace, [self, u](RewardedVideoState state) {
      HomeUI* home = self.get();
      if (state != RewardedVideoState::Watched || !home) return;
      home->LogicUpgrade(u);
      Analytics::LogEvent(LevelEvent(u.videoEvent));
    });
    return;
  }
  Profile::SetCoinAmount(Profile::CoinAmount() - price);
  LogicUpgrade(u);
  Analytics::LogEvent(LevelEvent(u.coinEvent));
  RunScreens::UpdateMoney(false);
}

void HomeUI::LogicUpgrade(const Upgrade& u) {
  u.setLevel(u.level() + 1);
  ShowUpgradeLevels(u);
  if (ChildController* squad = Squad()) (squad->*u.apply)();
  SoundManager::PlaySfx("upgrade");
  CheckUpdateButton();
}

// ---- x2 start ----

void HomeUI::OnClickBigger() {
  Ref<HomeUI> self(this);
  Ads::ShowRewardedVideo("X2_start_ads", [self](RewardedVideoState state) {
    HomeUI* home = self.get();
    if (state != RewardedVideoState::Watched || !home) return;
    ChildController* squad = Squad();
    Char2048* first = squad && !squad->listChar2048s.empty() ? squad->listChar2048s[0].get() : nullptr;
    if (!first) return;
    first->currentLevel += 1;
    first->ChangeMatText(first->currentLevel, true);
    SoundManager::PlaySfx("upgrade");
    Analytics::LogEvent(LevelEvent("X2_start_ads"));
    const auto& colors = home->dataConfig().colorConfig;
    size_t i = static_cast<size_t>(std::max(Profile::MaxIndexLevelCard() - 2, 0));
    // The offer ends once the first shooter is past the level of the cards the player owns.
    if (colors.empty() || first->currentLevel > colors[std::min(i, colors.size() - 1)].level)
      SetActive(home->x2Bigger, false);
  });
}

// ---- Guns at the merge-battle finish ----

void HomeUI::ShowBuyGunButton() {
  Gameplay* g = Gameplay::Instance();
  bool hard = g && g->Level() && g->Level()->hardLevel;
  buyGunAds = hard ? buyGun16Ads : buyGun2Ads;
  amountMoney = Profile::CoinAmount() + Gameplay::CoinsEarned() - (g ? g->CoinsLost : 0);
  SetActive(fn3BuyGun, true);
  CheckBuyGun();
}

void HomeUI::CheckBuyGun() {
  fn3BuyInt = Profile::BaseMoneyBuyGun() + dataConfig().baseMoneyBuyGun * (buyGunCount + 1);
  SetLabel(fn3BuyText, Utility::Convert(fn3BuyInt));
  // Only the pulse restarts: the slide to the centre after Fight() must carry on.
  if (Button* b = fn3BuyGun.get(); b && b->interactable()) RestartPulse(tweener3, b->transform(), 1.1f, 0.5f);
}

void HomeUI::OnFinishBudget(int32_t owned) {
  HomeUI* home = Instance();
  if (!home) return;
  home->amountMoney = owned;
  home->CheckBuyGun();
}

void HomeUI::OnClickBuyGun() {
  Gameplay* g = Gameplay::Instance();
  if (amountMoney >= fn3BuyInt) {
    const int32_t price = fn3BuyInt;
    amountMoney -= price;
    if (g) g->CoinsLost += price;
    buyGunCount += 1;
    RunScreens::UpdateMoney(false);
    if (ChildController* squad = Squad()) squad->BuyNewGun(2);
    SoundManager::PlaySfx("upgrade");
    CheckBuyGun();
    delayTime = kHandHintDelay;
    SetActive(handBuyGun, false);
    Analytics::LogEvent(LevelEvent("BuyGun2Ads"));
    return;
  }
  if (fighting) return;
  Ref<HomeUI> self(this);
  Ads::ShowRewardedVideo("BuyGun2Ads", [self](RewardedVideoState state) {
    HomeUI* home = self.get();
    if (state != RewardedVideoState::Watched || !home) return;
    Gameplay* gameplay = Gameplay::Instance();
    const int32_t n = gameplay && gameplay->Level() && gameplay->Level()->hardLevel ? 16 : 2;
    if (ChildController* squad = Squad()) squad->BuyNewGun(n);
    SoundManager::PlaySfx("upgrade");
    home->CheckBuyGun();
    Analytics::LogEvent(LevelEvent("BuyGun" + std::to_string(n)));
    SetActive(home->handBuyGun, false);
  });
}

void HomeUI::Fight() {
  SetActive(FightButton, false);
  if (Gameplay* g = Gameplay::Instance()) g->Fight();
  if (Button* b = fn3BuyGun.get()) Tweens::LocalMoveX(b->transform(), 0, 0.5f);
  fighting = true;
  CheckBuyGun();
}

void HomeUI::UpdateHandHint() {
  Gameplay* g = Gameplay::Instance();
  if (!g || !g->isGoal || VisibleInHierarchy(buyGunAds)) return;
  if (!fn3BuyGun || !fn3BuyGun->gameObject()->activeInHierarchy()) return;
  delayTime -= Time::deltaTime();
  if (delayTime < 0) SetActive(handBuyGun, true);
}

// ---- Hints, collection and new guns ----

void HomeUI::AnimHand() {
  GameObject* h = hand.get();
  if (!h) return;
  Transform* t = h->transform();
  Ref<HomeUI> self(this);
  tweener1 = Tweens::LocalMoveX(t, -200, 1).SetEase(Ease::Linear).OnComplete([self, t] {
    if (HomeUI* home = self.get())
      home->tweener2 = Tweens::LocalMoveX(t, 200, 2).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  });
}

void HomeUI::OpenCollection() {
  SetActive(collectionPanel, true);
  if (PanelCollectionController* panel =
          collectionPanel ? collectionPanel->GetComponent<PanelCollectionController>() : nullptr)
    panel->SetCard();
}

void HomeUI::CloseCollection() { SetActive(collectionPanel, false); }

void HomeUI::ShowPopUpNewGun(int32_t max) {
  SetActive(popUpCard, true);
  if (PopUpNewGun* popup = popUpCard ? popUpCard->GetComponent<PopUpNewGun>() : nullptr) popup->SetUpCard(max);
}

void HomeUI::UnlockEarnedCards() {
  const sr::DataConfig& config = dataConfig();
  const int32_t cards = static_cast<int32_t>(std::min(config.listCardGun.size(), config.colorConfig.size()));
  const int32_t earned = std::min(EarnedCardIndex(Profile::Level()), cards - 1);
  if (earned <= Profile::MaxIndexLevelCard()) return;
  // The popup shows the cards above the ones already owned, so it goes before the profile moves.
  ShowPopUpNewGun(earned);
  Profile::SetIndexMaxLevelCard(earned);
}

}  // namespace sr
