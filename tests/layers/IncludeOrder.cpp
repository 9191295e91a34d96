/*
 * Checks the include lines of a source tree against a fixed order of folders. CheckTree walks the
 * three top folders, has ReadIncludes pull the include lines out of each source file, and passes
 * them one by one to CheckInclude. That ranks the including file by its folder, sends angled
 * includes to the C library rule, and turns quoted ones into a path relative to the root whose
 * rank must not be higher. The result is text, one line for each problem, and the only shared
 * state is the constant tables at the top.
 */
#include "layers/IncludeOrder.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <regex>
#include <sstream>

namespace sr::layers {
namespace {

namespace fs = std::filesystem;

// A higher rank may include a lower or equal one, so two folders of the same rank may include each
// other.
struct Folder {
  std::string_view path;  // relative to the root
  int rank;
};

// The one-way order; app and tools are both programs on top.
constexpr std::array<Folder, 8> kFolders = {{{"src/platform", 0},
                                             {"src/framework", 1},
                                             {"src/run", 2},
                                             {"src/track", 3},
                                             {"src/screens", 4},
                                             {"src/devtools", 5},
                                             {"app", 6},
                                             {"tools", 6}}};

// Must stay spelled as in kFolders, because CheckInclude compares it with Folder::path.
constexpr std::string_view kEngine = "src/platform";
// Header name beginnings of the C libraries the engine layer wraps.
constexpr std::array<std::string_view, 14> kCLibraryHeaders = {
    "SDL", "GL/", "GLES", "EGL/", "KHR/", "bullet/", "bt", "LinearMath/", "BulletCollision/", "BulletDynamics/",
    "Recast", "Detour", "openssl/", "recastnavigation/"};
// Programs of their own that link none of the game's libraries.
constexpr std::array<std::string_view, 1> kStandalonePrograms = {"tools/art"};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// True when `path` is `folder` or lies inside it.
bool Inside(std::string_view path, std::string_view folder) {
  // The character after the prefix must be a slash: "src/runner/X.cpp" begins with "src/run" but
  // goes on with "n", so it is not inside. The size is compared first, which keeps the index in
  // range.
  return StartsWith(path, folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

// No folder of the table lies inside another, so at most one matches and the table order does not
// matter. The pointer is into the constant table and stays valid.
const Folder* FolderOf(std::string_view path) {
  for (const Folder& f : kFolders)
    if (Inside(path, f.path)) return &f;
  return nullptr;
}

// Folds away ".." steps, so "tools/../app/X.h" is ranked as a file of app.
std::string Generic(const fs::path& p) { return p.lexically_normal().generic_string(); }

// Where a quoted include of the file at `from` is found, relative to the root: the src/ folders
// by their prefix ("run/Gameplay.h"), else the file's own folder, then the include folders of its
// program (app sees app/ and tools/, tools sees tools/), then the headers generated from a
// template (X.h from src/<folder>/X.h.in).
std::optional<std::string> Resolve(const fs::path& root, std::string_view from, std::string_view target) {
  // This form is decided by the prefix alone, without looking at the disk: "run/Gameplay.h"
  // becomes "src/run/Gameplay.h" even if no such file exists.
  for (const Folder& f : kFolders) {
    if (!StartsWith(f.path, "src/")) continue;
    std::string_view name = f.path.substr(4);
    if (StartsWith(target, name) && target.size() > name.size() && target[name.size()] == '/')
      return "src/" + std::string(target);
  }
  std::vector<fs::path> dirs{fs::path(from).parent_path()};
  if (Inside(from, "app")) dirs.insert(dirs.end(), {"app", "tools"});
  if (Inside(from, "tools")) dirs.emplace_back("tools");
  // The first hit wins, so a header beside the including file hides one of the same name in a
  // program folder.
  for (const fs::path& dir : dirs) {
    fs::path candidate = dir / target;
    if (fs::exists(root / candidate)) return Generic(candidate);
  }
  // The template is what exists in the source tree, but the path returned drops ".in":
  // BuildSettings.h, found through src/platform/BuildSettings.h.in, ranks as platform.
  for (const Folder& f : kFolders) {
    fs::path generated = fs::path(f.path) / (std::string(target) + ".in");
    if (fs::exists(root / generated)) return Generic(fs::path(f.path) / target);
  }
  return std::nullopt;
}

std::string Where(std::string_view file, int line) { return std::string(file) + ":" + std::to_string(line) + ": "; }

// Angled includes get no layer check. One that matches no listed beginning, such as <vector>,
// passes.
std::optional<std::string> CheckAngled(std::string_view file, const Include& inc) {
  if (Inside(file, kEngine)) return std::nullopt;
  for (std::string_view program : kStandalonePrograms)
    if (Inside(file, program)) return std::nullopt;
  for (std::string_view lib : kCLibraryHeaders)
    if (StartsWith(inc.target, lib))
      return Where(file, inc.line) + "<" + inc.target + "> is a C library header; only src/platform includes those";
  return std::nullopt;
}

}  // namespace

std::vector<Include> ReadIncludes(std::string_view text) {
  // The match is anchored to the line start, so a line beginning with // fails. Group 1 is the
  // opening mark and group 2 the target. Static, because building a regex is slow.
  static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<Include> out;
  std::istringstream in{std::string(text)};
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    std::smatch m;
    if (std::regex_search(line, m, kInclude)) out.push_back({n, m[2].str(), m[1].str() == "<"});
  }
  return out;
}

std::optional<int> RankOfFile(std::string_view relativePath) {
  const Folder* f = FolderOf(relativePath);
  return f ? std::optional<int>(f->rank) : std::nullopt;
}

std::optional<std::string> CheckInclude(const fs::path& root, std::string_view relativePath, const Include& inc) {
  const Folder* from = FolderOf(relativePath);
  if (!from) return std::nullopt;
  if (inc.angled) return CheckAngled(relativePath, inc);

  std::optional<std::string> target = Resolve(root, relativePath, inc.target);
  // A quoted include that cannot be placed is a problem in itself; passing it would let an upward
  // include go unnoticed.
  if (!target) return Where(relativePath, inc.line) + "cannot tell which layer \"" + inc.target + "\" belongs to";
  const Folder* to = FolderOf(*target);
  if (!to) return Where(relativePath, inc.line) + "\"" + inc.target + "\" lies outside the layered folders";
  // Only a strictly higher rank is refused, which lets app and tools (both 6) use each other's
  // headers.
  if (to->rank > from->rank)
    return Where(relativePath, inc.line) + "includes \"" + inc.target + "\": " + std::string(to->path) +
           " is a layer above " + std::string(from->path);
  const bool fromEngine = from->path == kEngine;
  if (to->path == kEngine && !fromEngine) {
    // The extra 1 skips the slash: "src/platform/physics/PhysicsWorld.h" leaves
    // "physics/PhysicsWorld.h", and a slash still in the rest means a backend folder.
    const std::string inEngine = target->substr(kEngine.size() + 1);
    const std::string name = fs::path(inEngine).filename().string();
    // "Internal.h" is 10 characters long, so a file with just that name does not count.
    if (name.size() > 10 && name.ends_with("Internal.h"))
      return Where(relativePath, inc.line) + "includes \"" + inc.target + "\", internal to the engine layer";
    if (inEngine.find('/') != std::string::npos && from->rank < 6)
      return Where(relativePath, inc.line) + "includes \"" + inc.target +
             "\": the engine's backend folders are for the engine layer and the programs";
  }
  return std::nullopt;
}

std::vector<std::string> CheckTree(const fs::path& root) {
  std::vector<std::string> problems;
  for (std::string_view top : {"src", "app", "tools"}) {
    if (!fs::exists(root / top)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const fs::path& p = entry.path();
      if (!entry.is_regular_file() || (p.extension() != ".h" && p.extension() != ".cpp")) continue;
      // The folder tables use forward slashes and paths from the root, so the file's path is
      // brought to that form first.
      const std::string relative = Generic(fs::relative(p, root));
      std::ifstream in(p, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      for (const Include& inc : ReadIncludes(text.str()))
        if (auto problem = CheckInclude(root, relative, inc)) problems.push_back(*problem);
    }
  }
  // Directory iteration has no fixed order; sorting makes the report the same on each run.
  std::sort(problems.begin(), problems.end());
  return problems;
}

}  // namespace sr::layers
