// What the autoplay player sees of the run: the squad (where its head is across the track, its
// shooters' levels and firepower) and what lies on the track in front of it (gates with their
// kinds, number pickups, coins, and the solid obstacle parts with the hit points that guard
// them, coin boxes and unopened gifts among them), in track terms: distance along the track
// ahead of the head and extent across it.
//
// The view only reads the scene. It keeps, per level, the list of objects worth looking at, where
// each lies along the track (a projection onto the spline, done once per object) and the
// components its numbers are read from (found once), so a frame's read is a walk over that short
// list with no search of the scene.
#pragma once

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Physics.h"
#include "run/RunTypes.h"

#include <cstdint>
#include <vector>

namespace sr {

class BaseController;
class Char2048;
class Collider;
class Gameplay;
class GateController;
class GiftController;
class MoneyBox;
class Obtacles;
class RockController;
class SplineComputer;

// Hit points of an obstacle nothing can break (a plain solid block).
inline constexpr int32_t kUnbreakable = INT32_MAX;

enum class SeenKind : int32_t { Gate, Pickup, Coin, Hazard };

struct SeenItem {
  SeenKind kind = SeenKind::Coin;
  uint64_t id = 0;          // the object's handle, stable for the level
  float ahead = 0;          // world units along the track from the head to the item's near edge
  float behind = 0;         // ... and to its far edge
  float left = 0, right = 0;  // extent across the track, world units (right of the track positive)
  // The head positions across the track (as `left`/`right`) from which bullets, which fly along
  // world +z whatever the track does, run into the item. On a straight track along z these are
  // left and right; on a bend they are shifted.
  float fireLeft = 0, fireRight = 0;
  TypeGate gate = TypeGate::Lvx2;  // Gate: its kind
  int32_t level = -1;       // Pickup: its level; Hazard: the level of the pickup it holds (-1: none)
  int32_t hp = 0;           // Hazard: hit points left, kUnbreakable when nothing can break it
  float closingSpeed = 0;   // Hazard: world units per second it moves towards the squad (a rock)
  int32_t coins = 0;        // Hazard: coins paid into the run when it is shot down (a coin box)
};

struct SquadView {
  bool running = false;         // the run is in Play (steering does something)
  float x = 0;                  // the head across the track (runner-local x, world units)
  float xLimit = 6.1f;          // the steering bound either side
  float distance = 0;           // the runner along the track
  float speed = 0;              // world units per second along the track
  float unitsPerPixel = 0;      // lateral units one pixel of drag moves the head
  std::vector<int32_t> levels;  // of the shooters, in file order
  float fireRate = 0;           // the squad's shots per second added to every level's own rate
  int32_t coeffDmg = 1;
  bool multiShot = false, spreadShot = false;
  float bulletRange = 0;        // world units
  float spacing = 1.3f;         // world units between shooters of the file
  std::vector<float> levelRates;  // the tuning's own fire rate of level i

  // Shots per second of one shooter of `level` (its level rate plus the squad's).
  float ShotsPerSecond(int32_t level) const;
  // Damage per second one shooter of `level` sends straight ahead.
  float DamagePerSecond(int32_t level) const;
  // The whole squad's damage per second straight ahead.
  float DamagePerSecond() const;
};

class TrackView {
 public:
  // Reads the current gameplay screen: the squad and the items reaching from `behind` units
  // behind the head to `lookAhead` units in front, nearest first. Without a gameplay screen or a
  // level the view is empty.
  void Read(float lookAhead, float behind = 2.0f);

  const SquadView& squad() const { return squad_; }
  const std::vector<SeenItem>& items() const { return items_; }
  // True once Read found a placed level with a runner and a track.
  bool hasLevel() const { return level_ != 0; }

 private:
  // Where an item's numbers come from: its gate, the shooter a pickup holds, or what guards a
  // hazard (in the order they are asked: an obstacle's holder, its controller, a coin box, a gift,
  // a rock). Found when the list is built and found again if one of them has gone since.
  struct Sources {
    Ref<GateController> gate;
    Ref<Char2048> shooter;
    Ref<Obtacles> holder;
    Ref<BaseController> base;
    Ref<MoneyBox> box;
    Ref<GiftController> gift;
    Ref<RockController> rock;
    void Find(const GameObject& part, SeenKind kind);
    bool Stale() const;
    // Hit points guarding a killing part, and the level of the pickup the hazard would drop.
    void ReadHazard(SeenItem& item) const;
  };
  // The item's corners in track terms, from the track point it was projected to: along the
  // track, across it and the lowest above it; kept for a box while neither the box nor the
  // placement of its object changes (most items stand still).
  struct Footprint {
    bool kept = false;
    uint32_t placementChanges = 0;
    Vec3 boxCenter{0}, boxSize{0};
    float nearAlong = 0, farAlong = 0, left = 0, right = 0, bottom = 0;
    Bounds bounds;
  };
  struct Watched {
    Ref<Collider> collider;
    SeenKind kind;
    float distance;   // along the track when last projected
    Vec3 projectedAt;  // the world position it was projected from
    Sources sources;
    Footprint footprint;
  };
  void Rebuild(Gameplay& gameplay, const SplineComputer& track);
  bool ReadSquad(Gameplay& gameplay);
  bool See(Watched& w, const SplineComputer& track, SeenItem& out);
  static const Footprint& Measure(Watched& w, const Collider& collider, const SplineComputer& track);
  void LineOfFire(const Bounds& bounds, SeenItem& item) const;

  uint64_t level_ = 0;  // handle of the level the list was built for
  Vec3 headTrackPoint_{0}, headRight_{1, 0, 0};  // the track under the head and its right
  std::vector<Watched> watched_;
  SquadView squad_;
  std::vector<SeenItem> items_;
};

}  // namespace sr
