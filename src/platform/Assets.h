// Assets and the resource cache: read-only data loaded by path from the assets folders.
//
// Resources::Load<T>("Prefabs/Bullet") finds the file under the first asset root that has it and
// builds the asset once; later loads return the cached object, which lives as long as the world.
// An asset type T provides
//   static std::unique_ptr<T> LoadAsset(const AssetSource& source);
// that returns null after logging one error line naming the file (and field) that is wrong.
#pragma once

#include "platform/Debug.h"
#include "platform/Object.h"
#include "platform/Reflect.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace sr {

class GameObject;
class Transform;

class Asset : public Object {
 public:
  const std::string& path() const { return path_; }

 private:
  friend class ResourceCache;
  std::string path_;
};

// An asset type whose absence the game plays on without (a sound, a picture) declares
//   static constexpr bool kDecorative = true;
// Its load problems are logged as warnings, and a field referring to it is left empty instead of
// failing the file that refers to it.
template <class T>
constexpr bool IsDecorative() {
  if constexpr (requires { T::kDecorative; }) return T::kDecorative;
  return false;
}

// Where an asset comes from: its resource path and the file found for it.
struct AssetSource {
  std::string path;              // as requested, e.g. "Prefabs/Bullet"
  std::filesystem::path file;    // e.g. <root>/Prefabs/Bullet.json
  std::string label;             // for error lines: path relative to the assets root
  std::optional<std::string> ReadText() const;
};

class ResourceCache {
 public:
  explicit ResourceCache(std::vector<std::string> roots);
  ~ResourceCache();

  template <class T>
  T* Load(std::string_view path) {
    std::string key(path);
    auto it = cache_.find({std::type_index(typeid(T)), key});
    if (it != cache_.end()) return static_cast<T*>(it->second.get());
    Key k{std::type_index(typeid(T)), key};
    if (loading_.count(k)) {  // an asset that refers to itself, directly or through others
      LogCircular(key);
      return nullptr;
    }
    std::unique_ptr<Asset> asset;
    // Media that only decorate: what is wrong with them is a warning, and the game goes on.
    std::optional<Debug::ErrorsAsWarnings> decorative;
    if constexpr (IsDecorative<T>()) decorative.emplace();
    if (auto source = Locate(key, T::kExtensions)) {
      loading_.insert(k);
      asset = T::LoadAsset(*source);
      loading_.erase(k);
    } else {
      LogMissing(key, T::kExtensions);
    }
    T* raw = static_cast<T*>(asset.get());
    if (asset) asset->path_ = key;
    cache_.emplace(std::move(k), std::move(asset));  // failures are cached too: one error line
    return raw;
  }
  // Forgets a cached asset so that the next load reads the file again (tools and tests, and the
  // game for templates nothing copies any more). Only for an asset no AssetRef or pointer holds.
  template <class T>
  void Forget(std::string_view path) { cache_.erase({std::type_index(typeid(T)), std::string(path)}); }
  // Hands the cached `asset` over to the caller (null when the cache does not hold it); the next
  // load of its path reads the file again.
  template <class T>
  std::unique_ptr<T> TakeOut(const T& asset) {
    auto it = cache_.find({std::type_index(typeid(T)), asset.path()});
    if (it == cache_.end() || it->second.get() != &asset) return nullptr;
    std::unique_ptr<T> taken(static_cast<T*>(it->second.release()));
    cache_.erase(it);
    return taken;
  }

  // Finds the file of a resource path, trying each extension in turn ("" = as given).
  std::optional<AssetSource> Locate(const std::string& path, std::span<const char* const> extensions) const;
  const std::vector<std::string>& roots() const { return roots_; }

 private:
  using Key = std::pair<std::type_index, std::string>;
  void LogMissing(const std::string& path, std::span<const char* const> extensions) const;
  void LogCircular(const std::string& path) const;
  std::vector<std::string> roots_;
  std::set<Key> loading_;
  std::map<Key, std::unique_ptr<Asset>> cache_;
};

// Static facade over the current world's cache.
class Resources {
 public:
  template <class T>
  static T* Load(std::string_view path);
  static ResourceCache& Cache();
};

