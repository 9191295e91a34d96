// Gun cards: the collection panel's locked and unlocked faces, the new-gun popup's cards and its
// close sequence, the cards earned by playing on, and the card progress of the win screen.
#include "HomeFixture.h"

#include "framework/Profile.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "run/Gameplay.h"
#include "screens/GunCards.h"
#include "screens/HomeUI.h"
#include "screens/PopUpNewGun.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

class GunCardsTest : public test::HomeTest {
 protected:
  PanelCollectionController& panel() { return *home().cards.collectionPanel->GetComponent<PanelCollectionController>(); }
  PopUpNewGun& popup() { return *home().cards.popUpCard->GetComponent<PopUpNewGun>(); }
  std::vector<GameObject*> ShownPopupCards() {
    std::vector<GameObject*> out;
    for (Transform* t : popup().content->transform()->children())
      if (t->gameObject()->activeInHierarchy()) out.push_back(t->gameObject());
    return out;
  }
  const DataConfig& tuning() { return Gameplay::Tuning(); }
};

TEST_F(GunCardsTest, TheCollectionShowsOwnedCardsUnlockedAndTheOthersLocked) {
  // A new player (-1) is given the starting gun, card 0, when the first home overlay opens. A
  // card's damage is what its gun's bullets hit for: (level + 1) × the bought damage multiplier
  // (1 + 1 per damage level above the first, in the shipped tuning).
  struct CollectionCase {
    int32_t stored, owned, levelDmg;
  };
  for (auto [stored, owned, levelDmg] : {CollectionCase{-1, 0, 1}, CollectionCase{2, 2, 3}}) {
    SCOPED_TRACE(stored);
    MakeWorld();
    Boot({.level = 2, .levelDmg = levelDmg, .maxIndexLevelCard = stored});
    Wait(3.0f);  // a new-gun popup is over
    EXPECT_FALSE(Visible(home().cards.collectionPanel.get()));
    Tap(home().cards.collectionBtt.get());
    ASSERT_TRUE(Visible(home().cards.collectionPanel.get()));
    ASSERT_GE(panel().cardCollections.size(), 4u);
    for (size_t i = 0; i < panel().cardCollections.size(); ++i) {
      SCOPED_TRACE(i);
      CardCollection& card = *panel().cardCollections[i];
      const bool unlocked = static_cast<int32_t>(i) <= owned;
      EXPECT_EQ(card.id, static_cast<int32_t>(i));
      EXPECT_EQ(card.isUnlock, unlocked);
      EXPECT_EQ(Visible(card.unlockGO.get()), unlocked);
      EXPECT_EQ(Visible(card.lockGO.get()), !unlocked);
      EXPECT_EQ(card.lockImgAvt->sprite(), tuning().listCardGun[i].lockAvatar.get());
      if (!unlocked) continue;
      EXPECT_EQ(card.unlockImgAvt->sprite(), tuning().listCardGun[i].avatar.get());
      EXPECT_EQ(card.dmg->text(), std::to_string((tuning().colorConfig[i].level + 1) * levelDmg));
      EXPECT_EQ(card.fireRate->text(), CardNumberText(tuning().colorConfig[i].fireRatePerLv));
    }
    Tap(home().cards.collectionPanel->transform()->Find("Window/Close")->gameObject());
    EXPECT_FALSE(Visible(home().cards.collectionPanel.get()));
  }
}

TEST(CardNumberTextTest, ShowsTheShortestForm) {
  EXPECT_EQ(CardNumberText(0.5f), "0.5");
  EXPECT_EQ(CardNumberText(1.25f), "1.25");
  EXPECT_EQ(CardNumberText(2.0f), "2");
}

// SetUpCard shows the cards above the owned ones up to `max`, big when fewer than three, and
// closes by itself after 2 s: the cards fly into the collection button and the popup hides.
TEST_F(GunCardsTest, TheNewGunPopupShowsTheNewCardsThenFliesThemAway) {
  struct Case {
    int32_t owned, max;
    size_t cards;
    float scale;
  };
  const Case cases[] = {{0, 1, 1, 2.5f}, {0, 2, 2, 2.5f}, {0, 3, 3, 1.3f}, {1, 4, 3, 1.3f}, {2, 2, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.owned << " -> " << c.max);
    MakeWorld();
    Boot({.level = 2, .maxIndexLevelCard = c.owned});  // level 2 earns card 0: no popup at start
    ASSERT_FALSE(Visible(home().cards.popUpCard.get()));
    home().ShowPopUpNewGun(c.max);
    std::vector<GameObject*> shown = ShownPopupCards();
    ASSERT_EQ(shown.size(), c.cards);
    for (size_t i = 0; i < shown.size(); ++i) {
      EXPECT_EQ(shown[i]->GetComponent<NewCardController>()->id, c.owned + 1 + static_cast<int32_t>(i));
      EXPECT_FLOAT_EQ(shown[i]->transform()->localScale().x, c.scale);
    }
    Wait(1.9f);
    EXPECT_TRUE(Visible(home().cards.popUpCard.get()));
    Wait(0.2f);
    EXPECT_TRUE(popup().isClose);
    popup().CLosePopup();  // ignored while closing
    Wait(0.7f);
    EXPECT_FALSE(Visible(home().cards.popUpCard.get()));
    EXPECT_FALSE(popup().isClose);
    EXPECT_FLOAT_EQ(popup().img->color().a, 0.4f);
    EXPECT_TRUE(popup().tut->activeSelf());
  }
}

