// Layouts load additively on a later frame with a main-thread notification (their components
// started before that frame is drawn), unload at the end of a frame, and a missing or broken one ends its load with an error instead of hanging.
#include "support/TestWorld.h"

#include "platform/GameObject.h"
#include "platform/Layouts.h"
#include "platform/Prefs.h"
#include "platform/World.h"

#include <gtest/gtest.h>

#include <thread>

namespace sr {
namespace {

class Marker : public Behaviour {
  SR_COMPONENT(Marker)
  Ref<GameObject> other;
  int enabledCount = 0, startCount = 0;
  void OnEnable() override { ++enabledCount; }
  void Start() override { ++startCount; }
  void Reflect(FieldVisitor& v) override { v("other", other); }
};

class LayoutTest : public test::WorldTest {
 protected:
  LayoutTest() {
    ComponentRegistry::Add<Marker>();
    assets_.Write("Layouts/Screen.json", R"({ "objects": [
      { "name": "Root", "components": [ { "type": "Marker", "other": "Side/Leaf" } ] },
      { "name": "Side", "children": [ { "name": "Leaf" } ] } ] })");
    assets_.Write("Layouts/Broken.json", R"({ "objects": [ { "name": 3 } ] })");
    MakeWorld({assets_.path().string()});
  }
  LayoutManager& layouts() { return world().layouts(); }
  test::TempDir assets_;
};

TEST_F(LayoutTest, LoadCompletesOnALaterFrameWithTheNotificationFirst) {
  std::vector<std::string> events;
  layouts().AddLoadedListener([&](Layout& l) { events.push_back("loaded " + l.name()); });
  Layout* result = nullptr;
  layouts().LoadAsync("Screen", [&](Layout* l) {
    events.push_back("done");
    result = l;
  });
  EXPECT_TRUE(events.empty()) << "never completes inside the request";
  Step();
  ASSERT_EQ(events, (std::vector<std::string>{"loaded Screen", "done"}));
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->rootObjects().size(), 2u);
  GameObject* root = result->rootObjects()[0];
  auto* marker = root->GetComponent<Marker>();
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->enabledCount, 1);
  EXPECT_EQ(marker->startCount, 1) << "started in the frame that loaded it, before that frame is drawn";
  // A reference across root objects of the layout.
  EXPECT_EQ(marker->other.get(), result->rootObjects()[1]->transform()->Find("Leaf")->gameObject());
  EXPECT_EQ(FindObjectOfType<Marker>(), marker);
}

TEST_F(LayoutTest, RequestDuringAFrameStillWaitsForTheNextOne) {
  bool done = false;
  Step();
  layouts().LoadAsync("Screen", [&](Layout*) { done = true; });
  EXPECT_FALSE(done);
  Step();
  EXPECT_TRUE(done);
}

TEST_F(LayoutTest, MissingOrBrokenLayoutEndsWithNullAndOneError) {
  for (const char* name : {"Nowhere", "Broken"}) {
    logs.Clear();
    bool called = false;
    Layout* result = reinterpret_cast<Layout*>(1);
    layouts().LoadAsync(name, [&](Layout* l) {
      called = true;
      result = l;
    });
    Step();
    EXPECT_TRUE(called) << name;
    EXPECT_EQ(result, nullptr) << name;
    EXPECT_EQ(logs.errors().size(), 1u) << name;
  }
  EXPECT_EQ(layouts().Find("Broken"), nullptr);
}

TEST_F(LayoutTest, UnloadIsDeferredAndSparesObjectsMovedElsewhere) {
  Layout* layout = layouts().LoadNow("Screen");
  ASSERT_NE(layout, nullptr);
  GameObject* keeper = GameObject::Create("Keeper");
  Ref<GameObject> root(layout->rootObjects()[0]);
  Ref<GameObject> side(layout->rootObjects()[1]);
  root->transform()->SetParent(keeper->transform(), false);  // adopted out of the layout
  layouts().UnloadAsync(layout);
  EXPECT_TRUE(side);
  Step();
  EXPECT_FALSE(side);
  EXPECT_TRUE(root);
  EXPECT_EQ(layouts().Find("Screen"), nullptr);
}

TEST_F(LayoutTest, DontDestroyOnLoadSurvivesTheUnload) {
  Layout* layout = layouts().LoadNow("Screen");
  Ref<GameObject> side(layout->rootObjects()[1]);
  DontDestroyOnLoad(side.get());
  layouts().UnloadAsync(layout);
  Step();
  EXPECT_TRUE(side);
  EXPECT_EQ(side->layout(), layouts().dontDestroyOnLoad());
}

TEST_F(LayoutTest, PreferencesSurviveANewWorldOnTheSameDataFolder) {
  Prefs::SetInt("Sfx", 0);
  Prefs::SetInt("Music", 1);
  Step();  // written at the end of the frame
  Prefs::SetInt("Vibration", 7);
  MakeWorld({assets_.path().string()});  // the old world writes on shutdown
  EXPECT_EQ(Prefs::GetInt("Sfx", 5), 0);
  EXPECT_EQ(Prefs::GetInt("Music", 5), 1);
  EXPECT_EQ(Prefs::GetInt("Vibration", 5), 7);
  EXPECT_FALSE(Prefs::HasKey("AB_1.0"));
  Prefs::DeleteKey("Music");
  MakeWorld({assets_.path().string()});
  EXPECT_FALSE(Prefs::HasKey("Music"));
}

}  // namespace
}  // namespace sr
