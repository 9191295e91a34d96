// Engine core: instantiating prefabs (budget: a 30-object prefab in 50 us).
#include "BenchWorld.h"

#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/JsonLoader.h"
#include "platform/WorldInternal.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace sr {
namespace {

// Components of the shape game prefabs carry: numbers, a caption, a tint, a list of values, and
// references to other parts of the same prefab (remapped into every copy).
class BenchStats : public Behaviour {
  SR_COMPONENT(BenchStats)
  int32_t hp = 10;
  float speed = 1;
  Vec3 offset{0};
  std::string caption;
  Color tint = Color::White();
  std::vector<int32_t> levels;
  void Reflect(FieldVisitor& v) override {
    Behaviour::Reflect(v);
    v("hp", hp);
    v("speed", speed);
    v("offset", offset);
    v("caption", caption);
    v("tint", tint);
    v("levels", levels);
  }
};

class BenchLinks : public Behaviour {
  SR_COMPONENT(BenchLinks)
  Ref<GameObject> target;
  Ref<Transform> anchor;
  Ref<BenchStats> stats;
  std::vector<Ref<GameObject>> parts;
  void Reflect(FieldVisitor& v) override {
    Behaviour::Reflect(v);
    v("target", target);
    v("anchor", anchor);
    v("stats", stats);
    v("parts", parts);
  }
};

std::string Stats(int hp) {
  return R"({ "type": "BenchStats", "hp": )" + std::to_string(hp) +
         R"(, "speed": 2.5, "offset": [0, 1, 0], "caption": "x2", "tint": [1, 0.5, 0, 1], "levels": [1, 2, 3, 4] })";
}

std::string Links(const std::string& target, const std::string& anchor, const std::string& stats,
                  const std::vector<std::string>& parts) {
  std::string list;
  for (const std::string& p : parts) list += (list.empty() ? "\"" : ", \"") + p + "\"";
  return R"({ "type": "BenchLinks", "target": ")" + target + R"(", "anchor": ")" + anchor + R"(", "stats": ")" + stats +
         R"(", "parts": [)" + list + "] }";
}

// 30 objects: a root with four decorations and five branches of four leaves; 32 components.
std::string PrefabJson() {
  std::string branches;
  std::vector<std::string> branchNames;
  for (int b = 0; b < 5; ++b) {
    std::string name = "Branch" + std::to_string(b);
    branchNames.push_back(name);
    std::string leaves;
    std::vector<std::string> leafPaths;
    for (int l = 0; l < 4; ++l) {
      std::string leaf = "Leaf" + std::to_string(l);
      leafPaths.push_back(name + "/" + leaf);
      leaves += std::string(l ? ", " : "") + R"({ "name": ")" + leaf + R"(", "transform": { "position": [)" +
                std::to_string(l) + ", 0, " + std::to_string(b) + R"(] }, "components": [)" + Stats(l + 1) + "] }";
    }
    branches += std::string(b ? ", " : "") + R"({ "name": ")" + name + R"(", "components": [)" + Stats(5) + ", " +
                Links(leafPaths.back(), name, name, leafPaths) + R"(], "children": [)" + leaves + "] }";
  }
  std::string decorations = R"({ "name": "Frame" }, { "name": "Icon" }, { "name": "Label" }, { "name": "Shadow" })";
  return R"({ "name": "Squad", "tag": "Player", "components": [)" + Stats(100) + ", " +
         Links("Branch0/Leaf0", "Frame", ".", branchNames) + R"(], "children": [)" + decorations + ", " + branches + "] }";
}

void BM_EngineInstantiatePrefab30(benchmark::State& state) {
  auto world = bench::MakeWorld();
  ComponentRegistry::Add<BenchStats>();
  ComponentRegistry::Add<BenchLinks>();
  GameObject* prefabRoot = BuildPrefabTree("bench prefab", PrefabJson());
  if (!prefabRoot) {
    state.SkipWithError("the bench prefab did not load");
    return;
  }
  WorldInternal::MarkPrefabAsset(*world, prefabRoot);
  std::vector<GameObject*> made;
  for (auto _ : state) {
    made.push_back(Instantiate(*prefabRoot));
    if (made.size() == 256) {
      state.PauseTiming();
      for (GameObject* go : made) Destroy(go);
      world->FlushDestroyed();
      made.clear();
      state.ResumeTiming();
    }
  }
  // A wrong copy would make the figure meaningless: the references must point into the copy.
  GameObject* copy = Instantiate(*prefabRoot);
  auto* links = copy->GetComponent<BenchLinks>();
  int objects = 0;
  copy->VisitSubtree(true, [&](const GameObject&) { return ++objects > 0; });
  if (objects != 30 || !links || links->target->transform()->root() != copy->transform() || links->parts.size() != 5)
    state.SkipWithError("the copy is not the 30-object prefab with its references inside it");
}
BENCHMARK(BM_EngineInstantiatePrefab30)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
