// Contacts between colliders from one step to the next: which pairs may touch, the set of
// pairs touching now, and the enter/exit events that the difference gives.
//
// A pair is named by the two collider slots (lower first). Slots are reused only after every
// contact of the freed slot has ended, so a key never mixes two colliders.
#pragma once

#include "platform/Physics.h"
#include "platform/physics/PhysicsSettings.h"

#include <cstdint>
#include <vector>

namespace sr {

enum class ContactKind : uint8_t { None, Trigger, Collision };

// What the rules need to know of one side: a collider, or a Bullet object holding several.
struct ContactSide {
  uint32_t layers = 0;  // bit per layer of its colliders
  uint32_t meets = 0;   // layers that any of them meets (rows of the matrix, or-ed)
  bool trigger = false;
  bool hasBody = false;
  bool dynamic = false;  // has a non-kinematic rigidbody
  int32_t body = -1;
};

// Triggers need a rigidbody on either side, collisions a non-kinematic one; parts of one body
// never touch each other; the layer matrix decides first.
inline ContactKind ClassifyContact(const ContactSide& a, const ContactSide& b) {
  if (a.body >= 0 && a.body == b.body) return ContactKind::None;
  if (!(a.meets & b.layers) || !(b.meets & a.layers)) return ContactKind::None;
  if (a.trigger || b.trigger) return a.hasBody || b.hasBody ? ContactKind::Trigger : ContactKind::None;
  return a.dynamic || b.dynamic ? ContactKind::Collision : ContactKind::None;
}

inline uint64_t ContactKey(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return (static_cast<uint64_t>(a) << 32) | b;
}
inline uint32_t KeyLow(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
inline uint32_t KeyHigh(uint64_t key) { return static_cast<uint32_t>(key); }

// One touching pair found in a step; collisions come once per contact point. Kept small: the
// step sorts thousands of them.
struct FoundContact {
  uint64_t key = 0;
  ContactKind kind = ContactKind::None;
  int32_t point = -1;  // index of its FoundPoint (collisions)
};

struct FoundPoint {
  ContactPoint point;  // normal towards the lower slot's collider
  Vec3 impulse{0};     // on the lower slot's collider
};

// The two sides of a contact: the collider of the lower slot and that of the higher one.
enum ContactSides : uint8_t { kLowSide = 1, kHighSide = 2 };

struct ContactEvent {
  uint64_t key = 0;
  ContactKind kind = ContactKind::None;
  bool enter = false;
  uint8_t sides = 0;                        // exits: the sides whose enter was delivered
  int32_t firstFound = -1, foundCount = 0;  // the step's points of this pair (enters only)
  int32_t live = -1;  // enters: where the tracker keeps the contact until the next step
};

class ContactTracker {
 public:
  // Takes the step's findings (sorted here; several points of one pair grouped) and replaces
  // the current set with them. Appends exits of entered contacts that ended and enters of new
  // ones, each group in key order. `found` stays valid for the enters' points.
  void Update(std::vector<FoundContact>& found, std::vector<ContactEvent>& events);
  // Marks one side of a contact as entered before its enter is delivered to it. False when the
  // contact ended meanwhile (a callback disabled one of the colliders) or that side has it.
  bool BeginEnter(const ContactEvent& enter, ContactSides side);
  bool IsAlive(uint64_t key) const;
  // Ends every contact of a slot now; appends exits for those with a delivered enter.
  void EndContactsOf(uint32_t slot, std::vector<ContactEvent>& exits);
  int32_t contactsOf(uint32_t slot) const { return slot < counts_.size() ? counts_[slot] : 0; }
  size_t size() const { return live_.size(); }

 private:
  struct Live {
    uint64_t key;
    ContactKind kind;
    uint8_t entered;  // ContactSides whose enter was delivered
    bool alive;
  };
  Live* Find(uint64_t key);
  const Live* Find(uint64_t key) const { return const_cast<ContactTracker*>(this)->Find(key); }
  void Count(uint64_t key, int delta);

  std::vector<Live> live_;  // sorted by key; ended contacts stay as dead entries until the next step
  std::vector<Live> next_;
  std::vector<ContactEvent> enters_;
  std::vector<FoundContact> scratch_;
  std::vector<int32_t> counts_;  // live contacts per slot
};

}  // namespace sr
