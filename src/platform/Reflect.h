// Reflection of authored fields.
//
// A component (or a plain record) lists its authored fields once, in declaration order:
//
//   void Reflect(FieldVisitor& v) override { v("hp", hp); v("typeGate", typeGate); }
//
// The same list drives JSON loading, copying on Instantiate (with references remapped into the
// copy) and debugging. Each C++ field type maps to a FieldKind and a static TypeOps table, so a
// visitor is one virtual function that switches on the kind.
#pragma once

#include "platform/Math.h"
#include "platform/Object.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace sr {

class Asset;
class FieldVisitor;
class GameObject;

// ---- Enumerations by member name -------------------------------------------------------------

struct EnumEntry {
  std::string name;
  int32_t value;
};

struct EnumInfo {
  std::string typeName;
  std::vector<EnumEntry> entries;
  const EnumEntry* Find(std::string_view name) const;
  const EnumEntry* Find(int32_t value) const;
};

// Builds the table from the stringified member list "A, B = 4, C" (values: integer literals).
EnumInfo ParseEnumMembers(const char* typeName, const char* members);

// Declares `enum class Name : int32_t { members }` with member names available to the loader.
// SR_ENUM at namespace scope; SR_NESTED_ENUM inside a class (found through argument lookup).
#define SR_ENUM(Name, ...)                                                 \
  enum class Name : int32_t { __VA_ARGS__ };                               \
  inline const ::sr::EnumInfo& DescribeEnum(Name*) {                       \
    static const ::sr::EnumInfo info = ::sr::ParseEnumMembers(#Name, #__VA_ARGS__); \
    return info;                                                           \
  }
#define SR_NESTED_ENUM(Name, ...)                                          \
  enum class Name : int32_t { __VA_ARGS__ };                               \
  friend const ::sr::EnumInfo& DescribeEnum(Name*) {                       \
    static const ::sr::EnumInfo info = ::sr::ParseEnumMembers(#Name, #__VA_ARGS__); \
    return info;                                                           \
  }

template <class E>
const EnumInfo& EnumInfoOf() { return DescribeEnum(static_cast<E*>(nullptr)); }

// The member name of an enumeration value, or its number when it is not a member.
template <class E>
std::string EnumName(E value) {
  const EnumEntry* e = EnumInfoOf<E>().Find(static_cast<int32_t>(value));
  return e ? e->name : std::to_string(static_cast<int32_t>(value));
}

// ---- Asset references --------------------------------------------------------------------------

// An authored reference to an asset by path ("Prefabs/Bullet"). Assets live as long as the world's
// resource cache, so the pointer stays valid while any game code can run.
class AssetRefBase {
 public:
  const std::string& path() const { return path_; }
  Asset* asset() const { return asset_; }
  void Set(std::string path, Asset* asset) { path_ = std::move(path); asset_ = asset; }
  explicit operator bool() const { return asset_ != nullptr; }

 private:
  std::string path_;
  Asset* asset_ = nullptr;
};

template <class T>
class AssetRef : public AssetRefBase {
 public:
  AssetRef() = default;
  AssetRef(T* asset);  // defined in Assets.h (needs the asset's path)
  T* get() const { return static_cast<T*>(asset()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
};

// A reference to an asset that is loaded when first used instead of with the file that names it:
// for large assets of which a run needs few (a level places one of the finish sections). Loading
// the file that names it only checks that the asset's file is there; what is wrong inside it is
// found, and logged as by any load, at the first get() (a FieldRule on the template's root is
// not checked for it).
template <class T>
class LazyAssetRef : public AssetRefBase {
 public:
  LazyAssetRef() = default;
  LazyAssetRef(T* asset);  // defined in Assets.h, like AssetRef's
  // The asset, loaded through the resource cache on the first call; null when it does not load.
  // Asked of the cache at every call: the cache may have let it go since (see ResourceCache::Forget).
  T* get() const;
  T* operator->() const { return get(); }
};

// ---- Field kinds and their operations ----------------------------------------------------------

enum class FieldKind : uint8_t {
  Bool, Int, Float, String, Vec2, Vec3, Vec4, Quat, Color,
  Enum,    // int32_t storage; ops->enumInfo names the members
  Ref,     // Ref<T>; ops->acceptsObject / resolveOnObject
  Asset,   // AssetRef<T>; ops->loadAsset
  List,    // std::vector<E>; ops->list*
  Record,  // struct with void Reflect(FieldVisitor&)
};

struct TypeOps {
  FieldKind kind;
  const char* typeName;
  void (*assign)(void* dst, const void* src);
  // Enum
  const EnumInfo* (*enumInfo)() = nullptr;
  // Ref: does this object fit the field, and what of a GameObject does the field want.
  bool (*acceptsObject)(Object*) = nullptr;
  Object* (*resolveOnObject)(GameObject*) = nullptr;
  ObjectHandle (*getHandle)(const void*) = nullptr;
  void (*setHandle)(void*, ObjectHandle) = nullptr;
  const char* targetTypeName = nullptr;
  // Asset: load by path through the resource cache (null when missing or of another type);
  // a decorative asset that does not load leaves the field empty (see IsDecorative in Assets.h).
  Asset* (*loadAsset)(const std::string& path) = nullptr;
  bool decorative = false;
  // Set for a LazyAssetRef: is there a file for this path (nothing is loaded)?
  bool (*assetFileExists)(const std::string& path) = nullptr;
  // List
  size_t (*listSize)(const void*) = nullptr;
  void (*listResize)(void*, size_t) = nullptr;
  void* (*listElement)(void*, size_t) = nullptr;
  const TypeOps* element = nullptr;
  // Record
  void (*reflectRecord)(void*, FieldVisitor&) = nullptr;
};

// What the game relies on of an authored value, checked by the JSON loader when a file is read
// (a value that breaks it fails the file, naming the field): numbers within an inclusive range,
// and prefab references whose template carries a component on its root. Values set in code are
// not checked.
struct FieldRule {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  const char* rootComponent = nullptr;  // the registered name of a component type (that type exactly)

  static constexpr FieldRule Range(double lo, double hi) {
    FieldRule r;
    r.min = lo;
    r.max = hi;
    return r;
  }
  static constexpr FieldRule RootHas(const char* component) {
    FieldRule r;
    r.rootComponent = component;
    return r;
  }
};

struct FieldInfo {
  const char* name;
  void* ptr;
  const TypeOps* ops;
  const FieldRule* rule = nullptr;  // valid during the Visit call only
  FieldKind kind() const { return ops->kind; }
};

template <class T, class Enable = void>
struct FieldTraits;  // specialised below for every supported field type

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  template <class T>
  void operator()(const char* name, T& field) {
    Visit(FieldInfo{name, &field, &FieldTraits<T>::Ops()});
  }
  // A field with a rule the loader checks (see FieldRule).
  template <class T>
  void operator()(const char* name, T& field, const FieldRule& rule) {
    Visit(FieldInfo{name, &field, &FieldTraits<T>::Ops(), &rule});
  }
  virtual void Visit(const FieldInfo& field) = 0;
};

// ---- Traits --------------------------------------------------------------------------------------

template <class T>
void AssignAs(void* dst, const void* src) { *static_cast<T*>(dst) = *static_cast<const T*>(src); }

#define SR_SCALAR_FIELD(Type, Kind)                                         \
  template <>                                                               \
  struct FieldTraits<Type> {                                                \
    static const TypeOps& Ops() {                                           \
      static const TypeOps ops{FieldKind::Kind, #Type, &AssignAs<Type>};    \
      return ops;                                                           \
    }                                                                       \
  };
SR_SCALAR_FIELD(bool, Bool)
SR_SCALAR_FIELD(int32_t, Int)
SR_SCALAR_FIELD(float, Float)
SR_SCALAR_FIELD(std::string, String)
SR_SCALAR_FIELD(Vec2, Vec2)
SR_SCALAR_FIELD(Vec3, Vec3)
SR_SCALAR_FIELD(Vec4, Vec4)
SR_SCALAR_FIELD(Quat, Quat)
SR_SCALAR_FIELD(Color, Color)
#undef SR_SCALAR_FIELD

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static_assert(sizeof(E) == sizeof(int32_t), "authored enumerations are 32-bit");
  static const TypeOps& Ops() {
    static const TypeOps ops = [] {
      TypeOps o{FieldKind::Enum, "enum", &AssignAs<E>};
      o.enumInfo = [] { return &EnumInfoOf<E>(); };
      return o;
    }();
    return ops;
  }
};

// Ref<T> and AssetRef<T> traits need GameObject and Resources; they live in RefTraits.h, which
// GameObject.h and Assets.h include.

template <class E>
struct FieldTraits<std::vector<E>> {
  static const TypeOps& Ops() {
    static const TypeOps ops = [] {
      TypeOps o{FieldKind::List, "list", &AssignAs<std::vector<E>>};
      o.listSize = [](const void* v) { return static_cast<const std::vector<E>*>(v)->size(); };
      o.listResize = [](void* v, size_t n) { static_cast<std::vector<E>*>(v)->resize(n); };
      o.listElement = [](void* v, size_t i) -> void* { return &(*static_cast<std::vector<E>*>(v))[i]; };
      o.element = &FieldTraits<E>::Ops();
      return o;
    }();
    return ops;
  }
};

template <class R>
concept ReflectedRecord = std::is_class_v<R> && requires(R r, FieldVisitor& v) { r.Reflect(v); } &&
                          !std::is_base_of_v<Object, R>;

template <ReflectedRecord R>
struct FieldTraits<R> {
  static const TypeOps& Ops() {
    static const TypeOps ops = [] {
      TypeOps o{FieldKind::Record, "record", &AssignAs<R>};
      o.reflectRecord = [](void* r, FieldVisitor& v) { static_cast<R*>(r)->Reflect(v); };
      return o;
    }();
    return ops;
  }
};

}  // namespace sr
