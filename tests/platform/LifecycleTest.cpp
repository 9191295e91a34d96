// Callback order of components: creation, activation, enabling, mid-frame creation and
// destruction, and what the loop does with an exception.
#include "support/TestWorld.h"

#include "platform/GameObject.h"
#include "platform/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace sr {
namespace {

std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Writes "<object>.<callback>" for every callback it gets.
class Recorder : public Behaviour {
  SR_COMPONENT(Recorder)
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* what) { Journal().push_back(name() + "." + what); }
  std::function<void(Recorder&)> onUpdate;
};

// Only Awake: the loop must not dispatch per-frame callbacks it does not override.
class AwakeOnly : public Component {
  SR_COMPONENT(AwakeOnly)
  void Awake() override { Journal().push_back(name() + ".Awake"); }
};

class Thrower : public Behaviour {
  SR_COMPONENT(Thrower)
  void Update() override { throw std::runtime_error("boom"); }
};

class LifecycleTest : public test::WorldTest {
 protected:
  LifecycleTest() { Journal().clear(); }
  std::vector<std::string> Take() {
    auto out = Journal();
    Journal().clear();
    return out;
  }
  // The frame's fixed steps depend on the clock; most tests only care about the rest.
  std::vector<std::string> TakeWithoutFixed() {
    std::vector<std::string> out;
    for (auto& s : Take())
      if (s.find("FixedUpdate") == std::string::npos) out.push_back(s);
    return out;
  }
  using V = std::vector<std::string>;
};

