// The object heap hands out aligned blocks that never overlap while live, and takes back and
// reuses what is freed, across size classes, chunk ends and the sizes left to the general heap.
#include "platform/ObjectHeap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace sr {
namespace {

struct Live {
  unsigned char* block;
  size_t size;
  unsigned char fill;
};

// Every live block still holds the bytes written into it when it was handed out: a block handed
// out twice, or overlapping another, is overwritten by its other owner.
void ExpectIntact(const std::vector<Live>& live) {
  for (const Live& l : live)
    for (size_t i = 0; i < l.size; ++i) ASSERT_EQ(l.block[i], l.fill) << "block of " << l.size << " bytes, byte " << i;
}

TEST(ObjectHeapTest, LiveBlocksAreAlignedAndKeepTheirBytesThroughChurn) {
  // Sizes of every kind: empty, inside one class, on class edges, the largest kept here and
  // beyond it (the general heap); enough of them to fill several chunks.
  const size_t sizes[] = {0, 1, 8, 63, 64, 65, 200, 384, 512, 1000, 4095, 4096, 4097, 10000};
  std::mt19937 random(7);
  std::vector<Live> live;
  unsigned char fill = 1;
  size_t allocated = 0;
  for (int round = 0; round < 30000; ++round) {
    bool release = !live.empty() && random() % 3 == 0;
    if (release) {
      size_t at = random() % live.size();
      object_heap::Free(live[at].block, live[at].size);
      live[at] = live.back();
      live.pop_back();
      continue;
    }
    size_t size = sizes[random() % std::size(sizes)];
    auto* block = static_cast<unsigned char*>(object_heap::Allocate(size));
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % object_heap::kAlignment, 0u) << size << " bytes";
    std::memset(block, fill, size);
    live.push_back({block, size, fill});
    fill = static_cast<unsigned char>(fill % 250 + 1);
    allocated += size;
  }
  EXPECT_GT(allocated, size_t{8} << 20);  // several chunks' worth went through
  ExpectIntact(live);
  for (const Live& l : live) object_heap::Free(l.block, l.size);
}

}  // namespace
}  // namespace sr