// Playing on earns the card of the shooter level the runs start with; the popup presents it once.
TEST_F(GunCardsTest, ReachingALevelWithANewCardShowsItOnce) {
  Boot({.level = 6, .maxIndexLevelCard = 1});
  EXPECT_EQ(Profile::MaxIndexLevelCard(), 2);
  ASSERT_TRUE(Visible(home().cards.popUpCard.get()));
  std::vector<GameObject*> shown = ShownPopupCards();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->GetComponent<NewCardController>()->id, 2);

  MakeWorld();
  Boot({.level = 7, .maxIndexLevelCard = 2});
  EXPECT_FALSE(Visible(home().cards.popUpCard.get()));
}

TEST(EarnedCardTest, FollowsTheStartingShooterLevelAndKeepsTheLastCard) {
  const std::pair<int32_t, int32_t> cases[] = {{1, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {9, 2},
                                               {10, 3}, {14, 3}, {15, 4}, {19, 4}, {20, 4}, {60, 4}};
  for (auto [level, card] : cases) EXPECT_EQ(HomeCards::EarnedCardIndex(level), card) << level;
}

TEST(CardProcessTest, NextCardAndFillByLevel) {
  struct Case {
    int32_t level, card;
    float fill;
  };
  const Case cases[] = {{1, 1, 0},    {2, 1, 0.5f},  {3, 1, 1},     {4, 2, 0.5f},  {6, 2, 1},
                        {7, 3, 0.25f}, {10, 3, 1},   {11, 4, -0.2f}, {12, 4, 0},    {15, 4, 0.6f},
                        {16, 1, 1},    {40, 1, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(CardProcess::Id(c.level), c.card) << c.level;
    EXPECT_NEAR(CardProcess::CurrentPercent(c.level), c.fill, 1e-6f) << c.level;
  }
}

// The win screen's widget: the next card's picture fills over 1 s, clamped to 0..1, a label counts
// the share, and its panel hides 2 s after the fill.
TEST_F(GunCardsTest, CardProgressFillsThenHidesItsPanel) {
  for (auto [level, card, fill] : {std::tuple{11, 4, 0.0f}, std::tuple{16, 1, 1.0f}, std::tuple{4, 2, 0.5f}}) {
    SCOPED_TRACE(level);
    MakeWorld();
    Boot({.level = level, .maxIndexLevelCard = 4});
    GameObject* panelGo = GameObject::Create("Panel");
    GameObject* widget = GameObject::Create("CardProcess", panelGo->transform());
    auto* lock = GameObject::Create("Lock", widget->transform())->AddComponent<Image>();
    auto* unlock = GameObject::Create("Unlock", widget->transform())->AddComponent<Image>();
    unlock->SetFillAmount(0.5f);
    auto* process = widget->AddComponent<CardProcess>();
    process->lockImgAvt = lock;
    process->unlockImgAvt = unlock;
    process->panel = panelGo;
    process->percentText = GameObject::Create("Percent", panelGo->transform())->AddComponent<Text>();
    widget->SetActive(false);
    process->LoadCardProcess();
    EXPECT_EQ(process->percentText->text(), "50%") << "from the picture's configured fill";
    EXPECT_TRUE(widget->activeSelf());
    EXPECT_EQ(process->id, card);
    EXPECT_EQ(unlock->sprite(), tuning().listCardGun[static_cast<size_t>(card)].avatar.get());
    Wait(1.1f);
    EXPECT_FLOAT_EQ(unlock->fillAmount(), fill);
    EXPECT_EQ(process->percentText->text(), std::to_string(static_cast<int>(fill * 100)) + "%");
    Wait(1.8f);
    EXPECT_TRUE(panelGo->activeSelf());
    Wait(0.3f);
    EXPECT_FALSE(panelGo->activeSelf());
  }
}

}  // namespace
}  // namespace sr
