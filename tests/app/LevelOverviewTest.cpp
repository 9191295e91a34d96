// The level overview's labels: every value the run shows on the track is laid flat beside its
// item, a gate's caption with its value as one line, what obstacles and coin boxes hold as a
// reward, a ruler of distances and the goal with the finish kind.
#include "GameRun.h"
#include "LevelOverview.h"

#include "platform/TextMesh.h"
#include "run/Gameplay.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sr {
namespace {

const std::vector<test::LevelItem> kLevel = {
    {"Prefabs/Gates/Lvx2", 14, -3, ""},
    {"Prefabs/Gates/FireRateUp", 14, 3, ""},
    {"Prefabs/Obstacles/ObstacleNormal", 30, 0, R"({"Obtacles.hp": 40, "Mover/Pickup:Char2048.currentLevel": 1})"},
    {"Prefabs/Collect2048", 40, 3, R"({"Char2048.currentLevel": 2})"},
    {"Prefabs/Track/MoneyBox", 50, -3, R"({"MoneyBox.hp": 2500})"},
    {"Prefabs/Track/Gift", 60, 3, R"({"GiftController.hp": 30, "GiftController.typeGift": "Gun", "Pickup:Char2048.currentLevel": 2})"},
    {"Prefabs/Track/Gift", 70, -3, R"({"GiftController.hp": 30, "GiftController.typeGift": "Money"})"},
};

class LevelOverviewTest : public test::GameRunTest {
 protected:
  void SetUp() override {
    BootOnLevel(kLevel);
    ASSERT_TRUE(WaitForLevel());
    labels = AnnotateForOverview(*Screen());
  }
  // The labels with this text.
  std::vector<OverviewLabel> Find(const std::string& text) const {
    std::vector<OverviewLabel> found;
    std::copy_if(labels.begin(), labels.end(), std::back_inserter(found), [&](const OverviewLabel& l) { return l.text == text; });
    return found;
  }
  // A label of this text within `reach` world units (across the ground) of x, z.
  bool LabelNear(const std::string& text, float x, float z, float reach = 2.5f) const {
    for (const OverviewLabel& l : Find(text))
      if (std::hypot(l.at.x - x, l.at.z - z) <= reach) return true;
    return false;
  }
  std::vector<OverviewLabel> labels;
};

TEST_F(LevelOverviewTest, EveryValueLiesBesideItsItem) {
  struct Case {
    const char* text;
    float x, z;
  };
  const Case cases[] = {
      {"x2", -3, 14},           // a gate's caption
      {"40", 0, 30},            // an obstacle's hit points
      {"+4", 0, 30},            // ... and the pickup it holds
      {"8", 3, 40},             // a free pickup's number
      {"2.5K", -3, 50},         // a coin box's hit points, written as the run writes numbers ...
      {"+50 coins", -3, 50},    // ... and its reward
      {"gift +8", 3, 60},       // a gun gift's shooter, though its pickup stays hidden until it opens
      {"gift: coins", -3, 70},  // a money gift
      {"0", -8, 0},             // the ruler, down the road's left side
      {"30", -8, 30},
  };
  for (const Case& c : cases) EXPECT_TRUE(LabelNear(c.text, c.x, c.z)) << c.text;

  auto fireRate = std::find_if(labels.begin(), labels.end(),
                               [](const OverviewLabel& l) { return l.text.rfind("Fire Rate", 0) == 0; });
  ASSERT_NE(fireRate, labels.end());
  EXPECT_NE(fireRate->text.find('+'), std::string::npos) << "the gate's value joins its caption: " << fireRate->text;
  EXPECT_TRUE(Find("4").empty()) << "the held pickup's number is its obstacle's reward, not a label of its own";
  EXPECT_EQ(Find("GOAL: run through").size(), 1u);
}

TEST_F(LevelOverviewTest, StandingLabelsGiveWayToTheFlatOnes) {
  for (TextMesh* text : Screen()->gameObject()->GetComponentsInChildren<TextMesh>())
    EXPECT_FALSE(text->enabled() && !text->text().empty()) << text->gameObject()->name() << ": " << text->text();
}

}  // namespace
}  // namespace sr
