// The include rules of the source tree, read from the files themselves.
//
// Folders depend one way: platform ← framework ← run ← track ← screens ← devtools ← app and
// tools. A file may include its own folder and the folders below it, never one above. Besides:
// - the C libraries' headers (SDL, GL, Bullet, Recast/Detour, OpenSSL) only inside src/platform;
// - the engine layer's internal headers (platform/...Internal.h) only inside src/platform;
// - its backend folders (platform/sdl/, platform/physics/, ...) only from the engine layer and
//   from the programs (app, tools), which put the backends together.
// The art generator (tools/art) is a plain program on SDL_image that links nothing of the game,
// so it may use SDL. Tests and benchmarks may include anything and are not read.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sr::layers {

// One #include line of a file.
struct Include {
  int line = 0;         // 1-based
  std::string target;   // what is between the quotes or the angle brackets
  bool angled = false;  // <...> rather than "..."
};

// Every #include of `text`, in order (commented-out lines are not includes).
std::vector<Include> ReadIncludes(std::string_view text);

// The rank of a file of the tree by its path relative to the root ("src/run/Gameplay.cpp" → 2),
// or none for a file outside the ranked folders.
std::optional<int> RankOfFile(std::string_view relativePath);

// What is wrong with `include` in the file at `relativePath` under `root`, or none. The text
// names the file and the line ("src/run/A.cpp:12: ...").
std::optional<std::string> CheckInclude(const std::filesystem::path& root, std::string_view relativePath,
                                        const Include& include);

// Every problem of every source file (.h, .cpp) under src/, app/ and tools/ of `root`.
std::vector<std::string> CheckTree(const std::filesystem::path& root);

}  // namespace sr::layers
