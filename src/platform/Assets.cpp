#include "platform/Assets.h"

#include "platform/Debug.h"
#include "platform/FileUtil.h"
#include "platform/JsonLoader.h"
#include "platform/World.h"
#include "platform/WorldInternal.h"

namespace sr {

std::optional<std::string> AssetSource::ReadText() const { return ReadFileText(file); }

ResourceCache::ResourceCache(std::vector<std::string> roots) : roots_(std::move(roots)) {}

ResourceCache::~ResourceCache() {
  // Prefabs free their dormant trees through the world, which is still alive here.
  cache_.clear();
}

std::optional<AssetSource> ResourceCache::Locate(const std::string& path, std::span<const char* const> extensions) const {
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') return std::nullopt;
  for (const auto& root : roots_) {
    for (const char* ext : extensions) {
      std::filesystem::path file = std::filesystem::path(root) / (path + ext);
      std::error_code ec;
      if (std::filesystem::is_regular_file(file, ec)) return AssetSource{path, file, path + ext};
    }
  }
  return std::nullopt;
}

void ResourceCache::LogMissing(const std::string& path, std::span<const char* const> extensions) const {
  std::string tried;
  for (const char* ext : extensions) {
    if (!tried.empty()) tried += ", ";
    tried += path + ext;
  }
  Debug::LogError("[Resources] asset '" + path + "' not found (looked for " + tried + ")");
}

void ResourceCache::LogCircular(const std::string& path) const {
  Debug::LogError("[Resources] asset '" + path + "' refers to itself (directly or through other assets)");
}

ResourceCache& Resources::Cache() { return World::Current()->resources(); }

std::unique_ptr<TextAsset> TextAsset::LoadAsset(const AssetSource& source) {
  auto text = source.ReadText();
  if (!text) {
    Debug::LogError("[Resources] " + source.label + ": cannot read the file");
    return nullptr;
  }
  // Editors on some systems start UTF-8 text with a byte-order mark; it is not part of the text
  // (left in, it would become part of the first cell of a table).
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  if (std::string_view(*text).substr(0, kBom.size()) == kBom) text->erase(0, kBom.size());
  auto asset = std::make_unique<TextAsset>();
  asset->text_ = std::move(*text);
  return asset;
}

std::unique_ptr<Prefab> Prefab::LoadAsset(const AssetSource& source) {
  auto text = source.ReadText();
  if (!text) {
    Debug::LogError("[Resources] " + source.label + ": cannot read the file");
    return nullptr;
  }
  GameObject* root = BuildPrefabTree(source.label, *text);
  return root ? FromRoot(root) : nullptr;
}

std::unique_ptr<Prefab> Prefab::FromRoot(GameObject* dormantRoot) {
  auto prefab = std::make_unique<Prefab>();
  prefab->root_ = dormantRoot;
  return prefab;
}

GameObject* InstantiateConsuming(Prefab& prefab, Transform* parent, bool worldPositionStays) {
  World& world = *World::Current();
  std::unique_ptr<Prefab> taken = world.resources().TakeOut(prefab);
  GameObject* root = taken ? taken->root_.get() : nullptr;
  if (!root) return Instantiate(prefab, parent, worldPositionStays);
  taken->root_ = Ref<GameObject>();
  return WorldInternal::PlacePrefabAsset(world, root, parent, worldPositionStays);
}

Prefab::~Prefab() {
  if (GameObject* root = root_.get()) root->world()->DestroyImmediate(root);
}

}  // namespace sr
