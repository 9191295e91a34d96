#include "platform/JsonLoader.h"

#include "platform/Assets.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/JsonText.h"
#include "platform/World.h"
#include "platform/WorldInternal.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

namespace sr {

using nlohmann::json;

namespace {

// ---- Layer names ---------------------------------------------------------------------------------

std::vector<std::pair<std::string, int>>& LayerTable() {
  static std::vector<std::pair<std::string, int>> table = {
      {"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Ignore_Raycast", 2}, {"Water", 4}, {"UI", 5}};
  return table;
}

// ---- Errors --------------------------------------------------------------------------------------

// Thrown inside the loader only; the entry points catch it, log one line and clean up.
struct LoadError {
  std::string path;   // JSON pointer of the offending value
  std::string field;  // field or key name
  std::string message;
};

[[noreturn]] void Fail(const std::string& path, const std::string& field, const std::string& message) {
  throw LoadError{path, field, message};
}

// Where a value sits in its file (a JSON pointer), put together only when an error names it: a
// start-up reads tens of thousands of values, and a path string for each was most of its
// allocations. Parents live on the reader's stack.
class JsonPointer {
 public:
  explicit JsonPointer(const std::string& text) : text_(&text) {}
  JsonPointer(const JsonPointer& parent, const char* key) : parent_(&parent), key_(key) {}
  JsonPointer(const JsonPointer& parent, size_t index) : parent_(&parent), index_(index) {}

  std::string str() const {
    if (text_) return *text_;
    std::string s = parent_->str();
    s += '/';
    s += key_ ? std::string(key_) : std::to_string(index_);
    return s;
  }

