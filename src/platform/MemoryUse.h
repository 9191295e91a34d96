// What a set of textures or meshes holds, for the memory figures of the drawn game, and the
// registry of live objects they are counted from.
#pragma once

#include <cstddef>
#include <mutex>
#include <unordered_set>

namespace sr {

// How many there are, the bytes of their data kept in the process and the bytes last handed to
// GL for them (a software driver keeps those in the process too).
struct MemoryUse {
  size_t count = 0, cpuBytes = 0, glBytes = 0;
};

// The live objects of one kind in the process, for counting what they hold (objects may be made by
// worlds on other threads). A kind's objects add themselves when made and remove themselves when
// destroyed.
template <class T>
class LiveObjects {
 public:
  static void Add(const T* object) {
    std::lock_guard lock(Get().mutex_);
    Get().live_.insert(object);
  }
  static void Remove(const T* object) {
    std::lock_guard lock(Get().mutex_);
    Get().live_.erase(object);
  }
  // Calls each(const T&) for every live object, holding the lock.
  template <class Each>
  static void ForEach(Each&& each) {
    std::lock_guard lock(Get().mutex_);
    for (const T* object : Get().live_) each(*object);
  }

 private:
  static LiveObjects& Get() {
    static LiveObjects* objects = new LiveObjects();  // outlives objects destroyed at exit
    return *objects;
  }
  std::mutex mutex_;
  std::unordered_set<const T*> live_;
};

}  // namespace sr
