// Prefabs and layouts from JSON: fields, nested prefabs with overrides, references, and the one
// error line a broken file gives (with nothing half-built left behind).
#include "support/TestWorld.h"

#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/JsonLoader.h"
#include "platform/World.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

// Sweet follows Spicy and so is 5, while its position in the list is 2. That lets a test tell a
// lookup by name from one that returns the position.
SR_ENUM(Flavour, Plain, Spicy = 4, Sweet)

struct Entry {
  int32_t level = 0;
  Color color;
  Ref<GameObject> marker;
  // The strings are the JSON keys. A key in the file that is not visited here is an error, as the
  // "levle" case shows.
  void Reflect(FieldVisitor& v) {
    v("level", level);
    v("color", color);
    v("marker", marker);
  }
};

// Has one field of each kind the loader reads: numbers, flag, text, vector, enum, references to an
// object and to components, a list of records, and an asset.
class Probe : public Behaviour {
  SR_COMPONENT(Probe)
  int32_t hp = 1;
  float speed = 0;
  bool flag = false;
  std::string label;
  Vec3 offset{0};
  Flavour flavour = Flavour::Plain;
  Ref<GameObject> target;
  Ref<Transform> pivot;
  Ref<Probe> buddy;
  std::vector<Entry> entries;
  AssetRef<Prefab> spawn;
  // Left out of Reflect on purpose: it counts Awake calls on this very object, so a copy must
  // start again from 0.
  int awakeCount = 0;
  void Awake() override { ++awakeCount; }
  // Loading, "set" overrides and copying all depend on this list. A new member that is not added
  // here cannot be written in JSON and is not carried over to copies.
  void Reflect(FieldVisitor& v) override {
    v("hp", hp);
    v("speed", speed);
    v("flag", flag);
    v("label", label);
    v("offset", offset);
    v("flavour", flavour);
    v("target", target);
    v("pivot", pivot);
    v("buddy", buddy);
    v("entries", entries);
    v("spawn", spawn);
  }
};

class AssetLoadingTest : public test::WorldTest {
 protected:
  // Probe has to be registered before the first load, or its type name in the JSON is unknown. The
  // temporary folder is the asset folder of the world, so resource paths are relative to it.
  AssetLoadingTest() {
    ComponentRegistry::Add<Probe>();
    MakeWorld({assets_.path().string()});
  }
  // Files are written with their extension but loaded without it: "Prefabs/Label.json" is loaded
  // as "Prefabs/Label".
  void Write(const std::string& path, const std::string& json) { assets_.Write(path, json); }
  test::TempDir assets_;
};

// The nested prefab of several tests. They override its label but not hp, so an hp of 3 shows that
// values which are not overridden survive.
const char* kLabel = R"({ "name": "Label", "components": [ { "type": "Probe", "label": "plain", "hp": 3 } ],
  "children": [ { "name": "Glyph" } ] })";

