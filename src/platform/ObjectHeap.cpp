#include "platform/ObjectHeap.h"

#include <cstdint>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define SR_OBJECT_HEAP_PAGES 1
#endif

#if defined(__SANITIZE_ADDRESS__)
#define SR_OBJECT_HEAP_GENERAL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SR_OBJECT_HEAP_GENERAL 1
#endif
#endif

namespace sr::object_heap {
namespace {

constexpr size_t kChunk = size_t{2} << 20;  // one huge page
constexpr size_t kClasses = kMaxBlock / kAlignment;

struct FreeBlock {
  FreeBlock* next;
};

// Constant-initialised: no order of construction to mind.
struct Heap {
  char* next = nullptr;  // the unused rest of the newest chunk
  char* end = nullptr;
  FreeBlock* freed[kClasses + 1] = {};  // by size class (multiples of kAlignment)
};
Heap g_heap;

[[maybe_unused]] size_t ClassOf(size_t size) { return size == 0 ? 1 : (size + kAlignment - 1) / kAlignment; }

[[maybe_unused]] char* NewChunk() {
#ifdef SR_OBJECT_HEAP_PAGES
  // Twice the room, trimmed to one chunk on a chunk boundary: a huge page needs its own alignment.
  void* raw = mmap(nullptr, 2 * kChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t chunk = (start + kChunk - 1) & ~(kChunk - 1);
  if (chunk > start) munmap(raw, chunk - start);
  if (start + 2 * kChunk > chunk + kChunk)
    munmap(reinterpret_cast<void*>(chunk + kChunk), start + 2 * kChunk - (chunk + kChunk));
  // Only a hint: refused, the chunk is made of ordinary pages.
  madvise(reinterpret_cast<void*>(chunk), kChunk, MADV_HUGEPAGE);
  return reinterpret_cast<char*>(chunk);
#else
  return static_cast<char*>(::operator new(kChunk, std::align_val_t{kAlignment}));
#endif
}

}  // namespace

void* Allocate(size_t size) {
#ifndef SR_OBJECT_HEAP_GENERAL
  if (size <= kMaxBlock) {
    const size_t sizeClass = ClassOf(size);
    if (FreeBlock* block = g_heap.freed[sizeClass]) {
      g_heap.freed[sizeClass] = block->next;
      return block;
    }
    const size_t bytes = sizeClass * kAlignment;
    if (static_cast<size_t>(g_heap.end - g_heap.next) < bytes) {
      g_heap.next = NewChunk();  // the old chunk's rest (under kMaxBlock) stays unused
      g_heap.end = g_heap.next + kChunk;
    }
    void* block = g_heap.next;
    g_heap.next += bytes;
    return block;
  }
#endif
  return ::operator new(size, std::align_val_t{kAlignment});
}

void Free(void* block, size_t size) noexcept {
  if (!block) return;
#ifndef SR_OBJECT_HEAP_GENERAL
  if (size <= kMaxBlock) {
    auto* freed = static_cast<FreeBlock*>(block);
    const size_t sizeClass = ClassOf(size);
    freed->next = g_heap.freed[sizeClass];
    g_heap.freed[sizeClass] = freed;
    return;
  }
#endif
  ::operator delete(block, std::align_val_t{kAlignment});
}

}  // namespace sr::object_heap
