#include "screens/HomeUI.h"

#include "framework/Profile.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "run/Gameplay.h"
#include "screens/GlobalUI.h"
#include "screens/HomeWidgets.h"

namespace sr {
namespace {

Ref<HomeUI>& CurrentHome() {
  static Ref<HomeUI> instance;
  return instance;
}

}  // namespace

using namespace home_widgets;

HomeUI* HomeUI::Instance() { return CurrentHome().get(); }

const sr::DataConfig& HomeUI::dataConfig() const {
  if (const DataConfigSO* so = dataConfigSO.get()) return so->DataConfig;
  return Gameplay::Tuning();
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
  SetLabel(lvTxtNew, std::to_string(level + 1));
  SetLabel(LvTxtOld, std::to_string(level));
  SetProgressBar(0);
  shop.Start(*this);
  cards.Start(*this);
}

void HomeUI::Update() { gunPurchase.UpdateHandHint(); }

void HomeUI::Reflect(FieldVisitor& v) {
  Scene::Reflect(v);
  v("dataConfigSO", dataConfigSO);
  v("lvTxtNew", lvTxtNew);
  v("LvTxtOld", LvTxtOld);
  v("processBar", processBar);
  v("progress", progress);
  shop.Reflect(v);
  gunPurchase.Reflect(v);
  cards.Reflect(v);
}

// ---- The run's calls ----

void HomeUI::SetProgressBar(float percent) {
  if (Image* bar = processBar.get()) bar->SetFillAmount(percent);
}

void HomeUI::OnFinishBudget(int32_t owned) {
  HomeUI* home = Instance();
  if (!home) return;
  home->gunPurchase.amountMoney = owned;
  home->CheckBuyGun();
}

void HomeUI::ShowFightButton() {
  if (GameObject* bar = progress.get()) bar->SetActive(false);
  gunPurchase.ShowFightButton(*this);
}

}  // namespace sr