 private:
  const std::string* text_ = nullptr;
  const JsonPointer* parent_ = nullptr;
  const char* key_ = nullptr;
  size_t index_ = 0;
};

[[noreturn]] void Fail(const JsonPointer& path, std::string_view field, const std::string& message) {
  Fail(path.str(), std::string(field), message);
}

std::string FormatError(std::string_view label, const LoadError& e) {
  return std::string(label) + ": " + (e.path.empty() ? "/" : e.path) + ": '" + e.field + "' " + e.message;
}

std::string Describe(const json& j) {
  std::string s = j.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// ---- Build context ---------------------------------------------------------------------------------

struct PendingRef {
  void* field;
  const TypeOps* ops;
  std::string target;
  std::string path;
  std::string fieldName;
};

struct BuildContext {
  std::vector<PendingRef> refs;
  GameObject* top = nullptr;  // first object created: destroyed with everything below on failure
  bool layoutScope = false;   // paths start with a root object's name; "." names nothing
};

// ---- Field reading -------------------------------------------------------------------------------

class JsonFieldReader final : public FieldVisitor {
 public:
  JsonFieldReader(const json& object, std::string path, BuildContext* ctx, const char* onlyField = nullptr)
      : object_(object), ownPath_(std::move(path)), path_(ownPath_), ctx_(ctx), only_(onlyField) {}
  JsonFieldReader(const json& object, const JsonPointer& path, BuildContext* ctx)
      : object_(object), path_(path), ctx_(ctx), only_(nullptr) {}

  void Visit(const FieldInfo& f) override {
    if (only_ && std::strcmp(only_, f.name) != 0) return;
    auto it = object_.find(f.name);
    if (it == object_.end()) return;
    consumed_.push_back(f.name);
    matched_ = true;
    JsonPointer path = only_ ? path_ : JsonPointer(path_, f.name);
    ReadValue(*it, f.ptr, *f.ops, path, f.name);
    if (f.rule) CheckRule(*f.rule, f.ptr, *f.ops, path, f.name);
  }

  bool matched() const { return matched_; }

  // The rule of a field, on the value just read (each element of a list).
  static void CheckRule(const FieldRule& rule, void* ptr, const TypeOps& ops, const JsonPointer& path,
                        std::string_view field) {
    switch (ops.kind) {
      case FieldKind::Int:
        CheckRange(rule, *static_cast<int32_t*>(ptr), path, field);
        return;
      case FieldKind::Float:
        CheckRange(rule, *static_cast<float*>(ptr), path, field);
        return;
      case FieldKind::Asset:
        CheckRoot(rule, *static_cast<AssetRefBase*>(ptr), path, field);
        return;
      case FieldKind::List:
        for (size_t i = 0; i < ops.listSize(ptr); ++i)
          CheckRule(rule, ops.listElement(ptr, i), *ops.element, JsonPointer(path, i), field);
        return;
      default:
        return;
    }
  }

  // Every key must name a field (or one of `allowed`); a typo is an error, not a silent default.
  void RejectUnknownKeys(std::initializer_list<const char*> allowed) const {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
      const std::string& key = it.key();
      if (std::any_of(consumed_.begin(), consumed_.end(), [&](const char* name) { return key == name; })) continue;
      bool ok = false;
      for (const char* a : allowed) ok = ok || key == a;
      if (!ok) Fail(path_.str() + "/" + key, key, "is not a field here");
    }
  }

  void ReadValue(const json& j, void* ptr, const TypeOps& ops, const JsonPointer& path, std::string_view field) {
    switch (ops.kind) {
      case FieldKind::Bool:
        if (!j.is_boolean()) Fail(path, field, "expects true or false, got " + Describe(j));
        *static_cast<bool*>(ptr) = j.get<bool>();
        return;
      case FieldKind::Int: {
        if (!j.is_number_integer()) Fail(path, field, "expects an integer, got " + Describe(j));
        long long v = j.is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(j.get<unsigned long long>(), 1ull << 40))
                                             : j.get<long long>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
          Fail(path, field, "is out of the 32-bit range: " + Describe(j));
        *static_cast<int32_t*>(ptr) = static_cast<int32_t>(v);
        return;
      }
      case FieldKind::Float:
        *static_cast<float*>(ptr) = Number(j, path, field);
        return;
      case FieldKind::String:
        if (!j.is_string()) Fail(path, field, "expects a string, got " + Describe(j));
        *static_cast<std::string*>(ptr) = j.get_ref<const std::string&>();
        return;
      case FieldKind::Vec2: {
        auto v = Numbers(j, 2, 2, path, field);
        *static_cast<Vec2*>(ptr) = Vec2(v[0], v[1]);
        return;
      }
      case FieldKind::Vec3: {
        auto v = Numbers(j, 3, 3, path, field);
        *static_cast<Vec3*>(ptr) = Vec3(v[0], v[1], v[2]);
        return;
      }
      case FieldKind::Vec4: {
        auto v = Numbers(j, 4, 4, path, field);
        *static_cast<Vec4*>(ptr) = Vec4(v[0], v[1], v[2], v[3]);
        return;
      }
      case FieldKind::Quat: {
        // Three numbers are Euler degrees; four are a quaternion (x, y, z, w).
        auto v = Numbers(j, 3, 4, path, field);
        *static_cast<Quat*>(ptr) = v.size == 3 ? QuatFromEuler({v[0], v[1], v[2]})
                                                 : glm::normalize(Quat(v[3], v[0], v[1], v[2]));
        return;
      }
      case FieldKind::Color:
        *static_cast<Color*>(ptr) = ReadColor(j, path, field);
        return;
      case FieldKind::Enum: {
        const EnumInfo* info = ops.enumInfo();
        if (!j.is_string()) Fail(path, field, "expects a member name of " + info->typeName + ", got " + Describe(j));
        const EnumEntry* e = info->Find(j.get_ref<const std::string&>());
        if (!e) {
          std::string names;
          for (const auto& m : info->entries) names += (names.empty() ? "" : ", ") + m.name;
          Fail(path, field, "has no member '" + j.get<std::string>() + "' in " + info->typeName + " (one of: " + names + ")");
        }
        *static_cast<int32_t*>(ptr) = e->value;
        return;
      }
      case FieldKind::Ref: {
        if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
          ops.setHandle(ptr, {});
          return;
        }
        if (!j.is_string()) Fail(path, field, "expects an object path, got " + Describe(j));
        if (!ctx_) Fail(path, field, "object references are not allowed in this file");
        ctx_->refs.push_back({ptr, &ops, j.get<std::string>(), path.str(), std::string(field)});
        return;
      }
      case FieldKind::Asset: {
        auto* ref = static_cast<AssetRefBase*>(ptr);
        if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
          ref->Set("", nullptr);
          return;
        }
        if (!j.is_string()) Fail(path, field, "expects an asset path, got " + Describe(j));
        std::string assetPath = j.get<std::string>();
        // Loaded at first use; a missing file fails here all the same (the load below says so).
        if (ops.assetFileExists && ops.assetFileExists(assetPath)) {
          ref->Set(assetPath, nullptr);
          return;
        }
        Asset* asset = ops.loadAsset(assetPath);
        // Its own load has warned; the object plays on without the sound or picture.
        if (!asset && ops.decorative) {
          ref->Set(assetPath, nullptr);
          return;
        }
        if (!asset) Fail(path, field, "refers to asset '" + assetPath + "', which is missing or broken");
        ref->Set(assetPath, asset);
        return;
      }
      case FieldKind::List: {
        if (!j.is_array()) Fail(path, field, "expects a list, got " + Describe(j));
        ops.listResize(ptr, j.size());
        for (size_t i = 0; i < j.size(); ++i)
          ReadValue(j[i], ops.listElement(ptr, i), *ops.element, JsonPointer(path, i), field);
        return;
      }
      case FieldKind::Record: {
        if (!j.is_object()) Fail(path, field, "expects an object, got " + Describe(j));
        JsonFieldReader nested(j, path, ctx_);
        ops.reflectRecord(ptr, nested);
        nested.RejectUnknownKeys({});
        return;
      }
    }
  }

 private:
  static float Number(const json& j, const JsonPointer& path, std::string_view field) {
    if (!j.is_number()) Fail(path, field, "expects a number, got " + Describe(j));
    double d = j.get<double>();
    if (!std::isfinite(d)) Fail(path, field, "is not a finite number");
    if (std::abs(d) > std::numeric_limits<float>::max()) Fail(path, field, "is beyond the range of a float: " + Describe(j));
    return static_cast<float>(d);
  }

  static std::string NumberText(double v) {
    std::string text = json(v).dump();
    return text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0 ? text.substr(0, text.size() - 2) : text;
  }

  static void CheckRange(const FieldRule& rule, double v, const JsonPointer& path, std::string_view field) {
    if (v >= rule.min && v <= rule.max) return;
    std::string bounds = std::isinf(rule.max) ? "at least " + NumberText(rule.min)
                         : std::isinf(rule.min) ? "at most " + NumberText(rule.max)
                                                : "from " + NumberText(rule.min) + " to " + NumberText(rule.max);
    Fail(path, field, "is " + NumberText(v) + ", but the game needs " + bounds);
  }

  static void CheckRoot(const FieldRule& rule, const AssetRefBase& ref, const JsonPointer& path, std::string_view field) {
    if (!rule.rootComponent || !ref.asset()) return;  // an empty reference has its own meaning
    const auto* prefab = dynamic_cast<const Prefab*>(ref.asset());
    if (!prefab) return;
    for (const auto& c : prefab->root()->components())
      if (std::strcmp(c->TypeName(), rule.rootComponent) == 0) return;
    Fail(path, field, "refers to '" + ref.path() + "', which has no " + rule.rootComponent + " on its root");
  }

  struct NumberList {
    float v[4];
    size_t size;
    float operator[](size_t i) const { return v[i]; }
  };

  // At most four numbers (vectors, rotations, colours).
  static NumberList Numbers(const json& j, size_t minCount, size_t maxCount, const JsonPointer& path, std::string_view field) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
      std::string expect = minCount == maxCount ? std::to_string(minCount) : std::to_string(minCount) + " or " + std::to_string(maxCount);
      Fail(path, field, "expects a list of " + expect + " numbers, got " + Describe(j));
    }
    NumberList out{{}, 0};
    for (const auto& e : j) out.v[out.size++] = Number(e, path, field);
    return out;
  }

  static Color ReadColor(const json& j, const JsonPointer& path, std::string_view field) {
    if (j.is_string()) {
      // "#RRGGBB" or "#RRGGBBAA"
      std::string s = j.get<std::string>();
      bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
      if (!ok) Fail(path, field, "expects a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)], got " + Describe(j));
      auto channel = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
      return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
    }
    auto v = Numbers(j, 3, 4, path, field);
    return {v[0], v[1], v[2], v.size == 4 ? v[3] : 1.0f};
  }

  const json& object_;
  std::string ownPath_;  // the path of a reader made at the top of an object
  JsonPointer path_;
  BuildContext* ctx_;
  const char* only_;
  std::vector<const char*> consumed_;  // names of the fields read (static strings of the reflection)
  bool matched_ = false;
};

