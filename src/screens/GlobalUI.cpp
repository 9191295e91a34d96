#include "screens/GlobalUI.h"

#include "framework/Profile.h"
#include "framework/Utility.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "run/Gameplay.h"
#include "screens/MoneyEffectCanvas.h"

#include <algorithm>
#include <limits>

namespace sr {
namespace {

// The open overlay and the home overlay's budget hook belong to the world that shows them.
struct CoinOverlayState {
  Ref<GlobalUI> instance;
  std::function<void(int32_t)> finishBudget;
};

CoinOverlayState& State() { return World::Current()->Local<CoinOverlayState>(); }

int32_t Saturated(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

GlobalUI* GlobalUI::Instance() { return State().instance.get(); }

void GlobalUI::SetFinishBudget(std::function<void(int32_t owned)> onBudget) {
  State().finishBudget = std::move(onBudget);
}

int64_t GlobalUI::OwnedCoins() {
  // Summed wide: three 32-bit counters must not wrap into a negative display.
  Gameplay* gameplay = Gameplay::Instance();
  int64_t spent = gameplay ? gameplay->CoinsLost : 0;
  return int64_t{Profile::CoinAmount()} + Gameplay::CoinsEarned() - spent;
}

void GlobalUI::Awake() { State().instance = this; }

void GlobalUI::OnDestroy() {
  if (State().instance.get() == this) State().instance = nullptr;
}

void GlobalUI::Start() { ShowCoins(Profile::CoinAmount()); }

void GlobalUI::UpdateMoney(bool showEff) {
  const int64_t owned = OwnedCoins();
  ShowCoins(owned);
  if (!showEff) return;
  PlayBurst();
  Gameplay* gameplay = Gameplay::Instance();
  const auto& budget = State().finishBudget;
  if (gameplay && gameplay->isGoal && budget) budget(Saturated(owned));
}

void GlobalUI::ShowCoins(int64_t coins) {
  if (Text* label = moneyTxt.get()) label->SetText(Utility::Convert(static_cast<double>(coins)));
}

void GlobalUI::PlayBurst() {
  MoneyEffectCanvas* source = moneyEffet.get();
  if (!source) {
    Debug::LogError("[GlobalUI] '" + name() + "' has no coin burst template (moneyEffet)");
    return;
  }
  Transform* under = parent.get();
  if (!under) {
    // Off the canvas a burst would never be drawn: keep it beside its template.
    Debug::LogError("[GlobalUI] '" + name() + "' has no parent for its coin bursts; using the template's");
    under = source->transform()->parent();
  }
  MoneyEffectCanvas* burst = Instantiate(*source, under, false);
  if (!burst) return;
  burst->gameObject()->SetActive(true);
  burst->Init(moneyTarget.get());
}

void GlobalUI::Reflect(FieldVisitor& v) {
  Scene::Reflect(v);
  v("moneyTxt", moneyTxt);
  v("moneyTarget", moneyTarget);
  v("moneyEffet", moneyEffet);
  v("parent", parent);
}

}  // namespace sr
