// What a set of textures or meshes holds, for the memory figures of the drawn game.
#pragma once

#include <cstddef>

namespace sr {

// How many there are, the bytes of their data kept in the process and the bytes last handed to
// GL for them (a software driver keeps those in the process too).
struct MemoryUse {
  size_t count = 0, cpuBytes = 0, glBytes = 0;
};

}  // namespace sr
