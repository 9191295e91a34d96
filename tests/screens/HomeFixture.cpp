#include "HomeFixture.h"

#include "framework/Profile.h"
#include "platform/GameObject.h"
#include "platform/Layouts.h"
#include "platform/RectTransform.h"
#include "run/Gameplay.h"
#include "screens/HomeUI.h"
#include "screens/LoadingUI.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace sr::test {

HomeTest::HomeTest() : savedAds_(AdService::settings()) {}

HomeTest::~HomeTest() { AdService::settings() = savedAds_; }

void HomeTest::Boot(const StartProfile& p) {
  // A test may boot several worlds in turn: each starts from a new player and an empty log.
  std::filesystem::remove(dataDir() / "save.dat");
  std::filesystem::remove(dataDir() / "analytics.jsonl");
  Profile::SetLevel(p.level);
  Profile::SetCoinAmount(p.coins);
  Profile::SetLevelFireRate(p.levelFireRate);
  Profile::SetLevelDmg(p.levelDmg);
  // The profile stores no negative card index: a new player's -1 is a fresh record's.
  if (p.maxIndexLevelCard >= 0) Profile::SetIndexMaxLevelCard(p.maxIndexLevelCard);
  Profile::SetBaseMoneyBuyGun(p.baseMoneyBuyGun);
  AdService::settings().adSeconds = 0.2f;
  AdService::settings().closeMode = AdCloseMode::AtEnd;
  ASSERT_NE(world().layouts().LoadNow("GameManager"), nullptr);
  for (int i = 0; i < 900; ++i) {
    Gameplay* g = Gameplay::Instance();
    if (g && g->Level() && HomeUI::Instance()) break;
    Step();
  }
  ASSERT_NE(HomeUI::Instance(), nullptr);
  StepSeconds(0.5f);  // the loading shield fades out
  // The boot screen's cover takes every touch until its bar is full.
  for (int i = 0; i < 300 && FindObjectOfType<LoadingUI>(true); ++i) Step();
}

HomeUI& HomeTest::home() { return *HomeUI::Instance(); }
Gameplay& HomeTest::gameplay() { return *Gameplay::Instance(); }

void HomeTest::Tap(GameObject* widget) {
  ASSERT_NE(widget, nullptr);
  Rect r = RectTransform::Ensure(widget)->WorldBounds();
  Vec2 centre(r.x + r.width / 2, r.y + r.height / 2);
  MouseDown(centre);
  Step();
  MouseUp(centre);
  Step();
}

void HomeTest::TapAndWatch(GameObject* widget) {
  Tap(widget);
  for (int i = 0; i < 120 && AdService::overlay().kind == AdOverlayKind::None; ++i) Step();
  for (int i = 0; i < 600 && AdService::overlay().kind != AdOverlayKind::None; ++i) Step();
  StepSeconds(0.6f);  // the reward arrives and the loading shield fades out
}

std::vector<std::string> HomeTest::LevelEvents() const {
  std::vector<std::string> names;
  std::ifstream in(dataDir() / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("service", "") == "events" && j.value("kind", "") == "event") {
      std::string name = j.value("name", "");
      if (name.rfind("level_", 0) == 0) names.push_back(name);
    }
  }
  return names;
}

bool HomeTest::Visible(GameObject* go) { return go && go->activeInHierarchy(); }

}  // namespace sr::test