// One file covers each way a value can be written: colours as hex text or as a list, an enum by
// name, references as object paths, and a nested prefab with changes from "set".
TEST_F(AssetLoadingTest, PrefabFieldsReferencesAndNestedOverrides) {
  Write("Prefabs/Label.json", kLabel);
  Write("Prefabs/Gate.json", R"({
    "name": "Gate", "tag": "Gate", "layer": "Gate",
    "transform": { "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2] },
    "components": [ { "type": "Probe", "hp": 7, "speed": 2.5, "flag": true, "offset": [0, 1, 0],
                      "flavour": "Sweet", "target": "Frame/Icon", "pivot": "Frame", "buddy": "Caption",
                      "entries": [ { "level": 2, "color": "#ff8000", "marker": "." }, { "level": 5, "color": [0, 0, 1] } ],
                      "spawn": "Prefabs/Label" } ],
    "children": [
      { "name": "Frame", "children": [ { "name": "Icon", "active": false } ] },
      { "prefab": "Prefabs/Label", "name": "Caption", "set": { "Transform.position": [0, 4, 0], "Probe.label": "x2",
                                                             "Probe.enabled": false } }
    ] })");

  Prefab* prefab = Resources::Load<Prefab>("Prefabs/Gate");
  // The message guards against an empty log, since front() on an empty vector is undefined.
  ASSERT_NE(prefab, nullptr) << (logs.errors().empty() ? "" : logs.errors().front());
  GameObject* gate = Instantiate(*prefab);
  auto* probe = gate->GetComponent<Probe>();
  ASSERT_NE(probe, nullptr);

  EXPECT_EQ(gate->tag(), "Gate");
  // The file gives the layer by name, and the object reports its number.
  EXPECT_EQ(gate->layer(), 8);
  EXPECT_NEAR(gate->transform()->position().y, 2.0f, 1e-5);
  EXPECT_NEAR(gate->transform()->eulerAngles().y, 90.0f, 1e-3);
  EXPECT_EQ(probe->hp, 7);
  EXPECT_FLOAT_EQ(probe->speed, 2.5f);
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->flavour, Flavour::Sweet);
  EXPECT_EQ(static_cast<int>(probe->flavour), 5);
  ASSERT_EQ(probe->entries.size(), 2u);
  // Hex 80 is 128, so the green part is 128/255. The text has no alpha, which then defaults to 1.
  EXPECT_EQ(probe->entries[0].color, Color(1, 128.0f / 255.0f, 0, 1));
  // The same pointer as a direct load: an asset reference shares the loaded prefab and does not
  // copy it.
  EXPECT_EQ(probe->spawn.get(), Resources::Load<Prefab>("Prefabs/Label"));

  // References point into the copy, not into the dormant prefab.
  Transform* frame = gate->transform()->Find("Frame");
  EXPECT_EQ(probe->pivot.get(), frame);
  EXPECT_EQ(probe->target.get(), frame->Find("Icon")->gameObject());
  // "." names the object that holds the component, here the root of the copy. The second entry has
  // no marker key, so its reference stays null.
  EXPECT_EQ(probe->entries[0].marker.get(), gate);
  EXPECT_FALSE(probe->entries[1].marker);
  Transform* caption = gate->transform()->Find("Caption");
  ASSERT_NE(caption, nullptr);
  // The path names an object, but the field wants a Probe, so the reference resolves to that
  // component on the object found.
  EXPECT_EQ(probe->buddy.get(), caption->GetComponent<Probe>());
  EXPECT_EQ(caption->GetComponent<Probe>()->label, "x2");
  EXPECT_EQ(caption->GetComponent<Probe>()->hp, 3);
  // "enabled" is not among the fields Probe lists, yet an override may set it.
  EXPECT_FALSE(caption->GetComponent<Probe>()->enabled());
  EXPECT_NEAR(caption->localPosition().y, 4.0f, 1e-6);
  EXPECT_NE(caption->Find("Glyph"), nullptr);

  // The copy is live, the prefab stays dormant.
  EXPECT_EQ(probe->awakeCount, 1);
  EXPECT_FALSE(frame->Find("Icon")->gameObject()->activeInHierarchy());
  EXPECT_FALSE(prefab->root()->activeInHierarchy());
  // Awake has not run on the template, so its count is still 0 after a copy was made and went
  // live.
  EXPECT_EQ(prefab->root()->GetComponent<Probe>()->awakeCount, 0);
}

