/*
 * Builds a playable run in a test world and gives tests the pointers and helpers to drive it.
 * BuildRun creates the objects and stores raw pointers to them, StepUntilReady runs frames until
 * the level is placed, and StartRun begins play. The other helpers act on that world or read back
 * its results. BuildRun has to come first, because the stepping and squad helpers dereference
 * pointers it sets.
 */
#include "RunFixture.h"

#include "framework/Analytics.h"
#include "platform/AnalyticsService.h"
#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Spline.h"
#include "platform/World.h"
#include "run/Bullet.h"
#include "run/BulletPool.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/FixedTouchField.h"
#include "run/Gameplay.h"
#include "run/Level.h"
#include "run/PlayerController.h"
#include "track/FinishController.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace sr::test {

DataConfig MakeTuning() {
  DataConfig c;
  c.playerMovingSpeed = 10;
  c.playerModelHorizontalSpeed = 0.05f;  // 20 reference units of drag (10 pixels of 540) a unit
  c.lerfConfig = 0.2f;
  c.lerfConfigY = 0.3f;
  c.offsetBetween2Bullet = 0.7f;
  // The position in colorConfig equals the level. f rises from 0 to 1 by 0.2, so level 0 gets (0,
  // 1, 0.5) and level 5 gets (1, 0, 0.5).
  for (int i = 0; i < 6; ++i) {
    float f = static_cast<float>(i) / 5.0f;
    c.colorConfig.push_back({i, Color(f, 1 - f, 0.5f, 1), i, 1.0f});
  }
  c.range = 30;
  c.lifeTime = 1.5f;
  c.fireRate = 2;
  c.baseCoeffDmg = 1;
  c.scaleBulletCoeff = 0.2f;
  c.firerateUpPerLevel = 0.5f;
  c.dmgUpPerLevel = 2;
  return c;
}

RunTest::RunTest() = default;
RunTest::~RunTest() = default;

void RunTest::BuildRun(TypeFinish finishType, float finishZ, const std::string& finishTemplate) {
  // The boot layout's analytics object sends the queued events (to the services' log).
  GameObject::Create("Analytics")->AddComponent<Analytics>();
  // A second call frees the previous record, so edits through tuning() must follow BuildRun or
  // they are lost.
  so_ = std::make_unique<DataConfigSO>();
  so_->DataConfig = MakeTuning();

  GameObject* root = GameObject::Create("Gameplay");
  root->SetActive(false);  // built whole, then woken in hierarchy order like a loaded layout
  gameplay = root->AddComponent<Gameplay>();
  gameplay->needLoad = false;
  gameplay->dataConfigSO.Set("TestTuning", so_.get());

  GameObject* levelObject = GameObject::Create("Level", root->transform());
  Level* level = levelObject->AddComponent<Level>();
  GameObject* track = GameObject::Create("Track", levelObject->transform());
  // The track runs 100 units past the finish: with finishZ at 200 it ends at z = 300.
  track->AddComponent<SplineComputer>()->SetPoints({{0, 0, 0}, {0, 0, finishZ + 100}});
  GameObject* finishPoint = GameObject::Create("FinishPoint", levelObject->transform());
  finishPoint->transform()->SetLocalPosition({0, 0, finishZ});
  level->finishTransform = finishPoint->transform();
  // Only a bare finish takes finishType; with a template the argument has no effect.
  if (finishTemplate.empty()) {
    GameObject* finishObject = GameObject::Create("Finish", levelObject->transform());
    finish = finishObject->AddComponent<FinishController>();
    finish->typeFinish = finishType;
  } else {
    GameObject* finishObject = Instantiate(*Resources::Load<Prefab>(finishTemplate), levelObject->transform(), false);
    finish = finishObject->GetComponent<FinishController>();
  }

  GameObject* field = GameObject::Create("TouchField", root->transform());
  gameplay->touchField = field->AddComponent<FixedTouchField>();

  GameObject* poolObject = GameObject::Create("BulletPool", root->transform());
  pool = poolObject->AddComponent<BulletPool>();
  pool->prefab = Resources::Load<Prefab>("Prefabs/Bullet");
  pool->prefabEff = Resources::Load<Prefab>("Prefabs/Effects/BloodParticles");

  GameObject* runnerObject = Instantiate(*Resources::Load<Prefab>("Prefabs/Runner"), root->transform(), false);
  runner = runnerObject->GetComponent<PlayerController>();
  squad = runner->childController.get();
  gameplay->playerController = runner;

  // Waking comes last so that code run on waking finds the references set above.
  root->SetActive(true);
}

void RunTest::StepUntilReady() {
  // The limit of 600 frames turns a boot that never ends into a failure instead of a hang. When
  // the assertion fails, it returns from this helper and skips the last step.
  for (int i = 0; i < 600 && !gameplay->Level(); ++i) Step();
  ASSERT_NE(gameplay->Level(), nullptr) << "the boot sequence never called the gameplay screen's Init";
  Step();  // the squad and its shooters start
}

void RunTest::StartRun() {
  gameplay->Play();
  Step();
}

std::vector<Char2048*> RunTest::Squad() const {
  // The copy is a snapshot, so take a new one after shooters join or die.
  std::vector<Char2048*> out;
  for (const auto& ref : squad->listChar2048s) out.push_back(ref.get());
  return out;
}

void RunTest::AddShooters(const std::vector<int32_t>& levels) {
  // Levels are stacked in order before one shared frame: {1, 2} behind a level 0 leader gives 0,
  // 1, 2.
  for (int32_t level : levels) squad->Stack(level);
  Step();
}

std::vector<Bullet*> RunTest::FlyingBullets() const {
  std::vector<Bullet*> out;
  for (Bullet* b : gameplay->GetComponentsInChildren<Bullet>(false)) out.push_back(b);
  return out;
}

GameObject* RunTest::MakeTrigger(const std::string& tag, const Vec3& position, const Vec3& size, int layer,
                                 bool isTrigger) {
  GameObject* go = GameObject::Create(tag + "Object");
  go->SetTag(tag);
  go->SetLayer(layer);
  go->transform()->SetPosition(position);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetIsTrigger(isTrigger);
  box->SetSize(size);
  return go;
}

std::vector<std::string> RunTest::AnalyticsEvents() const {
  std::vector<std::string> names;
  std::ifstream in(AnalyticsServices::logFile());
  for (std::string line; std::getline(in, line);) {
    // With exceptions off, a malformed line gives a value that is not an object and is skipped.
    // The log is read from its start on each call.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("service", "") == "events") names.push_back(j.value("name", ""));
  }
  return names;
}

}  // namespace sr::test
