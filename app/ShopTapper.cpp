#include "ShopTapper.h"

#include "framework/Profile.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "screens/HomeUI.h"

namespace sr {

bool ShopTapper::Tick() {
  InputSystem& input = World::Current()->input();
  if (down_) {
    input.QueueMouseButton(0, false, at_);
    down_ = false;
    gap_ = kTapGapSeconds;
    return true;
  }
  GameObject* button = taps_ < kMaxTaps ? NextPurchase() : nullptr;
  if (!button) return false;
  const float dt = Time::unscaledDeltaTime();
  settled_ += dt;
  gap_ -= dt;
  if (settled_ < kSettleSeconds || gap_ > 0) return true;
  ++taps_;
  at_ = RectTransform::Ensure(button)->WorldBounds().center();
  input.QueueMouseMove(at_);
  input.QueueMouseButton(0, true, at_);
  down_ = true;
  return true;
}

GameObject* ShopTapper::NextPurchase() {
  HomeUI* home = HomeUI::Instance();
  if (!home) return nullptr;
  const HomeShop& shop = home->shop;
  if (!shop.UpdateUIGO || !shop.UpdateUIGO->activeInHierarchy()) return nullptr;
  const bool fireRate = shop.fireRatePriceInt <= shop.DmgPriceInt;
  const int32_t price = fireRate ? shop.fireRatePriceInt : shop.DmgPriceInt;
  Button* button = (fireRate ? shop.fireRateBtt : shop.DmgBtt).get();
  // A free upgrade would be bought without end: there is nothing sensible to spend there.
  if (!button || !button->gameObject()->activeInHierarchy() || price <= 0 || Profile::CoinAmount() < price)
    return nullptr;
  return button->gameObject();
}

}  // namespace sr
