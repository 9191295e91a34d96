// The home overlay's shop, played through taps on its buttons: upgrade prices and levels, coins
// or a rewarded video when the coins do not cover the price, the x2 start, and the first drag
// still starting the run with the overlay open.
#include "HomeFixture.h"

#include "framework/Profile.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"
#include "screens/HomeUI.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

using Events = std::vector<std::string>;

class HomeShopTest : public test::HomeTest {
 protected:
  ChildController& squad() { return *gameplay().playerController->childController; }
  const DataConfig& tuning() { return home().dataConfig(); }
};

// One of the two upgrades as the player sees it.
struct UpgradeCase {
  const char* name;
  Ref<Button> HomeShop::*button;
  Ref<Text> HomeShop::*price;
  Ref<Text> HomeShop::*levelOld;
  Ref<GameObject> HomeShop::*ads;
  int32_t (*level)();
  int32_t DataConfig::*goldPerLevel;
  const char* coinEvent;
  const char* videoEvent;
};
const UpgradeCase kUpgrades[] = {
    {"fire rate", &HomeShop::fireRateBtt, &HomeShop::fireRatePriceTxt, &HomeShop::fireRateLvTxtOld, &HomeShop::adsFirerate,
     &Profile::LevelFireRate, &DataConfig::goldPerLvFirerate, "level_2_UpgradeFireRate", "level_2_Upgrade_rate_ads"},
    {"damage", &HomeShop::DmgBtt, &HomeShop::DmgPriceTxt, &HomeShop::DmgLvTxtOld, &HomeShop::adsDmg, &Profile::LevelDmg,
     &DataConfig::goldPerLvDmg, "level_2_UpgradeDmg", "level_2_Upgrade_dame_ads"},
};

// With coins for one upgrade and a half: the first is paid in coins, the second costs twice as
// much, so the button offers a video, and the video upgrade takes no coins.
TEST_F(HomeShopTest, UpgradesArePaidInCoinsThenOfferedForAVideo) {
  for (const UpgradeCase& c : kUpgrades) {
    SCOPED_TRACE(c.name);
    MakeWorld();
    Boot({.level = 2, .coins = 0});
    const int32_t perLevel = tuning().*c.goldPerLevel;
    ASSERT_GT(perLevel, 1);
    Profile::SetCoinAmount(perLevel * 3 / 2);
    home().CheckUpdateButton();
    EXPECT_FALSE(Visible((home().shop.*c.ads).get()));

    GameObject* button = (home().shop.*c.button)->gameObject();
    Tap(button);
    EXPECT_EQ(c.level(), 2);
    EXPECT_EQ(Profile::CoinAmount(), perLevel / 2);
    EXPECT_EQ((home().shop.*c.levelOld)->text(), "2");
    EXPECT_EQ((home().shop.*c.price)->text(), std::to_string(2 * perLevel));
    EXPECT_TRUE(Visible((home().shop.*c.ads).get())) << "the next one is offered for a video";

    TapAndWatch(button);
    EXPECT_EQ(c.level(), 3);
    EXPECT_EQ(Profile::CoinAmount(), perLevel / 2) << "a video upgrade takes no coins";
    EXPECT_EQ(LevelEvents(), (Events{c.coinEvent, c.videoEvent}));
  }
}

TEST_F(HomeShopTest, CoinsExactlyCoveringThePricePayForTheUpgrade) {
  Boot({.level = 3, .coins = 0, .levelFireRate = 2});
  const int32_t price = 2 * tuning().goldPerLvFirerate;
  Profile::SetCoinAmount(price);
  Tap(home().shop.fireRateBtt->gameObject());
  EXPECT_EQ(Profile::CoinAmount(), 0);
  EXPECT_EQ(Profile::LevelFireRate(), 3);
  EXPECT_EQ(home().shop.fireRatePriceInt, 3 * tuning().goldPerLvFirerate);
}

// The squad takes the bought levels at once: fire rate from the tuning formula, damage likewise.
TEST_F(HomeShopTest, UpgradesReachTheSquad) {
  Boot({.level = 2, .coins = 100000, .levelFireRate = 1, .levelDmg = 1});
  Tap(home().shop.fireRateBtt->gameObject());
  Tap(home().shop.fireRateBtt->gameObject());
  Tap(home().shop.DmgBtt->gameObject());
  EXPECT_FLOAT_EQ(squad().fireRate, tuning().fireRate + tuning().firerateUpPerLevel * 2);
  EXPECT_EQ(squad().coeffDmg, tuning().baseCoeffDmg + tuning().dmgUpPerLevel * 1);
  for (Char2048* shooter : {squad().listChar2048s[0].get()}) EXPECT_FLOAT_EQ(shooter->fireRate, squad().fireRate);
}

