// Components: the behaviour attached to a GameObject, with the engine's callbacks.
//
// Callback rules (the world enforces them):
// - Awake once, when the object is first active in the hierarchy (at creation if it is), whether or
//   not the component is enabled.
// - OnEnable / OnDisable whenever the component becomes live or stops being live; live means the
//   component is enabled and its object is active in the hierarchy.
// - Start once, before the component's first Update or FixedUpdate; a component that becomes live
//   during a frame starts before its first Update, at the latest on the next frame.
// - Update / FixedUpdate / LateUpdate only while live and started.
// - OnDestroy once when the component (or its object) is freed at the end of the frame in which
//   it was destroyed, after OnDisable; only for components that were awoken.
// An exception escaping a callback is caught by the world and logged with the object and component.
//
// Callbacks are public virtuals so that the engine can tell at compile time which ones a type
// overrides: only those are dispatched (an override must therefore be public).
#pragma once

#include "platform/Object.h"
#include "platform/ObjectHeap.h"
#include "platform/Reflect.h"

#include <algorithm>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

namespace sr {

class Collider;
class Collision;
class GameObject;
class Transform;
struct PointerEventData;

class Component;

enum CallbackBits : uint32_t {
  kCallbackUpdate = 1u << 0,
  kCallbackFixedUpdate = 1u << 1,
  kCallbackLateUpdate = 1u << 2,
  kCallbackStart = 1u << 3,
  kCallbackTrigger = 1u << 4,    // OnTriggerEnter or OnTriggerExit
  kCallbackCollision = 1u << 5,  // OnCollisionEnter or OnCollisionExit
  // Pointer callbacks a type overrides: the event system delivers an event to the nearest object
  // (the hit one, then its parents) that handles it.
  kCallbackPointerDown = 1u << 6,
  kCallbackPointerUp = 1u << 7,
  kCallbackPointerClick = 1u << 8,
  kCallbackBeginDrag = 1u << 9,
  kCallbackDrag = 1u << 10,
  kCallbackEndDrag = 1u << 11,
};

// Identity of a component class, concrete or abstract (Collider, Graphic, ...): a small number
// handed out on first use, so that "is this component a T" is a look-up in a table of its type.
using ComponentClassId = uint32_t;
ComponentClassId NewComponentClassId();
template <class T>
ComponentClassId ComponentClassOf() {
  static const ComponentClassId id = NewComponentClassId();
  return id;
}

// Static description of a concrete component type (one per class, see SR_COMPONENT).
struct ComponentType {
  const char* name;
  Component* (*create)();
  uint32_t callbacks;
  size_t size;
  const std::type_info* typeId;
  // Whether this type is a given class (that class or derived from it), by ComponentClassId:
  // 0 not asked yet, 1 no, 2 yes. The first question about a class answers it with a cast of the
  // component at hand; every later one reads the table.
  mutable std::vector<uint8_t> kinship{};
};

template <class T>
const ComponentType& ComponentTypeOf();

class Component : public Object {
 public:
  ~Component() override;
  Component* AsComponent() override { return this; }
  // Components start on a cache line: the callback loops read the first line of thousands of
  // them (type and state), and a type can lay its hot fields out by line. They come from the
  // object heap, beside their object and the rest of their copy.
  static void* operator new(size_t size) { return object_heap::Allocate(size); }
  static void operator delete(void* p, size_t size) { object_heap::Free(p, size); }

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  // True while the callbacks run for this component (enabled and its object active).
  bool isActiveAndEnabled() const { return live_; }
  // True once its Start has run (or would have, for a type without one); it stays true.
  bool hasStarted() const { return started_; }
  // True from Destroy until it is freed at the end of the frame (its callbacks no longer run).
  bool isBeingDestroyed() const { return destroying_; }
  // Asks the memory for what a call of this component reads first: its type and state (a hint
  // for loops over thousands of scattered components; nothing is read or changed).
  void Prefetch() const {
    __builtin_prefetch(this);
    __builtin_prefetch(&updateSlot_);
  }
  // The next step, once Prefetch's lines have come: the rest of the component (its own fields
  // lie beyond the first line), up to four lines.
  void PrefetchFields() const {
    const char* at = reinterpret_cast<const char*>(this);
    const size_t size = std::min<size_t>(KnownType().size, 4 * 64);
    for (size_t offset = 64; offset < size; offset += 64) __builtin_prefetch(at + offset);
  }

  template <class T> T* GetComponent() const;
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T> T* GetComponentInParent(bool includeInactive = false) const;

