// The coin box met by a running squad: a shooter that runs into it dies and the box stays; shot
// down, it pays its coins into the run once, and the coin overlay shows them.
#include "RunFixture.h"

#include "framework/Profile.h"
#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Layouts.h"
#include "platform/Text.h"
#include "platform/World.h"
#include "run/Char2048.h"
#include "run/Gameplay.h"
#include "screens/GlobalUI.h"
#include "screens/MoneyEffectCanvas.h"
#include "track/MoneyBox.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

class CoinBoxRunTest : public test::RunTest {
 protected:
  void SetUp() override {
    Profile::SetCoinAmount(300);
    BuildRun();
    ASSERT_NE(world().layouts().LoadNow("GlobalUI"), nullptr);
    StepUntilReady();
    AddShooters({0, 0});
  }
  // A coin box standing on the track `z` units ahead, under the gameplay screen like level items.
  MoneyBox* PlaceBox(float z, int32_t hp) {
    GameObject* box = Instantiate(*Resources::Load<Prefab>("Prefabs/Track/MoneyBox"), Vec3(0, 0, z), Quat(1, 0, 0, 0),
                                  gameplay->transform());
    auto* money = box->GetComponent<MoneyBox>();
    money->hp = hp;
    return money;
  }
  template <class F>
  bool StepUntil(F&& done, float seconds) {
    for (float t = 0; t < seconds && !done(); t += 1.0f / 60.0f) Step();
    return done();
  }
};

TEST_F(CoinBoxRunTest, AShooterRunningIntoItDiesAndTheBoxStaysToBeShotDownForItsCoins) {
  MoneyBox* box = PlaceBox(8, 1000000);
  Char2048* leader = Squad().front();
  StartRun();
  ASSERT_TRUE(StepUntil([&] { return leader->isDead; }, 3.0f)) << "the leader ran through the coin box";
  EXPECT_TRUE(box->gameObject()->activeSelf());
  EXPECT_EQ(Gameplay::CoinsEarned(), 0);
  EXPECT_GT(box->hp, 0);

  box->hp = 1;  // the next bullet brings it down
  ASSERT_TRUE(StepUntil([&] { return !box->gameObject()->activeSelf(); }, 2.0f));
  StepSeconds(1.0f);
  EXPECT_EQ(Gameplay::CoinsEarned(), MoneyBox::kCoins) << "paid exactly once";
  GlobalUI* overlay = GlobalUI::Instance();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->moneyTxt->text(), "350");
  int bursts = 0;
  for (Transform* child : overlay->parent->children())
    if (child->GetComponent<MoneyEffectCanvas>() != overlay->moneyEffet.get()) ++bursts;
  EXPECT_EQ(bursts, 1) << "one coin burst for the box";
}

TEST_F(CoinBoxRunTest, ASquadThatShootsItDownInTimeLosesNobody) {
  MoneyBox* box = PlaceBox(20, 3);
  StartRun();
  ASSERT_TRUE(StepUntil([&] { return !box->gameObject()->activeSelf(); }, 3.0f));
  StepSeconds(1.5f);  // the squad runs on through where the box stood
  for (Char2048* s : Squad()) EXPECT_FALSE(s->isDead);
  EXPECT_EQ(Gameplay::CoinsEarned(), MoneyBox::kCoins);
}

}  // namespace
}  // namespace sr