TEST_F(LifecycleTest, NewComponentAwakensAtOnceAndStartsBeforeItsFirstUpdate) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (V{"A.Awake", "A.OnEnable"}));
  Step();
  EXPECT_EQ(TakeWithoutFixed(), (V{"A.Start", "A.Update", "A.LateUpdate"}));
  Step();
  EXPECT_EQ(TakeWithoutFixed(), (V{"A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedUpdateFollowsScaledTimeInStepsOfTheFixedDelta) {
  GameObject::Create("A")->AddComponent<Recorder>();
  Take();
  // 60 frames of 1/60 s make one second: 50 fixed steps of 0.02 s.
  Step(60);
  int fixed = 0;
  for (auto& s : Take()) fixed += s == "A.FixedUpdate";
  EXPECT_EQ(fixed, 50);
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
  GameObject* parent = GameObject::Create("P");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("C", parent->transform());
  child->AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(child->activeInHierarchy());

  parent->SetActive(true);
  EXPECT_EQ(Take(), (V{"C.Awake", "C.OnEnable"}));
  parent->SetActive(false);
  EXPECT_EQ(Take(), (V{"C.OnDisable"}));
  parent->SetActive(true);
  EXPECT_EQ(Take(), (V{"C.OnEnable"}));  // Awake only once
  Step();
  EXPECT_EQ(TakeWithoutFixed(), (V{"C.Start", "C.Update", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwokenButNotEnabled) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  go->SetActive(true);
  EXPECT_EQ(Take(), (V{"A.Awake"}));
  Step();
  EXPECT_TRUE(TakeWithoutFixed().empty());
  r->SetEnabled(true);
  EXPECT_EQ(Take(), (V{"A.OnEnable"}));
  r->SetEnabled(true);  // no change, no callback
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, ParentActivationReachesEveryDescendantParentFirst) {
  GameObject* root = GameObject::Create("R");
  root->SetActive(false);
  GameObject* a = GameObject::Create("A", root->transform());
  GameObject* b = GameObject::Create("B", a->transform());
  GameObject* hidden = GameObject::Create("H", root->transform());
  hidden->SetActive(false);
  root->AddComponent<Recorder>();
  a->AddComponent<Recorder>();
  b->AddComponent<Recorder>();
  hidden->AddComponent<Recorder>();
  root->SetActive(true);
  EXPECT_EQ(Take(), (V{"R.Awake", "R.OnEnable", "A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
  EXPECT_FALSE(hidden->activeInHierarchy());
  root->SetActive(false);
  EXPECT_EQ(Take(), (V{"R.OnDisable", "A.OnDisable", "B.OnDisable"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsNextFrame) {
  auto* spawner = GameObject::Create("S")->AddComponent<Recorder>();
  bool spawned = false;
  spawner->onUpdate = [&](Recorder&) {
    if (spawned) return;
    spawned = true;
    GameObject::Create("N")->AddComponent<Recorder>();
  };
  Take();
  Step();
  EXPECT_EQ(TakeWithoutFixed(), (V{"S.Start", "S.Update", "N.Awake", "N.OnEnable", "S.LateUpdate"}));
  Step();
  EXPECT_EQ(TakeWithoutFixed(), (V{"N.Start", "S.Update", "N.Update", "S.LateUpdate", "N.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  GameObject* victim = GameObject::Create("V");
  victim->AddComponent<Recorder>();
  auto* killer = GameObject::Create("K")->AddComponent<Recorder>();
  Ref<GameObject> ref(victim);
  killer->onUpdate = [&](Recorder&) {
    if (ref) Destroy(ref.get());
    EXPECT_TRUE(ref) << "still readable until the end of the frame";
  };
  Take();
  Step();
  auto j = TakeWithoutFixed();
  // The victim gets no more per-frame callbacks once destroyed, then OnDisable and OnDestroy.
  EXPECT_EQ(j, (V{"V.Start", "K.Start", "V.Update", "K.Update", "K.LateUpdate", "V.OnDisable", "V.OnDestroy"}));
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAParentTakesItsChildrenAndNullsEveryRef) {
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent->transform());
  auto* rec = child->AddComponent<Recorder>();
  Ref<GameObject> childRef(child);
  Ref<Recorder> recRef(rec);
  Ref<Transform> tRef(child->transform());
  Step();
  Take();
  Destroy(parent);
  Step();
  EXPECT_EQ(TakeWithoutFixed(), (V{"C.OnDisable", "C.OnDestroy"}));
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(recRef);
  EXPECT_FALSE(tRef);
  EXPECT_EQ(recRef.get(), nullptr);
}

TEST_F(LifecycleTest, ObjectDestroyedBeforeItWasEverActiveGetsNoCallbacks) {
  GameObject* go = GameObject::Create("A");
  go->SetActive(false);
  go->AddComponent<Recorder>();
  Destroy(go);
  Step();
  EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesTheObject) {
  GameObject* go = GameObject::Create("A");
  auto* rec = go->AddComponent<Recorder>();
  Step();
  Take();
  Destroy(rec);
  Step();
  EXPECT_EQ(TakeWithoutFixed(), (V{"A.OnDisable", "A.OnDestroy"}));
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  Step();
  EXPECT_TRUE(TakeWithoutFixed().empty());
}

TEST_F(LifecycleTest, ComponentWithoutPerFrameCallbacksIsNeverDispatched) {
  GameObject::Create("A")->AddComponent<AwakeOnly>();
  Step(3);
  EXPECT_EQ(Take(), (V{"A.Awake"}));
  EXPECT_EQ(CallbacksOf<AwakeOnly>(), 0u);
  EXPECT_EQ(CallbacksOf<Recorder>(), kCallbackUpdate | kCallbackFixedUpdate | kCallbackLateUpdate | kCallbackStart);
}

TEST_F(LifecycleTest, ExceptionIsLoggedAndTheOtherComponentsStillRun) {
  GameObject* bad = GameObject::Create("Bad");
  bad->AddComponent<Thrower>();
  GameObject::Create("Good")->AddComponent<Recorder>();
  Step();
  EXPECT_TRUE(logs.Contains("exception in Thrower.Update on 'Bad': boom")) << logs.errors().size();
  auto j = TakeWithoutFixed();
  EXPECT_NE(std::find(j.begin(), j.end(), "Good.Update"), j.end());
}

TEST_F(LifecycleTest, PoolChurnKeepsTheOrderOfBecomingLive) {
  // A pool's pattern: objects switched off and on again every frame, in and out of the middle of
  // the lists. The lists keep holes for some frames and close them later; each frame's Updates
  // must come in the order the components became live, whatever the holes.
  constexpr int kCount = 24;
  std::vector<GameObject*> objects;
  std::vector<std::string> expected;  // the live ones, in the order they became live
  for (int i = 0; i < kCount; ++i) {
    objects.push_back(GameObject::Create("O" + std::to_string(i)));
    objects.back()->AddComponent<Recorder>();
    expected.push_back(objects.back()->name());
  }
  Step();
  Take();
  uint32_t pick = 7;
  for (int frame = 0; frame < 40; ++frame) {
    for (int k = 0; k < 1 + frame % 7; ++k) {
      pick = pick * 1103515245u + 12345u;
      GameObject* go = objects[(pick >> 8) % kCount];
      auto at = std::find(expected.begin(), expected.end(), go->name());
      if (at == expected.end()) {
        go->SetActive(true);
        expected.push_back(go->name());
      } else {
        go->SetActive(false);
        expected.erase(at);
      }
    }
    Step();
    V updates;
    for (auto& s : TakeWithoutFixed())
      if (s.size() > 7 && s.compare(s.size() - 7, 7, ".Update") == 0) updates.push_back(s.substr(0, s.size() - 7));
    ASSERT_EQ(updates, expected) << "frame " << frame;
  }
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
  GameObject* go = GameObject::Create("A");
  Ref<GameObject> ref(go);
  Destroy(go, 0.5f);
  StepSeconds(0.45f);
  EXPECT_TRUE(ref);
  StepSeconds(0.1f);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace sr
