/*
 * Builds a flat picture of the track around the squad: items with their distances along and across
 * it, plus the squad's own figures. Read() refreshes the squad first, since items are measured
 * from its distance, and lists the level's colliders only when the level object changes. See()
 * then measures each listed collider, reads its details through cached components, and drops what
 * is gone or out of reach. Items and squad are rebuilt on every call, while the watched list and
 * its footprints last between calls.
 */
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

// Index in the high half, generation in the low half: index 3 and generation 5 give 3 * 2^32 + 5,
// so objects that differ in either get different ids.
uint64_t IdOf(const Object& o) {
  ObjectHandle h = o.handle();
  return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

// The first match wins, so a gift that also carries one of these tags is classed by the tag. On
// false, `kind` is left unset.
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

template <class T>
bool Gone(const Ref<T>& ref) {
  // A handle that is set but no longer resolves: the object existed and was destroyed. A reference
  // that was never set is not gone.
  return ref.handle() && !ref;
}

}  // namespace

// ---- TrackView::Sources ----

void TrackView::Sources::Find(const GameObject& part, SeenKind kind) {
  *this = Sources{};
  switch (kind) {
    case SeenKind::Gate:
      gate = part.GetComponent<GateController>();
      break;
    case SeenKind::Pickup:
      shooter = part.GetComponentInParent<Char2048>(true);
      break;
    case SeenKind::Hazard:
      holder = part.GetComponentInParent<Obtacles>(true);
      base = part.GetComponentInParent<BaseController>(true);
      box = part.GetComponentInParent<MoneyBox>(true);
      gift = part.GetComponent<GiftController>();
      rock = part.GetComponentInParent<RockController>(true);
      break;
    case SeenKind::Coin:
      break;
  }
}

bool TrackView::Sources::Stale() const {
  return Gone(gate) || Gone(shooter) || Gone(holder) || Gone(base) || Gone(box) || Gone(gift) || Gone(rock);
}

// The first source found decides, in the order guard, money box, gift, rock; with none of them the
// item stays unbreakable with level -1. The level is filled in only for the types tested here,
// even if another type refers to a pickup.
void TrackView::Sources::ReadHazard(SeenItem& item) const {
  item.hp = kUnbreakable;
  item.level = -1;
  const BaseController* guard = nullptr;
  if (const Obtacles* h = holder.get()) guard = h->baseController.get();
  if (!guard) guard = base.get();
  if (guard) {
    item.hp = guard->hp;
    if (guard->typeObtacles == BaseController::TypeObtacles::Normal) item.level = PickupLevel(guard->collect2048.get());
    return;
  }
  if (const MoneyBox* coinBox = box.get()) {
    item.hp = coinBox->hp;
    item.coins = MoneyBox::kCoins;
    return;
  }
  if (const GiftController* present = gift.get()) {
    // Rounded up so that a remainder counts: 0.4 left reads as 1, not 0.
    item.hp = static_cast<int32_t>(std::ceil(present->hp));
    if (present->typeGift == GiftController::TypeGift::Gun) item.level = PickupLevel(present->collect2048.get());
    return;
  }
  if (const RockController* boulder = rock.get()) {
    item.hp = boulder->hp;
    item.closingSpeed = boulder->speed;
    if (boulder->typeObtacles == RockController::TypeObtacles::Normal) item.level = PickupLevel(boulder->collect2048.get());
  }
}

// ---- SquadView ----

float SquadView::ShotsPerSecond(int32_t level) const {
  float own = 0;
  // Levels beyond the table use its last rate: with rates {1, 1.5} and fireRate 0.5, level 7 gives
  // 1.5 + 0.5 = 2.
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
    // Forgetting the level along with its list makes the next readable level be listed afresh.
    level_ = 0;
    watched_.clear();
    return;
  }
  if (IdOf(*level) != level_) Rebuild(*gameplay, *track);
  // Needs squad_.distance from ReadSquad(), and must come before the loop because LineOfFire()
  // uses the head's track point and right vector.
  SplineSample under = track->Evaluate(squad_.distance);
  headTrackPoint_ = under.position;
  headRight_ = glm::normalize(glm::cross(kVecUp, under.tangent));

  for (Watched& w : watched_) {
    SeenItem item;
    if (!See(w, *track, item)) continue;
    // The near edge is tested against the look-ahead and the far edge against `behind`: with
    // `behind` 2, an item reaching from -3 to -1 is kept until its far edge passes -2.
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
    // One rate is added per level, so index and level stay equal: a missing entry repeats the one
    // before it, and {1, none, 3} becomes {1, 1, 3}.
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
    // An object with two colliders gives two entries, and so up to two items with the same id.
    for (Collider* c : go.GetComponents<Collider>()) {
      Vec3 at = c->bounds().center;
      Watched& w = watched_.emplace_back(Watched{Ref<Collider>(c), kind, track.Project(at), at, {}});
      w.sources.Find(go, kind);
    }
    return true;
  });
}