// A text resource ("Levels" → Levels.csv / .txt / .json), without a leading UTF-8 byte-order mark.
class TextAsset final : public Asset {
 public:
  static constexpr const char* kExtensions[] = {"", ".txt", ".csv", ".json"};
  static std::unique_ptr<TextAsset> LoadAsset(const AssetSource& source);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// A prefab: a dormant tree of objects built from a JSON template, copied by Instantiate.
class Prefab final : public Asset {
 public:
  static constexpr const char* kExtensions[] = {".json"};
  static std::unique_ptr<Prefab> LoadAsset(const AssetSource& source);
  ~Prefab() override;
  // The dormant root (never active; do not modify).
  GameObject* root() const { return root_.get(); }
  static std::unique_ptr<Prefab> FromRoot(GameObject* dormantRoot);

 private:
  friend GameObject* InstantiateConsuming(Prefab& prefab, Transform* parent, bool worldPositionStays);
  Ref<GameObject> root_;
};

// Instantiate for a template placed once and not copied again (a level): the prefab's own tree
// goes into play instead of a copy of it, which saves copying every object of a large tree. The
// prefab leaves the resource cache and is freed (`prefab` is gone after the call), so a later load
// of its path builds it again from its file, the same tree. A prefab the cache does not hold is
// copied as Instantiate does, since something else may still hold it.
GameObject* InstantiateConsuming(Prefab& prefab, Transform* parent = nullptr, bool worldPositionStays = false);

// A record asset: a JSON file read into T through T::Reflect (tuning data and the like).
// Unknown keys and wrong types fail the load with the file, path and field.
template <class T>
class RecordAsset final : public Asset {
 public:
  static constexpr const char* kExtensions[] = {".json"};
  static std::unique_ptr<RecordAsset> LoadAsset(const AssetSource& source);
  T value{};
};

// ---- Reflection of asset references: JSON holds the asset path ("" or null = none). ----
template <class Field, class T>
TypeOps AssetFieldOps() {
  TypeOps o{FieldKind::Asset, "asset", &AssignAs<Field>};
  o.loadAsset = [](const std::string& path) -> Asset* { return Resources::Load<T>(path); };
  o.decorative = IsDecorative<T>();
  return o;
}

template <class T>
struct FieldTraits<AssetRef<T>> {
  static const TypeOps& Ops() {
    static const TypeOps ops = AssetFieldOps<AssetRef<T>, T>();
    return ops;
  }
};

template <class T>
AssetRef<T>::AssetRef(T* asset) {
  if (asset) Set(asset->path(), asset);
}

// JSON holds the asset path as for AssetRef; the loader only checks that its file exists.
template <class T>
struct FieldTraits<LazyAssetRef<T>> {
  static const TypeOps& Ops() {
    static const TypeOps ops = [] {
      TypeOps o = AssetFieldOps<LazyAssetRef<T>, T>();
      o.assetFileExists = [](const std::string& path) { return Resources::Cache().Locate(path, T::kExtensions).has_value(); };
      return o;
    }();
    return ops;
  }
};

template <class T>
LazyAssetRef<T>::LazyAssetRef(T* asset) {
  if (asset) Set(asset->path(), asset);
}

}  // namespace sr

#include "platform/World.h"

namespace sr {
template <class T>
T* Resources::Load(std::string_view path) {
  return Cache().template Load<T>(path);
}

template <class T>
T* LazyAssetRef<T>::get() const {
  if (Asset* given = asset()) return static_cast<T*>(given);
  // A failed load is cached too, so a broken asset logs its error once however often it is asked for.
  return path().empty() ? nullptr : Resources::Load<T>(path());
}
}  // namespace sr

#include "platform/JsonLoader.h"

namespace sr {
template <class T>
std::unique_ptr<RecordAsset<T>> RecordAsset<T>::LoadAsset(const AssetSource& source) {
  auto asset = std::make_unique<RecordAsset<T>>();
  if (!LoadRecordFromFile(source, [&](FieldVisitor& v) { asset->value.Reflect(v); })) return nullptr;
  return asset;
}
}  // namespace sr