// ---- Objects -------------------------------------------------------------------------------------

// The string value of `key` in the object at `path`.
const std::string& RequireString(const json& j, const std::string& path, const char* key) {
  if (!j.is_string()) Fail(path + "/" + key, key, "expects a string, got " + Describe(j));
  return j.get_ref<const std::string&>();
}

void ReadObjectHeader(const json& j, const std::string& path, GameObject* go) {
  if (auto it = j.find("name"); it != j.end()) go->SetName(RequireString(*it, path, "name"));
  if (auto it = j.find("tag"); it != j.end()) go->SetTag(RequireString(*it, path, "tag"));
  if (auto it = j.find("layer"); it != j.end()) {
    int layer = -1;
    if (it->is_string()) layer = LayerFromName(it->get<std::string>());
    else if (it->is_number_integer()) layer = it->get<int>();
    if (layer < 0 || layer > 31) Fail(path + "/layer", "layer", "names no layer: " + Describe(*it));
    go->SetLayer(layer);
  }
  if (auto it = j.find("active"); it != j.end()) {
    if (!it->is_boolean()) Fail(path + "/active", "active", "expects true or false, got " + Describe(*it));
    go->SetActive(it->get<bool>());
  }
  if (auto it = j.find("transform"); it != j.end()) {
    if (!it->is_object()) Fail(path + "/transform", "transform", "expects an object, got " + Describe(*it));
    JsonFieldReader reader(*it, path + "/transform", nullptr);
    go->transform()->Reflect(reader);
    reader.RejectUnknownKeys({});
    go->transform()->OnValidate();
  }
}

