// Delivery of contact events to both sides: the components of each collider's object and of its
// rigidbody's object, each call through World::Invoke, stopping a side when a callback destroys
// one of the two objects.
#pragma once

#include "platform/Physics.h"
#include "platform/physics/Contacts.h"
#include "platform/physics/PhysicsRecords.h"

#include <vector>

namespace sr {

class ContactDispatch {
 public:
  // An event with both sides resolved while their slots still name them (lower slot first).
  struct Pending {
    ContactEvent event;
    Ref<Collider> a, b;
    Ref<Rigidbody> bodyA, bodyB;       // null when none
    Rigidbody* rawBodyA = nullptr;     // for skipping, never followed
    Rigidbody* rawBodyB = nullptr;
    Ref<GameObject> objectA, objectB;  // of the colliders
    GameObject* rawObjectA = nullptr;  // followed only while the collider is alive
    GameObject* rawObjectB = nullptr;
    bool elsewhereA = false, elsewhereB = false;
  };

  ContactDispatch(Registry& registry, ContactTracker& tracker) : reg_(registry), tracker_(tracker) {}

  Pending Resolve(const ContactEvent& event) const;
  // Delivers a step's events; collision enters take their points from `found` and `points`.
  void DeliverStep(const std::vector<ContactEvent>& events, const std::vector<FoundContact>& found,
                   const std::vector<FoundPoint>& points);
  // Delivers events resolved earlier (the exits of a collider being switched off).
  void Deliver(const std::vector<Pending>& pending);
  // True while callbacks run.
  bool busy() const { return depth_ > 0; }

 private:
  void DeliverOne(const Pending& p);
  void PrefetchAhead(size_t index) const;  // of the step's pending events
  void DeliverCollision(const Pending& p, Collider& a, Collider& b);
  // Whether `side` is to be called now (for an enter, marks it entered).
  bool Admit(const Pending& p, ContactSides side);
  // One side of an event (the lower slot's or the higher one's).
  template <class F>
  bool CallSide(const Pending& p, ContactSides side, const Collider& self, uint32_t kind, const char* name, F&& call);
  // The receivers of `self`'s contacts: those the slot keeps when they were taken for `self` and
  // `skipBody` and no list has changed since, else taken from its object's list and kept.
  Receivers ReceiversOf(uint32_t slot, const GameObject& object, const Collider& self, const Rigidbody* skipBody);

  Registry& reg_;
  ContactTracker& tracker_;
  std::vector<Pending> pending_;
  const std::vector<FoundContact>* found_ = nullptr;
  const std::vector<FoundPoint>* points_ = nullptr;
  int depth_ = 0;
};

}  // namespace sr
