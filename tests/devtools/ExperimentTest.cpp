// The A/B groups: drawn once per app version and kept, reported when first asked for, and
// switched from the developer menu for the rest of the app's run only.
#include "DevMenuFixture.h"

#include "devtools/ExperimentManager.h"
#include "framework/Analytics.h"
#include "platform/App.h"
#include "platform/Prefs.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace sr {
namespace {

class ExperimentTest : public test::DevMenuTest {
 protected:
  static std::string Key() { return ExperimentManager::StorageKey(Application::version()); }
  static int Reports(const std::string& name) {
    int n = 0;
    for (const auto& e : Analytics::PendingEvents()) n += e.Name == name;
    return n;
  }
  static int ReportsOfAnyGroup() { return Reports(Key() + "_Origin") + Reports(Key() + "_NewFeature"); }
  // Saves the preferences and starts the app again on the same data folder.
  void Restart() {
    Step();
    Start();
  }
  ExperimentSelector* list() { return menu->experimentSelector.get(); }
  void OpenList() {
    if (!menu->revealed()) Reveal();
    Tap(menu->experimentButton.get());
    Step();
  }
  ExperimentButton* ButtonOf(ExperimentType group) {
    for (const auto& b : list()->buttons())
      if (b->Experiment() == group) return b.get();
    return nullptr;
  }
};

TEST_F(ExperimentTest, TheKeyIsABFollowedByTheVersion) {
  EXPECT_EQ(ExperimentManager::StorageKey("1.0.3"), "AB_1.0.3");
  EXPECT_EQ(ExperimentManager::Experiments(),
            (std::vector<ExperimentType>{ExperimentType::Origin, ExperimentType::NewFeature}));
}

TEST_F(ExperimentTest, TheGroupIsDrawnOnceStoredReportedAndKeptAcrossRestarts) {
  EXPECT_FALSE(Prefs::HasKey(Key())) << "nothing is drawn before the group is asked for";
  ExperimentType group = ExperimentManager::ActiveExperiment();
  ASSERT_TRUE(Prefs::HasKey(Key()));
  EXPECT_EQ(Prefs::GetInt(Key()), static_cast<int>(group));
  EXPECT_EQ(Reports(Key() + "_" + EnumName(group)), 1);
  EXPECT_EQ(ExperimentManager::ActiveExperiment(), group);
  EXPECT_EQ(ReportsOfAnyGroup(), 1) << "reported once per run of the app";

  Restart();
  EXPECT_EQ(ExperimentManager::ActiveExperiment(), group);
  EXPECT_EQ(ReportsOfAnyGroup(), 1) << "each run of the app reports its group";

  // What is stored wins over a new draw: a restart reads it back.
  auto other = group == ExperimentType::Origin ? ExperimentType::NewFeature : ExperimentType::Origin;
  Prefs::SetInt(Key(), static_cast<int>(other));
  Restart();
  EXPECT_EQ(ExperimentManager::ActiveExperiment(), other);
}

TEST_F(ExperimentTest, NewPlayersAreDrawnIntoBothGroups) {
  int drawn[2] = {0, 0};
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Start();
    Prefs::DeleteKey(Key());
    Random::InitState(seed);
    drawn[static_cast<int>(ExperimentManager::ActiveExperiment())] += 1;
  }
  EXPECT_GT(drawn[0], 0);
  EXPECT_GT(drawn[1], 0);
}

TEST_F(ExperimentTest, AStoredIndexOutsideTheGroupsIsDrawnAgain) {
  for (int stored : {5, -3, 2}) {
    SCOPED_TRACE(stored);
    Start();
    Prefs::SetInt(Key(), stored);
    ExperimentType group = ExperimentManager::ActiveExperiment();
    int now = Prefs::GetInt(Key());
    EXPECT_TRUE(now == 0 || now == 1) << now;
    EXPECT_EQ(now, static_cast<int>(group));
  }
}

TEST_F(ExperimentTest, EachVersionKeepsItsOwnAssignment) {
  Prefs::SetInt("AB_0.0.1-old", 1);
  Prefs::SetInt(Key(), 0);
  EXPECT_EQ(ExperimentManager::ActiveExperiment(), ExperimentType::Origin);
  EXPECT_EQ(Prefs::GetInt("AB_0.0.1-old"), 1);
  EXPECT_EQ(Reports(Key() + "_Origin"), 1);
}

TEST_F(ExperimentTest, TheMenuSwitchesTheGroupForThisRunOnly) {
  Prefs::SetInt(Key(), 0);
  OpenList();
  ASSERT_EQ(list()->buttons().size(), 2u);
  ExperimentButton* origin = ButtonOf(ExperimentType::Origin);
  ExperimentButton* feature = ButtonOf(ExperimentType::NewFeature);
  ASSERT_TRUE(origin && feature);
  EXPECT_EQ(origin->text->text(), "Origin");
  EXPECT_EQ(feature->text->text(), "NewFeature");
  EXPECT_FALSE(origin->button->interactable()) << "the active group's button is disabled";
  EXPECT_TRUE(feature->button->interactable());

  Tap(feature->button.get());
  EXPECT_EQ(ExperimentManager::ActiveExperiment(), ExperimentType::NewFeature);
  EXPECT_FALSE(list()->gameObject()->activeSelf()) << "the list closes";
  EXPECT_TRUE(GameplayReloaded());
  EXPECT_EQ(Prefs::GetInt(Key()), 0) << "the stored draw stays";

  Tap(menu->experimentButton.get());  // open again
  EXPECT_TRUE(origin->button->interactable());
  EXPECT_FALSE(feature->button->interactable());

  Restart();
  EXPECT_EQ(ExperimentManager::ActiveExperiment(), ExperimentType::Origin);
}

TEST_F(ExperimentTest, SwitchingToAValueOutsideTheGroupsIsRefused) {
  EXPECT_THROW(ExperimentManager::ChangeTest(static_cast<ExperimentType>(7)), std::out_of_range);
  EXPECT_TRUE(SceneManager::IsIdle()) << "nothing reloads";
}

}  // namespace
}  // namespace sr