void ReadComponents(const json& j, const std::string& path, GameObject* go, BuildContext& ctx) {
  if (!j.is_array()) Fail(path, "components", "expects a list, got " + Describe(j));
  for (size_t i = 0; i < j.size(); ++i) {
    const json& cj = j[i];
    std::string cpath = path + "/" + std::to_string(i);
    if (!cj.is_object()) Fail(cpath, "components", "expects an object, got " + Describe(cj));
    auto typeIt = cj.find("type");
    if (typeIt == cj.end()) Fail(cpath, "type", "is missing");
    const std::string& typeName = RequireString(*typeIt, cpath, "type");
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) Fail(cpath + "/type", "type", "names no known component: '" + typeName + "'");
    Component* c = go->AddComponent(*type);
    if (auto it = cj.find("enabled"); it != cj.end()) {
      auto* behaviour = c->As<Behaviour>();
      if (!behaviour) Fail(cpath + "/enabled", "enabled", "is not a field of " + typeName);
      if (!it->is_boolean()) Fail(cpath + "/enabled", "enabled", "expects true or false, got " + Describe(*it));
      behaviour->SetEnabled(it->get<bool>());
    }
    JsonFieldReader reader(cj, cpath, &ctx);
    c->Reflect(reader);
    reader.RejectUnknownKeys({"type", "enabled"});
    c->OnValidate();
  }
}

