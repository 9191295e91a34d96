#include "platform/physics/ContactDispatch.h"

#include "platform/GameObject.h"
#include "platform/World.h"

namespace sr {
namespace {

// Calls `call(component)` on every component of `object` that takes contacts of this kind, while
// it and `other` still exist (a callback may destroy either at once). The collider and its body
// never take contacts themselves: they are skipped without being touched. False when one is gone.
template <class F>
bool CallComponents(const Ref<GameObject>& alive, GameObject* object, const Component* skip1, const Component* skip2,
                    uint32_t kind, const Ref<Collider>& other, const char* name, F&& call) {
  for (size_t i = 0; i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    if (c == skip1 || c == skip2 || !(c->callbacks() & kind)) continue;
    uint64_t frees = Object::frees();
    World::Invoke(c, name, [&] { call(*c); });
    if (Object::frees() != frees && (!alive || !other)) return false;
  }
  return true;
}

}  // namespace

ContactDispatch::Pending ContactDispatch::Resolve(const ContactEvent& e) const {
  const SlotInfo& a = reg_.info[KeyLow(e.key)];
  const SlotInfo& b = reg_.info[KeyHigh(e.key)];
  Pending p;
  p.event = e;
  p.a.SetHandle(a.colliderHandle);
  p.b.SetHandle(b.colliderHandle);
  p.bodyA.SetHandle(a.bodyHandle);
  p.bodyB.SetHandle(b.bodyHandle);
  p.rawBodyA = a.body;
  p.rawBodyB = b.body;
  p.objectA.SetHandle(a.objectHandle);
  p.objectB.SetHandle(b.objectHandle);
  p.rawObjectA = a.object;
  p.rawObjectB = b.object;
  p.elsewhereA = a.bodyElsewhere;
  p.elsewhereB = b.bodyElsewhere;
  return p;
}

void ContactDispatch::DeliverStep(const std::vector<ContactEvent>& events, const std::vector<FoundContact>& found,
                                  const std::vector<FoundPoint>& points) {
  if (events.empty()) return;
  pending_.clear();
  for (const ContactEvent& e : events) pending_.push_back(Resolve(e));
  found_ = &found;
  points_ = &points;
  ++depth_;
  uint64_t frees = Object::frees();
  for (size_t i = 0; i < pending_.size(); ++i) {
    // While nothing has been freed, every object resolved above is still where it was.
    if (Object::frees() == frees) PrefetchAhead(i);
    DeliverOne(pending_[i]);
  }
  --depth_;
  found_ = nullptr;
  points_ = nullptr;
}

void ContactDispatch::PrefetchAhead(size_t i) const {
  // A step's events name thousands of objects scattered in memory, and delivering one reads the
  // two handles, the two objects, their component lists and their components, each load waiting
  // for the one before. Each load is asked for some events ahead, one step of the chain at a
  // time, so that an event finds its data arrived.
  constexpr size_t kObjects = 12, kLists = 8, kComponents = 4;
  size_t n = pending_.size();
  if (i + kObjects < n) {
    const Pending& p = pending_[i + kObjects];
    Object::PrefetchHandle(p.a.handle());
    Object::PrefetchHandle(p.b.handle());
    if (p.rawObjectA) p.rawObjectA->PrefetchComponentList();
    if (p.rawObjectB) p.rawObjectB->PrefetchComponentList();
  }
  if (i + kLists < n) {
    const Pending& p = pending_[i + kLists];
    if (p.rawObjectA) p.rawObjectA->PrefetchComponentArray();
    if (p.rawObjectB) p.rawObjectB->PrefetchComponentArray();
  }
  if (i + kComponents < n) {
    const Pending& p = pending_[i + kComponents];
    if (p.rawObjectA) p.rawObjectA->PrefetchComponents();
    if (p.rawObjectB) p.rawObjectB->PrefetchComponents();
  }
}

void ContactDispatch::Deliver(const std::vector<Pending>& pending) {
  ++depth_;
  for (const Pending& p : pending) DeliverOne(p);
  --depth_;
}

bool ContactDispatch::Admit(const Pending& p, ContactSides side) {
  if (p.event.enter) return tracker_.BeginEnter(p.event, side);
  return (p.event.sides & side) != 0;
}

template <class F>
bool ContactDispatch::CallSide(const Ref<GameObject>& object, GameObject* rawObject, const Collider& self, Rigidbody* skipBody,
                               const Ref<Rigidbody>& elsewhere, const Ref<Collider>& other, uint32_t kind,
                               const char* name, F&& call) {
  // The collider is alive, so is its object (components go only with it or at the end of the
  // frame): no lookup before the first call.
  if (!CallComponents(object, rawObject, &self, skipBody, kind, other, name, call)) return false;
  if (elsewhere.handle() == ObjectHandle{}) return true;
  Rigidbody* body = elsewhere.get();
  if (!body) return true;
  Ref<GameObject> bodyObject(body->gameObject());
  return CallComponents(bodyObject, body->gameObject(), body, nullptr, kind, other, name, call);
}

void ContactDispatch::DeliverOne(const Pending& p) {
  Collider* a = p.a.get();
  Collider* b = p.b.get();
  if (!a || !b) return;
  if (p.event.kind == ContactKind::Collision) {
    DeliverCollision(p, *a, *b);
    return;
  }
  const char* name = p.event.enter ? "OnTriggerEnter" : "OnTriggerExit";
  bool enter = p.event.enter;
  auto toA = [&](Component& c) { enter ? c.OnTriggerEnter(*b) : c.OnTriggerExit(*b); };
  auto toB = [&](Component& c) { enter ? c.OnTriggerEnter(*a) : c.OnTriggerExit(*a); };
  static const Ref<Rigidbody> kNone;
  if (Admit(p, kLowSide) &&
      !CallSide(p.objectA, p.rawObjectA, *a, p.rawBodyA, p.elsewhereA ? p.bodyA : kNone, p.b, kCallbackTrigger, name, toA))
    return;
  // The lower side's object is alive (CallSide said so), and with it collider a.
  if (Admit(p, kHighSide)) CallSide(p.objectB, p.rawObjectB, *b, p.rawBodyB, p.elsewhereB ? p.bodyB : kNone, p.a, kCallbackTrigger, name, toB);
}

void ContactDispatch::DeliverCollision(const Pending& p, Collider& a, Collider& b) {
  Collision forA, forB;
  forA.other_ = &b;
  forB.other_ = &a;
  Rigidbody* rbA = p.bodyA.get();
  Rigidbody* rbB = p.bodyB.get();
  forA.otherBody_ = rbB;
  forB.otherBody_ = rbA;
  Vec3 va = rbA ? rbA->velocity() : Vec3(0), vb = rbB ? rbB->velocity() : Vec3(0);
  forA.relativeVelocity_ = va - vb;
  forB.relativeVelocity_ = vb - va;
  if (p.event.enter && found_ && points_) {
    for (int32_t i = 0; i < p.event.foundCount; ++i) {
      int32_t index = (*found_)[static_cast<size_t>(p.event.firstFound + i)].point;
      if (index < 0) continue;
      const FoundPoint& f = (*points_)[static_cast<size_t>(index)];
      forA.contacts_.push_back(f.point);
      forB.contacts_.push_back({f.point.point, -f.point.normal, f.point.separation});
      forA.impulse_ += f.impulse;
      forB.impulse_ -= f.impulse;
    }
  }
  const char* name = p.event.enter ? "OnCollisionEnter" : "OnCollisionExit";
  bool enter = p.event.enter;
  auto toA = [&](Component& c) { enter ? c.OnCollisionEnter(forA) : c.OnCollisionExit(forA); };
  auto toB = [&](Component& c) { enter ? c.OnCollisionEnter(forB) : c.OnCollisionExit(forB); };
  static const Ref<Rigidbody> kNone;
  if (Admit(p, kLowSide) &&
      !CallSide(p.objectA, p.rawObjectA, a, p.rawBodyA, p.elsewhereA ? p.bodyA : kNone, p.b, kCallbackCollision, name, toA))
    return;
  if (Admit(p, kHighSide)) CallSide(p.objectB, p.rawObjectB, b, p.rawBodyB, p.elsewhereB ? p.bodyB : kNone, p.a, kCallbackCollision, name, toB);
}

}  // namespace sr
