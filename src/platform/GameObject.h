// GameObject: a named node of the scene tree with a tag, a layer, an active flag, a Transform and
// components. The world owns every GameObject; game code keeps Ref<GameObject> or Ref<T>.
#pragma once

#include "platform/Component.h"
#include "platform/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace sr {

class Layout;
class RectTransform;
class World;

// Kept on a cache-line boundary with its transform on the next line (see Transform's fields).
class alignas(64) GameObject final : public Object {
 public:
  // Creates an active object in the current world, as a child of `parent` (local placement zero)
  // or as a root of the active layout.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override;
  GameObject* AsGameObject() override { return this; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);  // 0..31
  // Moves on whenever some object's layer changes (the physics re-reads layers only then).
  static uint64_t layerChanges();
  // Moves on whenever some object's list of components changes (a component added or removed):
  // while it stands still, what was read of any list still holds.
  static uint64_t componentChanges() { return componentChanges_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  World* world() const { return world_; }
  // The loaded layout this object belongs to (that of its root).
  Layout* layout() const;
  // True for the dormant objects of a prefab asset: never active, never called back.
  bool isPrefabAsset() const;
  // True once Destroy has been called on it or on one of its parents.
  bool isDestroying() const;

  // ---- Components ----
  template <class T> T* AddComponent() { return static_cast<T*>(AddComponent(ComponentTypeOf<T>())); }
  Component* AddComponent(const ComponentType& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Asks the memory for what a walk of the components reads, in three steps a few objects apart
  // (each step reads what the one before brought in): loops over thousands of scattered objects
  // then wait once instead of three times per object. Hints only; nothing is changed.
  void PrefetchComponentList() const { __builtin_prefetch(&components_); }
  void PrefetchComponentArray() const { __builtin_prefetch(components_.data()); }
  void PrefetchComponents() const {
    for (const auto& c : components_) __builtin_prefetch(c.get());
  }

  template <class T>
  T* GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
      return const_cast<Transform*>(&transform_);
    } else if constexpr (std::is_same_v<T, RectTransform>) {
      return transform_.rectTransform();
    } else {
      for (const auto& c : components_)
        if (c->template Is<T>()) return static_cast<T*>(c.get());
      return nullptr;
    }
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (c->template Is<T>()) out.push_back(static_cast<T*>(c.get()));
    return out;
  }
  // Depth-first, this object first; inactive objects are skipped unless `includeInactive`.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSubtree(includeInactive, [&](const GameObject& go) {
      found = go.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitSubtree(includeInactive, [&](const GameObject& go) {
      for (const auto& c : go.components_)
        if (c->template Is<T>()) out.push_back(static_cast<T*>(c.get()));
      return true;
    });
    return out;
  }
  // This object, then its parents; inactive ones are skipped unless `includeInactive`.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      const GameObject* go = t->gameObject();
      if (!includeInactive && !go->activeInHierarchy()) continue;
      if (T* c = go->GetComponent<T>()) return c;
    }
    return nullptr;
  }

  // Pre-order walk; `visit` returns false to stop.
  template <class F>
  bool VisitSubtree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(*this)) return false;
    for (Transform* child : transform_.children())
      if (!child->gameObject()->VisitSubtree(includeInactive, visit)) return false;
    return true;
  }

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  friend class LayoutManager;
  GameObject(World* world, std::string name);
  static void NoteComponentsChanged() { ++componentChanges_; }
  static inline uint64_t componentChanges_ = 0;

  // What every frame reads of thousands of objects (flags, components, placement) first, the
  // names last. The fields before the transform fill the first cache line exactly.
  World* world_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool prefabAsset_ = false;  // set on the root of a prefab asset
  std::vector<std::unique_ptr<Component>> components_;
  Layout* layout_ = nullptr;  // set on roots only
  Transform transform_;
  size_t worldIndex_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
};

// ---- Component helpers that need GameObject ----
inline Transform* Component::transform() const { return gameObject_->transform(); }
inline const std::string& Component::name() const { return gameObject_->name(); }
inline const std::string& Component::tag() const { return gameObject_->tag(); }
inline bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }
template <class T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return gameObject_->GetComponentInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const { return gameObject_->GetComponentsInChildren<T>(inc); }
template <class T> T* Component::GetComponentInParent(bool inc) const { return gameObject_->GetComponentInParent<T>(inc); }

// ---- Reflection of object references ----
// JSON: an object path relative to the template root ("Frame/Icon", "." for the root); for a
// component type, the component of that type on the named object.
template <class T>
struct FieldTraits<Ref<T>> {
  static const TypeOps& Ops() {
    static const TypeOps ops = [] {
      TypeOps o{FieldKind::Ref, "ref", &AssignAs<Ref<T>>};
      o.acceptsObject = [](Object* obj) {
        if constexpr (std::is_same_v<T, GameObject>) {
          return obj && obj->AsGameObject();
        } else {
          Component* c = obj ? obj->AsComponent() : nullptr;
          return c && c->template Is<T>();
        }
      };
      o.resolveOnObject = [](GameObject* go) -> Object* {
        if constexpr (std::is_same_v<T, GameObject>) return go;
        else return go->GetComponent<T>();
      };
      o.getHandle = [](const void* r) { return static_cast<const Ref<T>*>(r)->handle(); };
      o.setHandle = [](void* r, ObjectHandle h) { static_cast<Ref<T>*>(r)->SetHandle(h); };
      if constexpr (std::is_same_v<T, GameObject>) o.targetTypeName = "GameObject";
      else if constexpr (requires { T::kTypeName; }) o.targetTypeName = T::kTypeName;
      else o.targetTypeName = typeid(T).name();
      return o;
    }();
    return ops;
  }
};

}  // namespace sr