// "Frame/Icon:Image.color" → object path, component type, field.
void ApplyOverrides(const json& set, const std::string& path, GameObject* go, BuildContext& ctx) {
  if (!set.is_object()) Fail(path, "set", "expects an object, got " + Describe(set));
  for (auto it = set.begin(); it != set.end(); ++it) {
    const std::string& key = it.key();
    std::string kpath = path + "/" + key;
    size_t colon = key.find(':');
    std::string objectPath = colon == std::string::npos ? "" : key.substr(0, colon);
    std::string rest = colon == std::string::npos ? key : key.substr(colon + 1);
    size_t dot = rest.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == rest.size())
      Fail(kpath, key, "expects \"[path:]Component.field\"");
    std::string typeName = rest.substr(0, dot);
    std::string field = rest.substr(dot + 1);
    Transform* target = objectPath.empty() ? go->transform() : go->transform()->Find(objectPath);
    if (!target) Fail(kpath, key, "names no object '" + objectPath + "' in the prefab");
    Component* c = nullptr;
    if (typeName == "Transform") {
      c = target;
    } else {
      for (const auto& comp : target->gameObject()->components())
        if (typeName == comp->TypeName()) { c = comp.get(); break; }
    }
    if (!c) Fail(kpath, key, "names no " + typeName + " on '" + target->name() + "'");
    if (field == "enabled") {  // as in a component entry: a switch of behaviours, not a field
      auto* behaviour = c->As<Behaviour>();
      if (!behaviour) Fail(kpath, key, "enabled is not a field of " + typeName);
      if (!it->is_boolean()) Fail(kpath, key, "expects true or false, got " + Describe(*it));
      behaviour->SetEnabled(it->get<bool>());
      continue;
    }
    json wrapper = json::object({{field, *it}});
    JsonFieldReader reader(wrapper, kpath, &ctx, field.c_str());
    c->Reflect(reader);
    if (!reader.matched()) Fail(kpath, key, typeName + " has no field '" + field + "'");
    c->OnValidate();
  }
}

GameObject* BuildObject(const json& j, const std::string& path, Transform* parent, BuildContext& ctx);

void ReadChildren(const json& j, const std::string& path, GameObject* go, BuildContext& ctx) {
  if (!j.is_array()) Fail(path, "children", "expects a list, got " + Describe(j));
  for (size_t i = 0; i < j.size(); ++i) BuildObject(j[i], path + "/" + std::to_string(i), go->transform(), ctx);
}

GameObject* BuildObject(const json& j, const std::string& path, Transform* parent, BuildContext& ctx) {
  if (!j.is_object()) Fail(path, "object", "expects an object, got " + Describe(j));
  static const std::set<std::string> kKeys = {"name", "tag", "layer", "active", "transform",
                                              "components", "children", "prefab", "set"};
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!kKeys.count(it.key())) Fail(path + "/" + it.key(), it.key(), "is not a key of an object");

  World* world = World::Current();
  GameObject* go;
  if (auto it = j.find("prefab"); it != j.end()) {
    const std::string& prefabPath = RequireString(*it, path, "prefab");
    Prefab* prefab = Resources::Load<Prefab>(prefabPath);
    if (!prefab) Fail(path + "/prefab", "prefab", "refers to prefab '" + prefabPath + "', which is missing or broken");
    go = world->CloneDormant(*prefab->root());
  } else {
    if (j.find("set") != j.end()) Fail(path + "/set", "set", "is only allowed on a nested prefab");
    go = WorldInternal::CreateDormant(*world, "GameObject");
  }
  if (!ctx.top) ctx.top = go;
  if (parent) go->transform()->SetParent(parent, false);

  ReadObjectHeader(j, path, go);
  if (auto it = j.find("components"); it != j.end()) ReadComponents(*it, path + "/components", go, ctx);
  if (auto it = j.find("set"); it != j.end()) ApplyOverrides(*it, path + "/set", go, ctx);
  if (auto it = j.find("children"); it != j.end()) ReadChildren(*it, path + "/children", go, ctx);
  return go;
}

void ResolveRefs(BuildContext& ctx, GameObject* scope) {
  for (const PendingRef& r : ctx.refs) {
    bool self = r.target == ".";
    Transform* t = self ? (ctx.layoutScope ? nullptr : scope->transform()) : scope->transform()->Find(r.target);
    if (!t)
      Fail(r.path, r.fieldName, "refers to '" + r.target + "', which is not an object of this file");
    Object* target = r.ops->resolveOnObject(t->gameObject());
    if (!target)
      Fail(r.path, r.fieldName, "refers to '" + r.target + "', which has no " + r.ops->targetTypeName);
    r.ops->setHandle(r.field, target->handle());
  }
}