  virtual const ComponentType& Type() const = 0;
  const char* TypeName() const { return Type().name; }
  // The callbacks the type overrides (CallbackBits), without a virtual call.
  uint32_t callbacks() const { return KnownType().callbacks; }

  // True when this component is a T (T itself or a class derived from it). Lookups by type
  // (GetComponent<T> and its kin) ask this of every component they pass, every frame.
  template <class T>
  bool Is() const {
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_same_v<T, Component>) {
      return true;
    } else {
      const ComponentClassId id = ComponentClassOf<T>();
      const std::vector<uint8_t>& kinship = KnownType().kinship;
      if (id < kinship.size() && kinship[id] != 0) return kinship[id] == 2;
      return LearnKinship(id, dynamic_cast<const T*>(this) != nullptr);
    }
  }
  // This component as a T, or null when it is not one.
  template <class T>
  T* As() {
    return Is<T>() ? static_cast<T*>(this) : nullptr;
  }
  template <class T>
  const T* As() const {
    return Is<T>() ? static_cast<const T*>(this) : nullptr;
  }

  // Authored fields in declaration order (JSON, copies, debugging). Call the base class first.
  virtual void Reflect(FieldVisitor&) {}
  // Called after the loader or a copy has written authored fields (before Awake), so a component
  // can refresh state derived from them.
  virtual void OnValidate() {}

  // ---- Callbacks (called by the engine) ----
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(Collision&) {}
  virtual void OnCollisionExit(Collision&) {}
  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  virtual void OnPointerClick(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}

 protected:
  Component() = default;
  bool enabled_ = true;  // exposed by Behaviour; a plain Component is always enabled

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;
  // Type(), remembered: the lookups by type read it for every component they pass.
  const ComponentType& KnownType() const {
    if (!type_) type_ = &Type();
    return *type_;
  }
  bool LearnKinship(ComponentClassId id, bool is) const;

  GameObject* gameObject_ = nullptr;
  mutable const ComponentType* type_ = nullptr;
  bool awoken_ = false;
  bool live_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
  int32_t updateSlot_ = -1, fixedSlot_ = -1, lateSlot_ = -1;
};

// A component that can be switched on and off.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
};

// Gives a concrete component class its type description. Place it first in the class body;
// it leaves the access at public.
#define SR_COMPONENT(Class)                                                                \
 public:                                                                                   \
  static constexpr const char* kTypeName = #Class;                                         \
  const ::sr::ComponentType& Type() const override { return ::sr::ComponentTypeOf<Class>(); } \
                                                                                           \
 public:

template <class T>
constexpr uint32_t CallbacksOf() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kCallbackUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) m |= kCallbackFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kCallbackLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) m |= kCallbackStart;
  using ContactFn = void (Component::*)(Collider&);
  using CollisionFn = void (Component::*)(Collision&);
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), ContactFn> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), ContactFn>)
    m |= kCallbackTrigger;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionFn> ||
                !std::is_same_v<decltype(&T::OnCollisionExit), CollisionFn>)
    m |= kCallbackCollision;
  using PointerFn = void (Component::*)(PointerEventData&);
  if constexpr (!std::is_same_v<decltype(&T::OnPointerDown), PointerFn>) m |= kCallbackPointerDown;
  if constexpr (!std::is_same_v<decltype(&T::OnPointerUp), PointerFn>) m |= kCallbackPointerUp;
  if constexpr (!std::is_same_v<decltype(&T::OnPointerClick), PointerFn>) m |= kCallbackPointerClick;
  if constexpr (!std::is_same_v<decltype(&T::OnBeginDrag), PointerFn>) m |= kCallbackBeginDrag;
  if constexpr (!std::is_same_v<decltype(&T::OnDrag), PointerFn>) m |= kCallbackDrag;
  if constexpr (!std::is_same_v<decltype(&T::OnEndDrag), PointerFn>) m |= kCallbackEndDrag;
  return m;
}

template <class T>
const ComponentType& ComponentTypeOf() {
  static_assert(std::is_base_of_v<Component, T>);
  static const ComponentType type{
      T::kTypeName,
      []() -> Component* { return new T(); },
      CallbacksOf<T>(),
      sizeof(T),
      &typeid(T),
  };
  return type;
}

// Maps authored type names ("BoxCollider") to component types. Each library registers its own
// types once at start-up (RegisterPlatformTypes(), ...); registering twice is harmless.
class ComponentRegistry {
 public:
  template <class T>
  static void Add() { Add(ComponentTypeOf<T>()); }
  static void Add(const ComponentType& type);
  static const ComponentType* Find(std::string_view name);
  static std::vector<const ComponentType*> All();
};

}  // namespace sr
