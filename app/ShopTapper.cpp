/*
 * Buys upgrades by tapping the shop's buttons, one press and release at a time. A release still
 * due goes first in Tick(), so a tap is completed even when nothing more is affordable by then.
 */
#include "ShopTapper.h"

#include "framework/Profile.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "screens/HomeUI.h"

namespace sr {

bool ShopTapper::Tick() {
  if (tap_.Tick()) {
    gap_ = kTapGapSeconds;
    return true;
  }
  Button* button = taps_ < kMaxTaps ? NextPurchase() : nullptr;
  std::optional<Vec2> at = button ? ScreenTapper::TapPoint(button) : std::nullopt;
  if (!at) return false;
  const float dt = Time::unscaledDeltaTime();
  // Counts only frames with a button to tap and is never reset, so this wait delays the first tap
  // alone and gap_ spaces the later ones.
  settled_ += dt;
  gap_ -= dt;
  if (settled_ < kSettleSeconds || gap_ > 0) return true;
  ++taps_;
  tap_.Tap(*at);
  return true;
}

Button* ShopTapper::NextPurchase() {
  HomeUI* home = HomeUI::Instance();
  if (!home) return nullptr;
  const HomeShop& shop = home->shop;
  if (!shop.UpdateUIGO || !shop.UpdateUIGO->activeInHierarchy()) return nullptr;
  const bool fireRate = shop.fireRatePriceInt <= shop.DmgPriceInt;
  const int32_t price = fireRate ? shop.fireRatePriceInt : shop.DmgPriceInt;
  // A free upgrade would be bought without end: there is nothing sensible to spend there.
  if (price <= 0 || Profile::CoinAmount() < price) return nullptr;
  return (fireRate ? shop.fireRateBtt : shop.DmgBtt).get();
}

}  // namespace sr