bool TrackView::See(Watched& w, const SplineComputer& track, SeenItem& out) {
  Collider* collider = w.collider.get();
  if (!collider || !collider->isActiveAndEnabled()) return false;
  const Footprint& f = Measure(w, *collider, track);
  const GameObject& go = *collider->gameObject();
  if ((w.kind == SeenKind::Coin || w.kind == SeenKind::Pickup) && f.bottom > kReachHeight) return false;
  out = SeenItem{};
  out.kind = w.kind;
  out.id = IdOf(go);
  // A track point at 120, near edge -1.5, far edge 1.5 and the squad at 100 give ahead 18.5 and
  // behind 21.5.
  out.ahead = w.distance + f.nearAlong - squad_.distance;
  out.behind = w.distance + f.farAlong - squad_.distance;
  out.left = f.left;
  out.right = f.right;
  LineOfFire(f.bounds, out);
  // Components are looked up again only after one of them was destroyed; until then the cached
  // references serve.
  if (w.sources.Stale()) w.sources.Find(go, w.kind);
  switch (w.kind) {
    case SeenKind::Gate: {
      const GateController* gate = w.sources.gate.get();
      if (!gate) return false;
      out.gate = gate->typeGate;
      break;
    }
    case SeenKind::Pickup: {
      const Char2048* c = w.sources.shooter.get();
      out.level = c ? c->currentLevel : 0;
      break;
    }
    case SeenKind::Hazard:
      w.sources.ReadHazard(out);
      break;
    case SeenKind::Coin:
      break;
  }
  return true;
}

const TrackView::Footprint& TrackView::Measure(Watched& w, const Collider& collider, const SplineComputer& track) {
  Footprint& f = w.footprint;
  const auto* box = collider.As<BoxCollider>();
  const uint32_t changes = collider.transform()->placementChanges();
  // The kept footprint holds only while the transform's change count and the box's own centre and
  // size are the same, since resizing the box need not move the transform. Other shapes are
  // measured on every call.
  if (f.kept && box && f.placementChanges == changes && f.boxCenter == box->center() && f.boxSize == box->size())
    return f;

  Bounds bounds = collider.bounds();
  // Smaller moves keep the old track point without being lost: corners are measured from that
  // point, so a shift of 0.3 along the track still shows in nearAlong and farAlong.
  if (glm::length(bounds.center - w.projectedAt) > kReprojectDistance) {
    w.distance = track.Project(bounds.center);
    w.projectedAt = bounds.center;
  }
  SplineSample at = track.Evaluate(w.distance);
  Vec3 right = glm::normalize(glm::cross(kVecUp, at.tangent));
  // A tangent parallel to up makes the cross product zero, and normalizing that gives no finite
  // vector.
  if (!std::isfinite(right.x)) right = kVecRight;

  f.nearAlong = std::numeric_limits<float>::max();
  f.farAlong = std::numeric_limits<float>::lowest();
  f.left = std::numeric_limits<float>::max();
  f.right = std::numeric_limits<float>::lowest();
  f.bottom = std::numeric_limits<float>::max();
  auto add = [&](const Vec3& corner) {
    Vec3 d = corner - at.position;
    float along = glm::dot(d, at.tangent), across = glm::dot(d, right);
    f.bottom = std::min(f.bottom, d.y);
    f.nearAlong = std::min(f.nearAlong, along);
    f.farAlong = std::max(f.farAlong, along);
    f.left = std::min(f.left, across);
    f.right = std::max(f.right, across);
  };
  if (box) {
    // The box's own turned corners are used, as world-aligned bounds would make a rotated box look
    // wider than it is.
    OrientedBox ob = box->worldBox();
    for (int i = 0; i < 8; ++i) add(ob.Corner(i));
  } else {
    for (int i = 0; i < 8; ++i)
      add(bounds.center + Vec3(i & 1 ? bounds.extents.x : -bounds.extents.x, i & 2 ? bounds.extents.y : -bounds.extents.y,
                               i & 4 ? bounds.extents.z : -bounds.extents.z));
  }
  f.bounds = bounds;
  f.kept = box != nullptr;
  f.placementChanges = changes;
  if (box) {
    f.boxCenter = box->center();
    f.boxSize = box->size();
  }
  return f;
}

void TrackView::LineOfFire(const Bounds& b, SeenItem& item) const {
  // These stand when the track runs so nearly along world x that dividing by headRight_.x would
  // stretch the range.
  item.fireLeft = item.left;
  item.fireRight = item.right;
  // The head at position x across the track stands at world x = track.x + right.x * x now.
  if (!std::isfinite(headRight_.x) || std::abs(headRight_.x) < 0.2f) return;
  // Solves for the head positions that put it at the box's two world x edges. With right.x -1 and
  // track x 2, a box from 3 to 5 gives -1 and -3, which min and max put in order.
  float a = (b.min().x - headTrackPoint_.x) / headRight_.x, c = (b.max().x - headTrackPoint_.x) / headRight_.x;
  item.fireLeft = std::min(a, c);
  item.fireRight = std::max(a, c);
}

}  // namespace sr
