#include "HomeTapper.h"

#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "screens/HomeUI.h"

namespace sr {

bool HomeTapper::Tick() {
  HomeUI* home = HomeUI::Instance();
  GameObject* fight = home ? home->gunPurchase.FightButton.get() : nullptr;
  if (!fight || !fight->activeInHierarchy()) {
    if (down_) World::Current()->input().QueueMouseButton(0, false, at_);
    *this = HomeTapper{};
    return false;
  }
  const float dt = Time::unscaledDeltaTime();
  if (down_) {
    World::Current()->input().QueueMouseButton(0, false, at_);
    down_ = false;
    gap_ = kTapGapSeconds;
    return true;
  }
  settled_ += dt;
  gap_ -= dt;
  if (settled_ < kSettleSeconds || gap_ > 0) return true;
  Button* buy = home->gunPurchase.fn3BuyGun.get();
  bool affordable = buy && buy->gameObject()->activeInHierarchy() && home->gunPurchase.amountMoney >= home->gunPurchase.fn3BuyInt;
  if (affordable && guns_ < kMaxGuns) {
    ++guns_;
    TapDown(buy->gameObject());
  } else {
    TapDown(fight);
  }
  return true;
}

void HomeTapper::TapDown(GameObject* button) {
  at_ = RectTransform::Ensure(button)->WorldBounds().center();
  World::Current()->input().QueueMouseMove(at_);
  World::Current()->input().QueueMouseButton(0, true, at_);
  down_ = true;
}

}  // namespace sr