json Parse(std::string_view label, const std::string& text, bool* ok) {
  try {
    *ok = true;
    return ReadJson(text, {.comments = true});
  } catch (const JsonTextError& e) {
    Debug::LogError("[Assets] " + JsonErrorLine(label, e));
    *ok = false;
    return {};
  }
}

template <class F>
GameObject* BuildGuarded(std::string_view label, F&& build) {
  BuildContext ctx;
  try {
    GameObject* root = build(ctx);
    ResolveRefs(ctx, root);
    WorldInternal::MarkPrefabAsset(*World::Current(), root);
    return root;
  } catch (const LoadError& e) {
    if (ctx.top) World::Current()->DestroyImmediate(ctx.top->transform()->root()->gameObject());
    Debug::LogError("[Assets] " + FormatError(label, e));
    return nullptr;
  } catch (const std::exception& e) {  // a component's own check of its fields
    if (ctx.top) World::Current()->DestroyImmediate(ctx.top->transform()->root()->gameObject());
    Debug::LogError("[Assets] " + std::string(label) + ": " + e.what());
    return nullptr;
  }
}

}  // namespace

GameObject* BuildPrefabTree(std::string_view label, const std::string& text) {
  bool ok;
  json j = Parse(label, text, &ok);
  if (!ok) return nullptr;
  return BuildGuarded(label, [&](BuildContext& ctx) { return BuildObject(j, "", nullptr, ctx); });
}

GameObject* BuildLayoutTree(std::string_view label, const std::string& text) {
  bool ok;
  json j = Parse(label, text, &ok);
  if (!ok) return nullptr;
  return BuildGuarded(label, [&](BuildContext& ctx) {
    if (!j.is_object()) Fail("", "layout", "expects an object with \"objects\"");
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "objects") Fail("/" + it.key(), it.key(), "is not a key of a layout");
    auto objects = j.find("objects");
    if (objects == j.end() || !objects->is_array()) Fail("/objects", "objects", "expects a list of objects");
    GameObject* container = WorldInternal::CreateDormant(*World::Current(), std::string(label));
    ctx.top = container;
    ctx.layoutScope = true;
    for (size_t i = 0; i < objects->size(); ++i)
      BuildObject((*objects)[i], "/objects/" + std::to_string(i), container->transform(), ctx);
    return container;
  });
}

bool LoadRecordFromText(std::string_view label, const std::string& text, const std::function<void(FieldVisitor&)>& reflect) {
  bool ok;
  json j = Parse(label, text, &ok);
  if (!ok) return false;
  try {
    if (!j.is_object()) Fail("", "record", "expects a JSON object");
    JsonFieldReader reader(j, "", nullptr);
    reflect(reader);
    reader.RejectUnknownKeys({});
    return true;
  } catch (const LoadError& e) {
    Debug::LogError("[Assets] " + FormatError(label, e));
    return false;
  }
}

bool LoadRecordFromFile(const AssetSource& source, const std::function<void(FieldVisitor&)>& reflect) {
  auto text = source.ReadText();
  if (!text) {
    Debug::LogError("[Assets] " + source.label + ": cannot read the file");
    return false;
  }
  return LoadRecordFromText(source.label, *text, reflect);
}

int LayerFromName(std::string_view name) {
  for (const auto& [n, layer] : LayerTable())
    if (n == name) return layer;
  return -1;
}

std::string LayerName(int layer) {
  for (const auto& [n, l] : LayerTable())
    if (l == layer) return n;
  return "";
}

void SetLayerNames(const std::vector<std::pair<std::string, int>>& names) {
  for (const auto& [name, layer] : names) {
    if (layer < 0 || layer > 31) continue;
    auto& table = LayerTable();
    bool replaced = false;
    for (auto& entry : table)
      if (entry.first == name) { entry.second = layer; replaced = true; }
    if (!replaced) table.emplace_back(name, layer);
  }
}

}  // namespace sr
