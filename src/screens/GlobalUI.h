// The coin overlay: the always-on coin counter over the gameplay screen. It shows the coins the
// player would own if the run ended now, Profile::CoinAmount() + Gameplay::CoinsEarned() -
// Gameplay::CoinsLost (only the profile's coins before the first refresh), in the compact number
// format, and plays a burst of coin icons flying to the counter when coins are collected.
//
// One overlay is open at a time (Instance()); it lives as long as the gameplay screen of one
// level. Each refresh with the effect leaves one burst copy under `parent`, hidden after 1.2 s.
#pragma once

#include "framework/SceneBase.h"

#include <cstdint>
#include <functional>

namespace sr {

class MoneyEffectCanvas;
class Text;
class Transform;

class GlobalUI final : public Scene {
  SR_COMPONENT(GlobalUI)

  // ---- Fields ----
  Ref<Text> moneyTxt;                     // the coin counter
  Ref<Transform> moneyTarget;             // the coin icon: where the flying coins go
  Ref<MoneyEffectCanvas> moneyEffet;      // template of one burst (kept hidden in the layout)
  Ref<Transform> parent;                  // where burst copies are placed

  // The open coin overlay, or null.
  static GlobalUI* Instance();

  // The finish purchase budget of the home overlay (its amountMoney and CheckBuyGun): once the
  // squad is in the finish (Gameplay::isGoal), every UpdateMoney(true) hands it the coins owned.
  // The home overlay sets it while it is open and clears it (an empty function) when it closes.
  static void SetFinishBudget(std::function<void(int32_t owned)> onBudget);

  // Profile coins + coins earned in this run - coins spent in this run.
  static int64_t OwnedCoins();

  // Refreshes the counter to OwnedCoins(); with `showEff`, also plays a coin burst flying to
  // `moneyTarget` and, in the finish, refreshes the home overlay's purchase budget.
  void UpdateMoney(bool showEff);

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  // The counter shows the profile's coins.
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowCoins(int64_t coins);
  void PlayBurst();
};

}  // namespace sr