// InstantiateConsuming hands over the prefab's own objects instead of copying them. The test makes
// an ordinary copy first and then expects the placed tree to match it in position, fields and
// references.
TEST_F(AssetLoadingTest, APrefabPlacedConsumingIsItsOwnTreeInPlayAndIsBuiltAgainWhenLoadedAgain) {
  Write("Prefabs/Label.json", kLabel);
  Write("Prefabs/Gate.json", R"({
    "name": "Gate", "transform": { "position": [1, 2, 3] },
    "components": [ { "type": "Probe", "hp": 7, "target": "Frame/Icon", "pivot": "Frame", "buddy": "Caption",
                      "entries": [ { "level": 2, "marker": "." } ], "spawn": "Prefabs/Label" } ],
    "children": [
      { "name": "Frame", "children": [ { "name": "Icon", "active": false } ] },
      { "prefab": "Prefabs/Label", "name": "Caption", "set": { "Probe.label": "x2", "Probe.enabled": false } }
    ] })");
  GameObject* parent = GameObject::Create("Parent");
  // Moved off the origin so that placement shows: with local values kept, the root at 1, 2, 3 ends
  // up at 11, 2, 3 in the world.
  parent->transform()->SetPosition({10, 0, 0});

  Prefab* prefab = Resources::Load<Prefab>("Prefabs/Gate");
  ASSERT_NE(prefab, nullptr);
  // Noted before the prefab is consumed, to compare with what comes back. The old prefab pointer
  // is not used after that call.
  GameObject* tree = prefab->root();
  // Has to come before the consuming call, while the template is still dormant and held by the
  // cache.
  GameObject* copy = Instantiate(*prefab, parent->transform(), false);
  GameObject* placed = InstantiateConsuming(*prefab, parent->transform(), false);

  // The template's own objects, live where a copy would be, the same as that copy.
  ASSERT_EQ(placed, tree);
  EXPECT_TRUE(placed->activeInHierarchy());
  EXPECT_EQ(placed->transform()->parent(), parent->transform());
  EXPECT_EQ(placed->transform()->position(), copy->transform()->position());
  auto* probe = placed->GetComponent<Probe>();
  // Awake runs once, when the tree goes live, and not earlier during loading.
  EXPECT_EQ(probe->awakeCount, 1);
  EXPECT_EQ(probe->hp, 7);
  Transform* frame = placed->transform()->Find("Frame");
  EXPECT_EQ(probe->pivot.get(), frame);
  EXPECT_EQ(probe->target.get(), frame->Find("Icon")->gameObject());
  EXPECT_FALSE(frame->Find("Icon")->gameObject()->activeInHierarchy());
  EXPECT_EQ(probe->entries[0].marker.get(), placed);
  Probe* caption = placed->transform()->Find("Caption")->GetComponent<Probe>();
  EXPECT_EQ(probe->buddy.get(), caption);
  EXPECT_EQ(caption->label, "x2");
  EXPECT_FALSE(caption->enabled());
  // Disabling a component does not hold back its Awake: this one is disabled and has still been
  // called once.
  EXPECT_EQ(caption->awakeCount, 1);
  EXPECT_EQ(probe->spawn.get(), Resources::Load<Prefab>("Prefabs/Label"));

  // The cache let it go: the next load builds a new dormant template from the file.
  Prefab* again = Resources::Load<Prefab>("Prefabs/Gate");
  ASSERT_NE(again, nullptr);
  // The placed tree is still alive, so a different address proves that new objects were built.
  EXPECT_NE(again->root(), placed);
  EXPECT_FALSE(again->root()->activeInHierarchy());
  EXPECT_EQ(again->root()->GetComponent<Probe>()->hp, 7);
  EXPECT_TRUE(logs.errors().empty());

  // A prefab the cache does not hold may be held elsewhere: it is copied and stays as it was.
  auto loose = Prefab::FromRoot(BuildPrefabTree("loose", kLabel));
  // This prefab was built by hand from JSON text and did not come through Resources, so taking its
  // tree could pull it away from another holder.
  GameObject* looseCopy = InstantiateConsuming(*loose);
  EXPECT_NE(looseCopy, loose->root());
  EXPECT_TRUE(looseCopy->activeInHierarchy());
  EXPECT_FALSE(loose->root()->activeInHierarchy());
}

// References to objects inside the copied tree must move to their counterparts in the copy, while
// those to objects outside keep their target. Both kinds are set up here, one of them inside a
// list entry.
TEST_F(AssetLoadingTest, CopyOfALiveObjectRemapsInnerReferencesAndKeepsOuterOnes) {
  GameObject* outside = GameObject::Create("Outside");
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", root->transform());
  auto* probe = root->AddComponent<Probe>();
  probe->target = child;
  probe->pivot = outside->transform();
  probe->hp = 42;
  probe->entries = {Entry{1, Color::White(), Ref<GameObject>(child)}};
  probe->awakeCount = 99;  // runtime state, not an authored field: not copied

  GameObject* copy = Instantiate(*root, nullptr, false);
  auto* copied = copy->GetComponent<Probe>();
  EXPECT_EQ(copied->hp, 42);
  // The copy's own child, not the original's, although the field was set to the original's.
  EXPECT_EQ(copied->target.get(), copy->transform()->GetChild(0)->gameObject());
  EXPECT_EQ(copied->entries[0].marker.get(), copy->transform()->GetChild(0)->gameObject());
  EXPECT_EQ(copied->pivot.get(), outside->transform());
  // The copy starts at 0 and its own Awake adds one. Had the 99 been carried over, this would be
  // 100.
  EXPECT_EQ(copied->awakeCount, 1);

  // Destroying the original's child nulls the original's reference only.
  Destroy(child);
  Step();
  EXPECT_FALSE(probe->target);
  EXPECT_TRUE(copied->target);
}

