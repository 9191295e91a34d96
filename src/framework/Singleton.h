// Base of the process-wide service components (profile, sound, adverts, screens, ...).
//
// Instance() finds the one instance of T: first the cached one, then an active T in the loaded
// layouts, else it creates an object named "<full name of T> (Singleton)" with a T on it and keeps
// it alive across layout unloads (a T found in a layout stays in that layout). Once the instance
// has been destroyed, or the application is quitting, Instance() warns and returns null for good.
// T's Awake may ask for T again: it gets the object being created, found in the layouts.
//
// "For good" means for the lifetime of one world: the state is the world's own (World::Local), so
// a new world (a new run of the app, or the next test) starts every singleton afresh. Like the
// world, singletons are used from the main thread only.
#pragma once

#include "platform/Debug.h"
#include "platform/World.h"

#include <cxxabi.h>

#include <memory>
#include <string>
#include <typeinfo>

namespace sr {

// "sr::Profile" for sr::Profile.
template <class T>
std::string FullTypeName() {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
}

template <class T>
class Singleton : public Behaviour {
 public:
  // True once the instance of T is gone or the app is quitting (reset by a new world).
  static bool shuttingDown() { return State().shuttingDown; }

 protected:
  static T* Instance() {
    auto& s = State();
    if (World::Current()->isQuitting()) s.shuttingDown = true;
    if (s.shuttingDown) {
      Debug::LogWarning("[Singleton] Instance '" + FullTypeName<T>() + "' already destroyed. Returning null.");
      return nullptr;
    }
    if (T* cached = s.instance.get()) return cached;
    if (T* found = FindObjectOfType<T>()) {
      s.instance = found;
      return found;
    }
    GameObject* go = GameObject::Create(FullTypeName<T>() + " (Singleton)");
    T* created = go->AddComponent<T>();  // T's Awake runs here
    s.instance = created;
    DontDestroyOnLoad(go);
    return created;
  }

  // Subclasses that override OnDestroy call this too. Only the instance's destruction counts: a
  // stray T that was never handed out (one in a screen nobody asked for) does not end the service.
  void OnDestroy() override {
    auto& s = State();
    if (s.instance.get() == this) s.shuttingDown = true;
  }

 private:
  struct PerWorld {
    Ref<T> instance;
    bool shuttingDown = false;
  };
  static PerWorld& State() { return World::Current()->Local<PerWorld>(); }
};

}  // namespace sr
