#include "TrackView.h"

#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Spline.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/Collect2048.h"
#include "run/DataConfig.h"
#include "run/Gameplay.h"
#include "run/GateController.h"
#include "run/Level.h"
#include "run/PlayerController.h"
#include "track/BaseController.h"
#include "track/GiftController.h"
#include "track/MoneyBox.h"
#include "track/Obtacles.h"
#include "track/RockController.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sr {
namespace {

// An object further from where it was projected than this is projected again (rolling rocks,
// sliding gates move; almost everything else stands still).
constexpr float kReprojectDistance = 0.5f;
// Coins and pickups whose bottom is higher above the track than this pass over the squad's
// heads (a coin held on top of an obstacle): out of reach.
constexpr float kReachHeight = 1.8f;

uint64_t IdOf(const Object& o) {
  ObjectHandle h = o.handle();
  return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

bool KindOfTag(const GameObject& go, SeenKind* kind) {
  if (go.CompareTag(Tags::Gate)) *kind = SeenKind::Gate;
  else if (go.CompareTag(Tags::Collect2048)) *kind = SeenKind::Pickup;
  else if (go.CompareTag(Tags::Money)) *kind = SeenKind::Coin;
  else if (go.CompareTag(Tags::Base) || go.CompareTag(Tags::MoneyBox)) *kind = SeenKind::Hazard;
  // An unopened gift is read as an obstacle: worth shooting for what it holds, and in the way.
  else if (go.GetComponent<GiftController>()) *kind = SeenKind::Hazard;
  else return false;
  return true;
}

int32_t PickupLevel(const Collect2048* pickup) {
  const Char2048* c = pickup ? pickup->GetComponent<Char2048>() : nullptr;
  return c ? c->currentLevel : -1;
}

// Hit points guarding a killing part, and the level of the pickup the obstacle would drop.
void ReadObstacle(const GameObject& part, SeenItem& item) {
  item.hp = kUnbreakable;
  item.level = -1;
  const BaseController* base = nullptr;
  if (const Obtacles* holder = part.GetComponentInParent<Obtacles>(true)) base = holder->baseController.get();
  if (!base) base = part.GetComponentInParent<BaseController>(true);
  if (base) {
    item.hp = base->hp;
    if (base->typeObtacles == BaseController::TypeObtacles::Normal) item.level = PickupLevel(base->collect2048.get());
    return;
  }
  if (const MoneyBox* box = part.GetComponentInParent<MoneyBox>(true)) {
    item.hp = box->hp;
    item.coins = MoneyBox::kCoins;
    return;
  }
  if (const GiftController* gift = part.GetComponent<GiftController>()) {
    item.hp = static_cast<int32_t>(std::ceil(gift->hp));
    if (gift->typeGift == GiftController::TypeGift::Gun) item.level = PickupLevel(gift->collect2048.get());
    return;
  }
  if (const RockController* rock = part.GetComponentInParent<RockController>(true)) {
    item.hp = rock->hp;
    item.closingSpeed = rock->speed;
    if (rock->typeObtacles == RockController::TypeObtacles::Normal) item.level = PickupLevel(rock->collect2048.get());
  }
}

}  // namespace

// ---- SquadView ----

float SquadView::ShotsPerSecond(int32_t level) const {
  float own = 0;
  if (!levelRates.empty()) own = levelRates[static_cast<size_t>(std::clamp<int32_t>(level, 0, static_cast<int32_t>(levelRates.size()) - 1))];
  return own + fireRate;
}

float SquadView::DamagePerSecond(int32_t level) const {
  float bullets = multiShot ? 2.0f : 1.0f;
  return ShotsPerSecond(level) * static_cast<float>((level + 1) * coeffDmg) * bullets;
}

float SquadView::DamagePerSecond() const {
  float total = 0;
  for (int32_t level : levels) total += DamagePerSecond(level);
  return total;
}

// ---- TrackView ----

void TrackView::Read(float lookAhead, float behind) {
  items_.clear();
  squad_ = SquadView{};
  Gameplay* gameplay = Gameplay::Instance();
  Level* level = gameplay ? gameplay->Level() : nullptr;
  SplineComputer* track = level ? level->splineComputer.get() : nullptr;
  if (!track || !ReadSquad(*gameplay)) {
    level_ = 0;
    watched_.clear();
    return;
  }
  if (IdOf(*level) != level_) Rebuild(*gameplay, *track);
  SplineSample under = track->Evaluate(squad_.distance);
  headTrackPoint_ = under.position;
  headRight_ = glm::normalize(glm::cross(kVecUp, under.tangent));

  for (Watched& w : watched_) {
    SeenItem item;
    if (!See(w, *track, item)) continue;
    if (item.ahead > lookAhead || item.behind < -behind) continue;
    items_.push_back(item);
  }
  std::sort(items_.begin(), items_.end(), [](const SeenItem& a, const SeenItem& b) { return a.ahead < b.ahead; });
}

bool TrackView::ReadSquad(Gameplay& gameplay) {
  PlayerController* runner = gameplay.playerController.get();
  SplineFollower* follower = runner ? runner->splineFollower.get() : nullptr;
  ChildController* squad = runner ? runner->childController.get() : nullptr;
  if (!runner || !follower || !squad) return false;
  const DataConfig& tuning = Gameplay::Tuning();

  SquadView& s = squad_;
  s.running = gameplay.state() == Gameplay::State::Play;
  s.xLimit = PlayerController::kSteerBound;
  if (GameObject* head = runner->headRun.get()) s.x = head->transform()->localPosition().x;
  s.distance = follower->distance();
  s.speed = follower->followSpeed > 0 ? follower->followSpeed : tuning.playerMovingSpeed;
  s.unitsPerPixel = tuning.playerModelHorizontalSpeed * PlayerController::ReferenceUnits(1.0f);
  for (const Ref<Char2048>& ref : squad->listChar2048s) {
    const Char2048* c = ref.get();
    if (!c || c->isDead || !c->gameObject()->activeInHierarchy()) continue;
    if (s.levels.empty()) s.spacing = c->zScale() + tuning.offsetBetween2Bullet;
    s.levels.push_back(c->currentLevel);
  }
  s.fireRate = squad->fireRate;
  s.coeffDmg = squad->coeffDmg;
  s.multiShot = squad->multiShot;
  s.spreadShot = squad->spreadShot;
  s.bulletRange = tuning.range;
  for (size_t i = 0; i < tuning.colorConfig.size(); ++i) {
    const ColorConfigByLevel* entry = tuning.FindColorConfig(static_cast<int32_t>(i));
    s.levelRates.push_back(entry ? entry->fireRatePerLv : (s.levelRates.empty() ? 0.0f : s.levelRates.back()));
  }
  return true;
}

void TrackView::Rebuild(Gameplay& gameplay, const SplineComputer& track) {
  watched_.clear();
  Level* level = gameplay.Level();
  level_ = IdOf(*level);
  // Everything that matters lies under the level: its items and the finish section placed in it.
  level->gameObject()->VisitSubtree(true, [&](const GameObject& go) {
    SeenKind kind;
    if (!KindOfTag(go, &kind)) return true;
    for (Collider* c : go.GetComponents<Collider>()) {
      Vec3 at = c->bounds().center;
      watched_.push_back({Ref<Collider>(c), kind, track.Project(at), at});
    }
    return true;
  });
}

bool TrackView::See(Watched& w, const SplineComputer& track, SeenItem& out) {
  Collider* collider = w.collider.get();
  if (!collider || !collider->isActiveAndEnabled()) return false;
  Vec3 center = collider->bounds().center;
  if (glm::length(center - w.projectedAt) > kReprojectDistance) {
    w.distance = track.Project(center);
    w.projectedAt = center;
  }
  SplineSample at = track.Evaluate(w.distance);
  Vec3 right = glm::normalize(glm::cross(kVecUp, at.tangent));
  if (!std::isfinite(right.x)) right = kVecRight;

  // The collider's corners in track terms: along (from the projection point) and across.
  float nearAlong = std::numeric_limits<float>::max(), farAlong = std::numeric_limits<float>::lowest();
  float left = std::numeric_limits<float>::max(), rightmost = std::numeric_limits<float>::lowest();
  float bottom = std::numeric_limits<float>::max();
  auto add = [&](const Vec3& corner) {
    Vec3 d = corner - at.position;
    float along = glm::dot(d, at.tangent), across = glm::dot(d, right);
    bottom = std::min(bottom, d.y);
    nearAlong = std::min(nearAlong, along);
    farAlong = std::max(farAlong, along);
    left = std::min(left, across);
    rightmost = std::max(rightmost, across);
  };
  if (auto* box = dynamic_cast<BoxCollider*>(collider)) {
    OrientedBox ob = box->worldBox();
    for (int i = 0; i < 8; ++i) add(ob.Corner(i));
  } else {
    Bounds b = collider->bounds();
    for (int i = 0; i < 8; ++i)
      add(b.center + Vec3(i & 1 ? b.extents.x : -b.extents.x, i & 2 ? b.extents.y : -b.extents.y,
                          i & 4 ? b.extents.z : -b.extents.z));
  }
  const GameObject& go = *collider->gameObject();
  if ((w.kind == SeenKind::Coin || w.kind == SeenKind::Pickup) && bottom > kReachHeight) return false;
  out = SeenItem{};
  out.kind = w.kind;
  out.id = IdOf(go);
  out.ahead = w.distance + nearAlong - squad_.distance;
  out.behind = w.distance + farAlong - squad_.distance;
  out.left = left;
  out.right = rightmost;
  LineOfFire(*collider, out);
  switch (w.kind) {
    case SeenKind::Gate: {
      const GateController* gate = go.GetComponent<GateController>();
      if (!gate) return false;
      out.gate = gate->typeGate;
      break;
    }
    case SeenKind::Pickup: {
      const Char2048* c = go.GetComponentInParent<Char2048>(true);
      out.level = c ? c->currentLevel : 0;
      break;
    }
    case SeenKind::Hazard:
      ReadObstacle(go, out);
      break;
    case SeenKind::Coin:
      break;
  }
  return true;
}

void TrackView::LineOfFire(const Collider& collider, SeenItem& item) const {
  item.fireLeft = item.left;
  item.fireRight = item.right;
  // The head at position x across the track stands at world x = track.x + right.x * x now.
  if (!std::isfinite(headRight_.x) || std::abs(headRight_.x) < 0.2f) return;
  Bounds b = collider.bounds();
  float a = (b.min().x - headTrackPoint_.x) / headRight_.x, c = (b.max().x - headTrackPoint_.x) / headRight_.x;
  item.fireLeft = std::min(a, c);
  item.fireRight = std::max(a, c);
}

}  // namespace sr