// The flag chooses what is kept. With false the local numbers stay, so x becomes 10 + 1 = 11 in
// the world; with true the world position stays at 1, 2, 3.
TEST_F(AssetLoadingTest, InstantiateUnderAParentKeepsLocalOrWorldPlacement) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetPosition({10, 0, 0});
  GameObject* original = GameObject::Create("Original");
  original->transform()->SetPosition({1, 2, 3});

  GameObject* local = Instantiate(*original, parent->transform(), false);
  GameObject* world = Instantiate(*original, parent->transform(), true);
  EXPECT_EQ(local->transform()->localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(local->transform()->position(), Vec3(11, 2, 3));
  EXPECT_EQ(world->transform()->position(), Vec3(1, 2, 3));
  EXPECT_EQ(world->transform()->parent(), parent->transform());
}

// The name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores. The JSON is a std::string because one case is built by joining repeated brackets.
struct BrokenCase {
  const char* name;
  std::string json;
  const char* expected;  // fragment of the one error line
};

// Each case runs in a fixture of its own, so the error log and the asset folder start fresh.
class BrokenAssetTest : public AssetLoadingTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenAssetTest, FailsItsOwnLoadWithOneLineNamingFilePathAndField) {
  const BrokenCase& c = GetParam();
  Write("Prefabs/Label.json", kLabel);
  Write("Prefabs/Broken.json", c.json);
  // Loaded before the count is taken. Some cases nest this prefab, and its template objects would
  // otherwise be counted as leftovers of the broken load.
  ASSERT_NE(Resources::Load<Prefab>("Prefabs/Label"), nullptr);
  size_t before = world().objectCount();
  EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Broken"), nullptr);
  // A missing asset it refers to logs its own line too; the broken file itself logs exactly one.
  std::vector<std::string> own;
  for (const auto& e : logs.errors())
    if (e.find("Prefabs/Broken.json") != std::string::npos) own.push_back(e);
  // Exactly one: a second line would mean that the same fault is reported again on its way out.
  ASSERT_EQ(own.size(), 1u) << (logs.errors().empty() ? "no error" : logs.errors()[0]);
  EXPECT_NE(own[0].find(c.expected), std::string::npos) << own[0];
  EXPECT_EQ(world().objectCount(), before) << "a failed load leaves no objects behind";
  // Asking again neither retries nor logs again.
  size_t lines = logs.errors().size();
  // The failure is remembered, so asking for a broken asset again costs no new parse and does not
  // flood the log.
  EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Broken"), nullptr);
  EXPECT_EQ(logs.errors().size(), lines);
}

