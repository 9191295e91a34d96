// Identity of engine objects and the weak handles that game code keeps to them.
//
// Every GameObject and Component is an Object with a slot in one process-wide table. A Ref<T>
// stores the slot index and the slot's generation; when the object is freed the generation moves
// on, so every Ref to it reads as null from then on instead of dangling. Freed slots are reused
// only after a long free list has drained, so a stale Ref never meets a new object by accident
// within any realistic run (and even then the generation differs).
#pragma once

#include <cstdint>
#include <type_traits>

namespace sr {

class Component;
class GameObject;

struct ObjectHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  bool operator==(const ObjectHandle&) const = default;
  explicit operator bool() const { return generation != 0; }
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectHandle handle() const { return handle_; }

  // The object as what it is (null when it is not one): engine code holding a plain Object, such
  // as a tween's target, tells the kinds apart without a cast.
  virtual GameObject* AsGameObject() { return nullptr; }
  virtual Component* AsComponent() { return nullptr; }

  // The object a handle names, or null when it has been freed. Main thread only.
  static Object* FromHandle(ObjectHandle h);
  // Asks the memory for the table entry FromHandle(h) will read (a hint; nothing is read).
  static void PrefetchHandle(ObjectHandle h);
  // Moves on whenever an object is freed: while it stands still, every handle still names what
  // it named (code that calls out and must notice its objects going checks this first).
  static uint64_t frees();

 private:
  ObjectHandle handle_;
};

// A weak reference to an engine object: reads as null once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->handle() : ObjectHandle{}) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return static_cast<T*>(Object::FromHandle(handle_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

  ObjectHandle handle() const { return handle_; }
  void SetHandle(ObjectHandle h) { handle_ = h; }

 private:
  ObjectHandle handle_;
};

}  // namespace sr
