// Physics: one fixed step with thousands of flying bullets and 300 shootable boxes, contacts
// dispatched (budget: 2 ms on one core for 10,000 bullets), beside its floor: the same swept-box
// test on the same bullets and boxes in a tight loop over flat arrays.
//
// The scene: 300 trigger boxes (1 unit) in 10 lanes of 30 along +z, and range(0) kinematic
// trigger bullets (the game's bullet: 0.2 × 0.2 × 0.4, 20 units/s, children of the gameplay
// screen) spread along the lanes, so that about a bullet in ten enters or leaves a box each
// step. A bullet past the last row is returned and fired again from the start, as the pool does.
// With `moving`, that many boxes slide across their lane and back, as rolling rocks and sliding
// gates do: the others keep their place in the projectile grid.
#include "BenchWorld.h"

#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "run/Layers.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sr {
namespace {

constexpr int kLanes = 10;
constexpr int kRows = 30;
constexpr float kLaneGap = 2.0f, kRowGap = 4.0f;
constexpr float kTrackLength = kRows * kRowGap;
constexpr float kBulletSpeed = 20.0f;
constexpr float kStep = 0.02f;
constexpr float kSlide = 0.5f;  // how far a moving box slides either way
const Vec3 kBulletHalf(0.1f, 0.1f, 0.2f);

struct Counts {
  int64_t enters = 0, exits = 0;
};

// What a shootable does in the benchmark: counts, so that the dispatch is not optimised away.
class ContactCounter : public Behaviour {
  SR_COMPONENT(ContactCounter)
  void OnTriggerEnter(Collider&) override { ++counts->enters; }
  void OnTriggerExit(Collider&) override { ++counts->exits; }
  Counts* counts = nullptr;
};

Vec3 BoxPosition(int lane, int row) { return {static_cast<float>(lane) * kLaneGap, 0, static_cast<float>(row) * kRowGap + 2}; }

Vec3 BulletStart(int i, int bullets) {
  float lane = static_cast<float>(i % kLanes) * kLaneGap + (static_cast<float>(i % 7) - 3.0f) * 0.1f;
  return {lane, 0, kTrackLength * static_cast<float>(i) / static_cast<float>(bullets)};
}

// Where moving box `k` stands at step `step`: across its lane and back, a full swing in 50 steps.
float SlideOffset(int k, int64_t step) {
  return kSlide * std::sin(static_cast<float>(step % 50) * 0.1256637f + static_cast<float>(k));
}

struct Scene {
  std::unique_ptr<World> world;
  Counts counts;
  std::vector<Transform*> bullets;
  std::vector<Transform*> movers;
  PhysicsWorld* physics = nullptr;
  int64_t steps = 0;
};

void Build(Scene& s, int bullets, int moving) {
  s.world = bench::MakeWorld();
  for (int lane = 0; lane < kLanes; ++lane)
    for (int row = 0; row < kRows; ++row) {
      GameObject* box = GameObject::Create("Box");
      box->SetLayer(Layers::Obtacles);
      box->transform()->SetPosition(BoxPosition(lane, row));
      box->AddComponent<BoxCollider>()->SetIsTrigger(true);
      box->AddComponent<ContactCounter>()->counts = &s.counts;
      // Every tenth box from the first moves, spread over the lanes and rows.
      if (static_cast<int>(s.movers.size()) < moving && (lane * kRows + row) % 10 == 0) s.movers.push_back(box->transform());
    }
  GameObject* screen = GameObject::Create("Gameplay");
  for (int i = 0; i < bullets; ++i) {
    GameObject* bullet = GameObject::Create("Bullet", screen->transform());
    bullet->SetLayer(Layers::Bullet);
    bullet->SetTag("Bullet");
    bullet->transform()->SetPosition(BulletStart(i, bullets));
    auto* box = bullet->AddComponent<BoxCollider>();
    box->SetIsTrigger(true);
    box->SetSize(kBulletHalf * 2.0f);
    auto* rb = bullet->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    rb->SetUseGravity(false);
    bullet->AddComponent<ContactCounter>()->counts = &s.counts;
    s.bullets.push_back(bullet->transform());
  }
  s.physics = &PhysicsWorld::Of(*s.world);
  s.physics->SetAutoSimulation(false);
  s.physics->Simulate(kStep);  // places everything
}

// The bullets' own flight, as their FixedUpdate does it, and the moving boxes' slide.
void Fly(Scene& s) {
  for (Transform* t : s.bullets) {
    Vec3 p = t->localPosition();
    p.z += kBulletSpeed * kStep;
    if (p.z > kTrackLength) {
      GameObject* go = t->gameObject();
      go->SetActive(false);
      p.z -= kTrackLength;
      t->SetLocalPosition(p);
      go->SetActive(true);
    } else {
      t->SetLocalPosition(p);
    }
  }
  ++s.steps;
  for (size_t k = 0; k < s.movers.size(); ++k) {
    Vec3 p = s.movers[k]->localPosition();
    p.x = std::round(p.x / kLaneGap) * kLaneGap + SlideOffset(static_cast<int>(k), s.steps);
    s.movers[k]->SetLocalPosition(p);
  }
}

void BM_PhysicsStep300Boxes(benchmark::State& state) {
  Scene s;
  Build(s, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (int i = 0; i < 20; ++i) {  // settle into the steady flow
    Fly(s);
    s.physics->Simulate(kStep);
  }
  s.counts = {};
  for (auto _ : state) {
    state.PauseTiming();
    Fly(s);
    state.ResumeTiming();
    s.physics->Simulate(kStep);
  }
  state.counters["enters/step"] = benchmark::Counter(static_cast<double>(s.counts.enters), benchmark::Counter::kAvgIterations);
  state.counters["contacts"] = static_cast<double>(s.physics->contactCount());
  state.counters["projectiles"] = static_cast<double>(s.physics->projectileCount());
}
BENCHMARK(BM_PhysicsStep300Boxes)
    ->ArgNames({"bullets", "moving"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({10000, 30})
    ->Unit(benchmark::kMillisecond);

// The floor of the step: the same bullets flying the same way through the same boxes, each
// bullet's swept box (the box it had at the last step and the one it has now) tested against the
// boxes it may touch through a uniform grid of one-unit cells, all in flat arrays. Counts the
// touching pairs, which are the contacts the step finds.
class SweptBoxFloor {
 public:
  explicit SweptBoxFloor(int bullets) {
    for (int lane = 0; lane < kLanes; ++lane)
      for (int row = 0; row < kRows; ++row) {
        Vec3 c = BoxPosition(lane, row);
        boxLo_.push_back(c - Vec3(0.5f));
        boxHi_.push_back(c + Vec3(0.5f));
      }
    origin_ = boxLo_.front();
    Vec3 top = boxHi_.front();
    for (size_t b = 0; b < boxLo_.size(); ++b) {
      origin_ = glm::min(origin_, boxLo_[b]);
      top = glm::max(top, boxHi_[b]);
    }
    for (int i = 0; i < 3; ++i) dims_[i] = static_cast<int>(std::floor(top[i] - origin_[i])) + 1;
    cells_.assign(static_cast<size_t>(dims_[0] * dims_[1] * dims_[2]), {});
    for (size_t b = 0; b < boxLo_.size(); ++b) ForCells(boxLo_[b], boxHi_[b], [&](size_t cell) { cells_[cell].push_back(static_cast<int32_t>(b)); });
    stamp_.assign(boxLo_.size(), 0);
    for (int i = 0; i < bullets; ++i) position_.push_back(BulletStart(i, bullets));
    prevLo_.resize(position_.size());
    prevHi_.resize(position_.size());
    fresh_.assign(position_.size(), 1);
  }

  void Fly() {
    for (size_t i = 0; i < position_.size(); ++i) {
      position_[i].z += kBulletSpeed * kStep;
      if (position_[i].z > kTrackLength) {
        position_[i].z -= kTrackLength;
        fresh_[i] = 1;  // fired again: its first step tests where it is
      }
    }
  }

  // One step: the number of touching pairs.
  int64_t Step() {
    return Step([](size_t, int32_t) {});
  }
  // The same, telling `pair(bullet, box)` of each touching pair, bullets in order.
  template <class F>
  int64_t Step(F&& pair) {
    int64_t touching = 0;
    for (size_t i = 0; i < position_.size(); ++i) {
      Vec3 lo = position_[i] - kBulletHalf, hi = position_[i] + kBulletHalf;
      Vec3 sweptLo = fresh_[i] ? lo : glm::min(lo, prevLo_[i]);
      Vec3 sweptHi = fresh_[i] ? hi : glm::max(hi, prevHi_[i]);
      prevLo_[i] = lo;
      prevHi_[i] = hi;
      fresh_[i] = 0;
      ++query_;
      ForCells(sweptLo, sweptHi, [&](size_t cell) {
        for (int32_t b : cells_[cell]) {
          if (stamp_[static_cast<size_t>(b)] == query_) continue;
          stamp_[static_cast<size_t>(b)] = query_;
          const Vec3 &blo = boxLo_[static_cast<size_t>(b)], &bhi = boxHi_[static_cast<size_t>(b)];
          bool touches = blo.x <= sweptHi.x && sweptLo.x <= bhi.x && blo.y <= sweptHi.y && sweptLo.y <= bhi.y &&
                         blo.z <= sweptHi.z && sweptLo.z <= bhi.z;
          touching += touches;
          if (touches) pair(i, b);
        }
      });
    }
    return touching;
  }

 private:
  template <class F>
  void ForCells(const Vec3& lo, const Vec3& hi, F&& visit) const {
    int a[3], b[3];
    for (int i = 0; i < 3; ++i) {  // clamped first, so that truncation is the floor
      float last = static_cast<float>(dims_[i] - 1);
      a[i] = static_cast<int>(std::clamp(lo[i] - origin_[i], 0.0f, last));
      b[i] = static_cast<int>(std::clamp(hi[i] - origin_[i], 0.0f, last));
    }
    for (int z = a[2]; z <= b[2]; ++z)
      for (int y = a[1]; y <= b[1]; ++y)
        for (int x = a[0]; x <= b[0]; ++x) visit(static_cast<size_t>((z * dims_[1] + y) * dims_[0] + x));
  }

  std::vector<Vec3> boxLo_, boxHi_;
  Vec3 origin_{0};
  int dims_[3] = {1, 1, 1};
  std::vector<std::vector<int32_t>> cells_;
  std::vector<uint32_t> stamp_;
  uint32_t query_ = 0;
  std::vector<Vec3> position_, prevLo_, prevHi_;
  std::vector<uint8_t> fresh_;
};

// Times a floor's steps as the step's benchmark times its own, after the same first step and
// settling steps; each timed step follows an untimed flight. The touching pairs of the last.
template <class Floor>
int64_t TimeFloorSteps(benchmark::State& state, Floor& floor) {
  floor.Step();                   // where everything is placed, as the scene's first step
  for (int i = 0; i < 20; ++i) {  // the same settling steps
    floor.Fly();
    floor.Step();
  }
  if constexpr (requires { floor.counts; }) floor.counts = {};
  int64_t touching = 0;
  for (auto _ : state) {
    state.PauseTiming();
    floor.Fly();
    state.ResumeTiming();
    touching = floor.Step();
    benchmark::DoNotOptimize(touching);
  }
  return touching;
}

void BM_PhysicsFloorSweptBoxes300Boxes(benchmark::State& state) {
  SweptBoxFloor floor(static_cast<int>(state.range(0)));
  state.counters["contacts"] = static_cast<double>(TimeFloorSteps(state, floor));
}
BENCHMARK(BM_PhysicsFloorSweptBoxes300Boxes)->ArgName("bullets")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The floor of the step's whole contact work, not only its test: the swept-box floor's pairs
// kept from one step to the next as a sorted list, the difference with the last step's list
// giving the enters and exits, and each of them delivered to both sides through a pointer to a
// function of each side (as each side's component is called). Flat arrays, no objects, no
// handles, no lists of components; a contact's exit reaches both sides as its enter did.
class ContactEventFloor {
 public:
  explicit ContactEventFloor(int bullets) : test_(bullets), bulletSide_(static_cast<size_t>(bullets), &Enter), boxSide_(kLanes * kRows, &Enter) {}

  void Fly() { test_.Fly(); }

  // One step: the number of touching pairs; `counts` counts the deliveries.
  int64_t Step() {
    now_.clear();
    int64_t touching = test_.Step([&](size_t bullet, int32_t box) {
      uint64_t key = (static_cast<uint64_t>(bullet) << 32) | static_cast<uint32_t>(box);
      // Bullets come in order, each with its few boxes in cell order: one insertion step.
      size_t at = now_.size();
      now_.push_back(key);
      for (; at > 0 && now_[at - 1] > key; --at) std::swap(now_[at - 1], now_[at]);
    });
    size_t a = 0, b = 0;
    while (a < last_.size() || b < now_.size()) {
      if (b == now_.size() || (a < last_.size() && last_[a] < now_[b])) {
        Deliver(last_[a++], false);
      } else if (a == last_.size() || now_[b] < last_[a]) {
        Deliver(now_[b++], true);
      } else {
        ++a;
        ++b;
      }
    }
    last_.swap(now_);
    return touching;
  }

  Counts counts;

 private:
  using Side = void (*)(Counts&, bool enter);
  static void Enter(Counts& c, bool enter) { ++(enter ? c.enters : c.exits); }
  void Deliver(uint64_t key, bool enter) {
    bulletSide_[static_cast<size_t>(key >> 32)](counts, enter);
    boxSide_[static_cast<size_t>(key & 0xffffffffu)](counts, enter);
  }

  SweptBoxFloor test_;
  std::vector<Side> bulletSide_, boxSide_;
  std::vector<uint64_t> now_, last_;
};

void BM_PhysicsFloorContactEvents300Boxes(benchmark::State& state) {
  ContactEventFloor floor(static_cast<int>(state.range(0)));
  state.counters["contacts"] = static_cast<double>(TimeFloorSteps(state, floor));
  state.counters["enters/step"] = benchmark::Counter(static_cast<double>(floor.counts.enters), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsFloorContactEvents300Boxes)->ArgName("bullets")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same step with the bullets' flight (game code moving 10,000 transforms) inside the timing.
void BM_PhysicsStepWithFlight10kBullets300Boxes(benchmark::State& state) {
  Scene s;
  Build(s, 10000, 0);
  for (auto _ : state) {
    Fly(s);
    s.physics->Simulate(kStep);
  }
}
BENCHMARK(BM_PhysicsStepWithFlight10kBullets300Boxes)->Unit(benchmark::kMillisecond);

// Pooling: returning and firing again a bullet (deactivate, activate) with its collider and body.
void BM_PhysicsBulletPoolCycle(benchmark::State& state) {
  Scene s;
  Build(s, 10000, 0);
  size_t i = 0;
  for (auto _ : state) {
    GameObject* go = s.bullets[i++ % s.bullets.size()]->gameObject();
    go->SetActive(false);
    go->SetActive(true);
  }
}
BENCHMARK(BM_PhysicsBulletPoolCycle)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace sr