// Only a watched video rewards; every other ending leaves the shop as it was.
TEST_F(HomeShopTest, AVideoThatIsNotWatchedGrantsNothing) {
  struct Case {
    const char* name;
    std::function<void(AdServiceSettings&)> set;
  };
  const Case cases[] = {
      {"not ready", [](AdServiceSettings& s) { s.rewardedAvailable = false; }},
      {"closed early", [](AdServiceSettings& s) {
         s.closeMode = AdCloseMode::Early;
         s.closeAfterSeconds = 0.05f;
       }},
      {"failed to show", [](AdServiceSettings& s) { s.rewardedShowFails = true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWorld();
    Boot({.level = 4, .coins = 0, .levelFireRate = 1, .levelDmg = 1});
    c.set(AdService::settings());
    TapAndWatch(home().shop.fireRateBtt->gameObject());
    TapAndWatch(home().shop.DmgBtt->gameObject());
    TapAndWatch(home().shop.x2Bigger->gameObject());
    EXPECT_EQ(Profile::LevelFireRate(), 1);
    EXPECT_EQ(Profile::LevelDmg(), 1);
    EXPECT_EQ(squad().listChar2048s[0]->currentLevel, Char2048::LevelPerProcess(4));
    EXPECT_TRUE(LevelEvents().empty());
  }
}

TEST_F(HomeShopTest, TheFirstLevelHasNoShopButKeepsTheCollectionAndTheBar) {
  Boot({.level = 1});
  EXPECT_FALSE(Visible(home().shop.fireRateBtt->gameObject()));
  EXPECT_FALSE(Visible(home().shop.DmgBtt->gameObject()));
  EXPECT_FALSE(Visible(home().shop.x2Bigger->gameObject()));
  EXPECT_TRUE(Visible(home().cards.collectionBtt.get()));
  EXPECT_EQ(home().LvTxtOld->text(), "1");
  EXPECT_EQ(home().lvTxtNew->text(), "2");
  EXPECT_FLOAT_EQ(home().processBar->fillAmount(), 0);
}

// x2 start: the first shooter goes one level up per watched video until it is past the level of
// card max(MaxIndexLevelCard - 2, 0); then the button goes.
TEST_F(HomeShopTest, X2StartRaisesTheFirstShooterUntilPastTheOwnedCards) {
  struct Case {
    int32_t maxCard;
    int32_t videosUntilHidden;
  };
  const Case cases[] = {{0, 1}, {2, 1}, {4, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxCard);
    MakeWorld();
    Boot({.level = 2, .maxIndexLevelCard = c.maxCard});
    Char2048& first = *squad().listChar2048s[0];
    const int32_t start = first.currentLevel;
    for (int v = 1; v <= c.videosUntilHidden; ++v) {
      ASSERT_TRUE(Visible(home().shop.x2Bigger->gameObject())) << "video " << v;
      TapAndWatch(home().shop.x2Bigger->gameObject());
      EXPECT_EQ(first.currentLevel, start + v);
    }
    EXPECT_FALSE(Visible(home().shop.x2Bigger->gameObject()));
    EXPECT_EQ(LevelEvents(), Events(static_cast<size_t>(c.videosUntilHidden), "level_2_X2_start_ads"));
  }
}

// The first drag where the end-to-end tests and the autoplay player press starts the run under
// the open overlay, even while the new-gun popup is up; the shop closes and the progress bar moves.
TEST_F(HomeShopTest, TheFirstDragStartsTheRunAndClosesTheShop) {
  Boot({.level = 3, .coins = 1000, .maxIndexLevelCard = 0});
  ASSERT_TRUE(Visible(home().shop.UpdateUIGO.get()));
  ASSERT_TRUE(Visible(home().cards.popUpCard.get())) << "level 3 brings card 1";
  const float w = static_cast<float>(input().screenWidth()), h = static_cast<float>(input().screenHeight());
  Drag({w / 2, h * 0.25f}, {w / 2 + 60, h * 0.25f}, 6);
  ASSERT_EQ(gameplay().state(), Gameplay::State::Play);
  EXPECT_FALSE(Visible(home().shop.UpdateUIGO.get()));
  EXPECT_EQ(Profile::LevelFireRate(), 1) << "the drag bought nothing";
  Wait(1.0f);
  EXPECT_GT(home().processBar->fillAmount(), 0.0f);
}

}  // namespace
}  // namespace sr
