#include "platform/Object.h"

#include <cassert>
#include <cstddef>
#include <deque>
#include <vector>

namespace sr {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

// Slots are recycled FIFO once this many are free, so a freed slot rests a long time.
constexpr size_t kMinFreeBeforeReuse = 1024;

struct ObjectTable {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used
  std::deque<uint32_t> freeList;

  ObjectHandle Acquire(Object* object) {
    uint32_t index;
    if (freeList.size() > kMinFreeBeforeReuse) {
      index = freeList.front();
      freeList.pop_front();
    } else {
      index = static_cast<uint32_t>(slots.size());
      slots.push_back(Slot{});
    }
    slots[index].object = object;
    return {index, slots[index].generation};
  }

  void Release(ObjectHandle h) {
    Slot& slot = slots[h.index];
    assert(slot.generation == h.generation);
    slot.object = nullptr;
    if (++slot.generation == 0) slot.generation = 1;
    freeList.push_back(h.index);
  }
};

// A plain global rather than a function-local static: every Ref read goes through it, and no
// object exists before main() or after the last world is gone.
ObjectTable g_table;
ObjectTable& Table() { return g_table; }

}  // namespace

Object::Object() : handle_(Table().Acquire(this)) {}

namespace {
uint64_t g_frees = 0;
}  // namespace

Object::~Object() {
  Table().Release(handle_);
  ++g_frees;
}

uint64_t Object::frees() { return g_frees; }

Object* Object::FromHandle(ObjectHandle h) {
  auto& slots = Table().slots;
  if (h.index >= slots.size()) return nullptr;
  const Slot& slot = slots[h.index];
  return slot.generation == h.generation ? slot.object : nullptr;
}

void Object::PrefetchHandle(ObjectHandle h) {
  auto& slots = Table().slots;
  if (h.index < slots.size()) __builtin_prefetch(&slots[h.index]);
}

}  // namespace sr
