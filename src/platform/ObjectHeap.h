// The memory of game objects and components (and other small per-object blocks, such as a trail's
// points).
//
// A squad in full fire keeps tens of thousands of objects and components alive, and every frame
// walks a few cache lines of each. From the general heap they lie scattered over more pages than
// the processor's address cache covers, so most of those reads also pay for a page-table walk.
// Here they come from large blocks the system may back with huge pages, handed out in the order
// they are asked for (the parts of one prefab copy lie together), at 64-byte boundaries and
// without per-block headers. A freed block waits for the next request of its size class.
//
// Main thread only, like the objects themselves. Blocks above kMaxBlock bytes come from the
// general heap. Built with AddressSanitizer, everything comes from the general heap, so that the
// sanitizer still sees every block on its own.
#pragma once

#include <cstddef>
#include <new>

namespace sr::object_heap {

inline constexpr size_t kAlignment = 64;
inline constexpr size_t kMaxBlock = 4096;

// At least `size` bytes on a kAlignment boundary; never null (throws std::bad_alloc).
void* Allocate(size_t size);
// Gives back a block from Allocate with the same `size`.
void Free(void* block, size_t size) noexcept;

// For the standard containers of the per-object blocks (a trail's ring of points).
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U> Allocator(const Allocator<U>&) {}
  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { Free(p, n * sizeof(T)); }
  template <class U> bool operator==(const Allocator<U>&) const { return true; }
};

}  // namespace sr::object_heap