// List positions in the error paths count from 0, so /entries/1/levle is in the second entry.
// 1e999 is too large for a double, whose limit is about 1.8e308; it fills columns 47 to 51, and
// the error gives 52, just after it. The 5000 brackets go far beyond the limit of 256 levels, and
// the long path is cut off with dots.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenAssetTest,
    ::testing::Values(
        BrokenCase{"NotJson", R"({ "name": "X", )", "not valid JSON"},
        BrokenCase{"NumberBeyondDouble", R"({ "components": [ { "type": "Probe", "speed": 1e999 } ] })",
                   "/components/0/speed: not valid JSON (line 1, column 52: number overflow parsing '1e999')"},
        BrokenCase{"NestedTooDeep", "{ \"children\": " + std::string(5000, '[') + std::string(5000, ']') + " }",
                   "/children/0/0/0/0/0/0/0/...: not valid JSON (nested deeper than 256 levels)"},
        BrokenCase{"WrongType", R"({ "components": [ { "type": "Probe", "hp": "many" } ] })", "/components/0/hp: 'hp' expects an integer"},
        BrokenCase{"UnknownField", R"({ "components": [ { "type": "Probe", "hpp": 2 } ] })", "/components/0/hpp: 'hpp' is not a field"},
        BrokenCase{"UnknownComponent", R"({ "components": [ { "type": "Nope" } ] })", "names no known component: 'Nope'"},
        BrokenCase{"BadEnum", R"({ "components": [ { "type": "Probe", "flavour": "Sour" } ] })", "no member 'Sour' in Flavour (one of: Plain, Spicy, Sweet)"},
        BrokenCase{"DanglingRef", R"({ "components": [ { "type": "Probe", "target": "Nowhere" } ] })", "/components/0/target: 'target' refers to 'Nowhere'"},
        BrokenCase{"RefWithoutComponent", R"({ "components": [ { "type": "Probe", "buddy": "Child" } ], "children": [ { "name": "Child" } ] })", "has no Probe"},
        BrokenCase{"BadVector", R"({ "components": [ { "type": "Probe", "offset": [1, 2] } ] })", "'offset' expects a list of 3 numbers"},
        BrokenCase{"BadListEntry", R"({ "components": [ { "type": "Probe", "entries": [ { "level": 1 }, { "levle": 2 } ] } ] })", "/components/0/entries/1/levle"},
        BrokenCase{"MissingAsset", R"({ "components": [ { "type": "Probe", "spawn": "Prefabs/Ghost" } ] })", "refers to asset 'Prefabs/Ghost'"},
        BrokenCase{"BadLayer", R"({ "layer": "Lava" })", "'layer' names no layer"},
        BrokenCase{"UnknownObjectKey", R"({ "nmae": "X" })", "'nmae' is not a key of an object"},
        BrokenCase{"BadOverride", R"({ "children": [ { "prefab": "Prefabs/Label", "set": { "Probe.nothing": 1 } } ] })", "has no field 'nothing'"},
        BrokenCase{"BadEnabledOverride", R"({ "children": [ { "prefab": "Prefabs/Label", "set": { "Probe.enabled": 0 } } ] })", "expects true or false"},
        BrokenCase{"DeepChildError", R"({ "children": [ { "name": "A", "children": [ { "components": [ { "type": "Probe", "speed": [] } ] } ] } ] })",
                   "/children/0/children/0/components/0/speed"}),
    [](const auto& param) { return std::string(param.param.name); });

// The error names the file with its extension, which the caller did not give.
TEST_F(AssetLoadingTest, MissingAssetIsOneErrorAndNull) {
  EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Absent"), nullptr);
  ASSERT_EQ(logs.errors().size(), 1u);
  EXPECT_NE(logs.errors()[0].find("Prefabs/Absent.json"), std::string::npos);
}

// Building this prefab needs the prefab itself, so without a check the load would never end. The
// failure must come back as null with a message.
TEST_F(AssetLoadingTest, PrefabReferringToItselfFailsInsteadOfRecursing) {
  Write("Prefabs/Loop.json", R"({ "children": [ { "prefab": "Prefabs/Loop" } ] })");
  EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Loop"), nullptr);
  EXPECT_TRUE(logs.Contains("refers to itself"));
}

// Two ways out of the folder: climbing with ".." and an absolute path. The second needs its own
// case because a std::filesystem join with an absolute path drops the folder in front.
TEST_F(AssetLoadingTest, PathsOutsideTheAssetFoldersAreNotResources) {
  EXPECT_EQ(Resources::Load<TextAsset>("../../etc/passwd"), nullptr);
  EXPECT_EQ(Resources::Load<TextAsset>("/etc/passwd"), nullptr);
}

// Not a component, so it needs no registration; a Reflect method is all that RecordAsset asks of
// it here.
struct Record {
  int32_t count = 0;
  std::vector<float> values;
  void Reflect(FieldVisitor& v) {
    v("count", count);
    v("values", values);
  }
};

TEST_F(AssetLoadingTest, RecordAssetReadsThroughItsFieldList) {
  Write("Tuning.json", R"({ "count": 3, "values": [0.5, 1.5] })");
  auto* asset = Resources::Load<RecordAsset<Record>>("Tuning");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->value.count, 3);
  // 0.5 and 1.5 are exact in binary, so the floats can be compared without a tolerance.
  EXPECT_EQ(asset->value.values, (std::vector<float>{0.5f, 1.5f}));
  Write("Bad.json", R"({ "count": 3, "extra": true })");
  // One unknown key fails the whole record, even though count is valid. The caller gets null and
  // not a half-filled value.
  EXPECT_EQ(Resources::Load<RecordAsset<Record>>("Bad"), nullptr);
  EXPECT_TRUE(logs.Contains("Bad.json: /extra: 'extra' is not a field here"));
}

}  // namespace
}  // namespace sr
