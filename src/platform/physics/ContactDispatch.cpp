#include "platform/physics/ContactDispatch.h"

#include "platform/GameObject.h"
#include "platform/World.h"

#include <algorithm>
#include <cstdint>

namespace sr {
namespace {

// Asks for every line of an entry of a slot array: entries are not a line long, so many of
// them straddle two, and a hint for the first alone leaves the second line's fields to wait.
template <class T>
void PrefetchEntry(const T& entry) {
  static_assert(sizeof(T) <= 64, "an entry spans at most two lines");
  __builtin_prefetch(&entry);
  __builtin_prefetch(reinterpret_cast<const char*>(&entry) + sizeof(T) - 1);
}

// Calls `call(component)` on every component of `object` from place `first` on that takes
// contacts of this kind, while it and `other` still exist (a callback may destroy either at once).
// The collider and its body never take contacts themselves: they are skipped without being
// touched. False when one is gone.
template <class F>
bool CallComponents(const Ref<GameObject>& alive, GameObject* object, const Component* skip1, const Component* skip2,
                    uint32_t kind, const Ref<Collider>& other, const char* name, F&& call, size_t first = 0) {
  for (size_t i = first; i < object->components().size(); ++i) {
    Component* c = object->components()[i].get();
    if (c == skip1 || c == skip2 || !(c->callbacks() & kind)) continue;
    uint64_t frees = Object::frees();
    World::Invoke(c, name, [&] { call(*c); });
    if (Object::frees() != frees && (!alive || !other)) return false;
  }
  return true;
}

// The same through the receivers taken from the list (`r` stands for the list as it is now):
// they are the components the walk would call, without reading the list and the components that
// take no contacts. Once a callback changes some list, the walk goes on from the next place.
template <class F>
bool CallReceivers(const Receivers& r, const Ref<GameObject>& alive, GameObject* object, const Component* skip1,
                   const Component* skip2, uint32_t kind, const Ref<Collider>& other, const char* name, F&& call) {
  if (r.count == Receivers::kTooMany) return CallComponents(alive, object, skip1, skip2, kind, other, name, call);
  for (uint8_t k = 0; k < r.count; ++k) {
    if (!(r.kinds[k] & kind)) continue;
    Component* c = r.at[k];
    uint64_t frees = Object::frees();
    World::Invoke(c, name, [&] { call(*c); });
    if (Object::frees() != frees && (!alive || !other)) return false;
    if (GameObject::componentChanges() != r.components)
      return CallComponents(alive, object, skip1, skip2, kind, other, name, call, size_t{r.index[k]} + 1);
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

Receivers ContactDispatch::ReceiversOf(uint32_t slot, const GameObject& object, const Collider& self, const Rigidbody* skipBody) {
  Receivers& kept = reg_.receivers[slot];
  const uint64_t now = GameObject::componentChanges();
  if (kept.components == now && kept.collider == &self && kept.body == skipBody) return kept;
  Receivers r;
  r.components = now;
  r.collider = &self;
  r.body = skipBody;
  const auto& list = object.components();
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i].get();
    auto kinds = static_cast<uint8_t>(c->callbacks() & (kCallbackTrigger | kCallbackCollision));
    if (c == &self || c == skipBody || !kinds) continue;
    if (r.count == Receivers::kMax || i > UINT8_MAX) {
      r.count = Receivers::kTooMany;
      break;
    }
    r.at[r.count] = c;
    r.index[r.count] = static_cast<uint8_t>(i);
    r.kinds[r.count] = kinds;
    r.lines[r.count] = static_cast<uint8_t>(std::min<size_t>((c->Type().size + 63) / 64, 4));
    ++r.count;
  }
  kept = r;
  return r;
}

void ContactDispatch::DeliverStep(const std::vector<ContactEvent>& events, const std::vector<FoundContact>& found,
                                  const std::vector<FoundPoint>& points) {
  if (events.empty()) return;
  pending_.clear();
  constexpr size_t kSlotsAhead = 8;  // events whose slots are asked for ahead of their turn
  for (size_t i = 0; i < events.size(); ++i) {
    if (i + kSlotsAhead < events.size()) {
      uint64_t key = events[i + kSlotsAhead].key;
      PrefetchEntry(reg_.info[KeyLow(key)]);
      PrefetchEntry(reg_.info[KeyHigh(key)]);
    }
    pending_.push_back(Resolve(events[i]));
  }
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
  // two handles, the receivers its slots keep and the components they name (through the objects
  // and their lists when the receivers kept no longer hold), each load waiting for the one
  // before. Each load is asked for some events ahead, one step of the chain at a time, so that
  // an event finds its data arrived.
  constexpr size_t kSlots = 12, kComponents = 6, kLists = 3;
  size_t n = pending_.size();
  if (i + kSlots < n) {
    const Pending& p = pending_[i + kSlots];
    Object::PrefetchHandle(p.a.handle());
    Object::PrefetchHandle(p.b.handle());
    PrefetchEntry(reg_.receivers[KeyLow(p.event.key)]);
    PrefetchEntry(reg_.receivers[KeyHigh(p.event.key)]);
  }
  const uint64_t components = GameObject::componentChanges();
  auto fresh = [&](uint32_t slot) -> const Receivers* {
    const Receivers& r = reg_.receivers[slot];
    return r.components == components && r.count != Receivers::kTooMany ? &r : nullptr;
  };
  if (i + kComponents < n) {
    const Pending& p = pending_[i + kComponents];
    for (uint32_t slot : {KeyLow(p.event.key), KeyHigh(p.event.key)}) {
      if (const Receivers* r = fresh(slot)) {
        for (uint8_t k = 0; k < r->count; ++k)
          for (uint8_t line = 0; line < r->lines[k]; ++line) __builtin_prefetch(reinterpret_cast<const char*>(r->at[k]) + 64 * line);
      } else {
        const GameObject* object = slot == KeyLow(p.event.key) ? p.rawObjectA : p.rawObjectB;
        if (object) object->PrefetchComponentList();
      }
    }
  }
  if (i + kLists < n) {
    const Pending& p = pending_[i + kLists];
    if (p.rawObjectA && !fresh(KeyLow(p.event.key))) p.rawObjectA->PrefetchComponentArray();
    if (p.rawObjectB && !fresh(KeyHigh(p.event.key))) p.rawObjectB->PrefetchComponentArray();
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
bool ContactDispatch::CallSide(const Pending& p, ContactSides side, const Collider& self, uint32_t kind, const char* name, F&& call) {
  bool low = side == kLowSide;
  const Ref<GameObject>& object = low ? p.objectA : p.objectB;
  GameObject* rawObject = low ? p.rawObjectA : p.rawObjectB;
  Rigidbody* skipBody = low ? p.rawBodyA : p.rawBodyB;
  const Ref<Collider>& other = low ? p.b : p.a;
  // The collider is alive, so is its object (components go only with it or at the end of the
  // frame): no lookup before the first call. The receivers are a copy: a callback may move the
  // slots' storage.
  const Receivers receivers = ReceiversOf(low ? KeyLow(p.event.key) : KeyHigh(p.event.key), *rawObject, self, skipBody);
  if (!CallReceivers(receivers, object, rawObject, &self, skipBody, kind, other, name, call)) return false;
  if (!(low ? p.elsewhereA : p.elsewhereB)) return true;
  const Ref<Rigidbody>& elsewhere = low ? p.bodyA : p.bodyB;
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
  if (Admit(p, kLowSide) && !CallSide(p, kLowSide, *a, kCallbackTrigger, name, toA)) return;
  // The lower side's object is alive (CallSide said so), and with it collider a.
  if (Admit(p, kHighSide)) CallSide(p, kHighSide, *b, kCallbackTrigger, name, toB);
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
  if (Admit(p, kLowSide) && !CallSide(p, kLowSide, a, kCallbackCollision, name, toA)) return;
  if (Admit(p, kHighSide)) CallSide(p, kHighSide, b, kCallbackCollision, name, toB);
}

}  // namespace sr
