#include "track/MoneyBox.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "run/RunTypes.h"
#include "run/Gameplay.h"
#include "run/RunScreens.h"
#include "track/ImpactStep.h"

namespace sr {

void MoneyBox::OnTriggerEnter(Collider& other) {
  std::optional<int32_t> damage = ImpactStep(other);
  if (!damage) return;
  hp -= *damage;
  if (hp > 0) return;
  Break();
}

void MoneyBox::Break() {
  // Paid once, even should something show the broken box again.
  if (broken_) return;
  broken_ = true;
  Gameplay::SetCoinsEarned(Gameplay::CoinsEarned() + kCoins);
  RunScreens::UpdateMoney(true);
  gameObject()->SetActive(false);
  GameObject* burst = eff.get();
  if (!burst) {
    Debug::LogWarning("[CoinBox] '" + name() + "' has no coin burst (eff) to show");
    return;
  }
  // Under the gameplay screen, so the burst plays on after the box is hidden.
  Gameplay* gameplay = Gameplay::Instance();
  burst->transform()->SetParent(gameplay ? gameplay->transform() : nullptr, true);
  burst->SetActive(true);
}

void MoneyBox::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("hp", hp, kHitPointsRule);
  v("eff", eff);
}

}  // namespace sr
