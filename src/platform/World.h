// The world: owner of every object, the frame loop and the engine's services.
//
// Frame order (one call of Frame()):
//   input → (fixed steps: FixedUpdate, systems' fixed step — physics step and contacts)×n
//   → Update → tweens and delayed calls → LateUpdate → layout-load notifications → render
//   → deferred destruction.
// n follows scaled time in steps of Time::fixedDeltaTime(). A component whose Start is pending
// gets it before its first FixedUpdate or Update.
//
// One world is current at a time (World::Current()); the static facades (Time, Input, Random,
// Resources, Tweens, ...) and GameObject::Create work on it. Everything runs on the main thread.
#pragma once

#include "platform/GameObject.h"
#include "platform/Math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace sr {

class InputSystem;
class LayoutManager;
class PrefsStore;
class Prefab;
class ResourceCache;
class TimeState;
class TweenManager;
class RandomState;
struct AppState;

struct WorldConfig {
  bool headless = true;                 // no window and no audio device
  float fixedFrameDt = 1.0f / 60.0f;    // > 0: every frame advances exactly this (every clock)
  uint32_t seed = 1;                    // of Random
  std::vector<std::string> assetRoots;  // searched in order by Resources
  std::string dataDir;                  // save file, preferences, analytics logs ("" = none)
  int screenWidth = 540, screenHeight = 960;
};

// A subsystem hooked into the frame loop (physics, rendering, audio ...), called in the order of
// registration. The world deletes systems after every object is gone.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void BeginFrame() {}         // after input, before the fixed steps
  virtual void FixedStep(float) {}     // after the FixedUpdate callbacks of each fixed step
  virtual void LateStep() {}           // after the LateUpdate callbacks
  virtual void Render() {}
  virtual void EndFrame() {}           // after deferred destruction
};

class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* Current();
  const WorldConfig& config() const { return config_; }

  // Runs one frame of the loop.
  void Frame();

  // ---- Services ----
  InputSystem& input() { return *input_; }
  TimeState& time() { return *time_; }
  RandomState& random() { return *random_; }
  ResourceCache& resources() { return *resources_; }
  LayoutManager& layouts() { return *layouts_; }
  TweenManager& tweens() { return *tweens_; }
  PrefsStore& prefs() { return *prefs_; }
  AppState& app() { return *app_; }

  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto sys = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *sys;
    systems_.push_back({std::type_index(typeid(T)), std::move(sys)});
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    for (const auto& s : systems_)
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
    return nullptr;
  }

  // ---- State kept per world ----
  // This world's instance of T: the class-wide state of a module (the enabled cameras, a
  // service's pending events, a run's coins) that must not leak from one world into the next
  // (every test builds a fresh world; a new run of the app starts from nothing). Made
  // value-initialised on first use, destroyed with the world after its objects and systems.
  // Main thread only.
  template <class T>
  T& Local();

  // ---- Objects ----
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // Deferred: frees the object (or component) at the end of the frame, after OnDisable/OnDestroy.
  void Destroy(GameObject* object, float delaySeconds = 0);
  void Destroy(Component* component);
  // Frees at once (tools, loaders, tests); the callbacks still run for live components.
  void DestroyImmediate(GameObject* object);
  // Frees everything destroyed so far (normally at the end of the frame).
  void FlushDestroyed();

  // Deep copy; references inside the original point to the copy's parts, others are kept.
  GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays);
  // Dormant copies (no layout, no callbacks) of several trees sharing one reference map, so that
  // references between them are remapped too. The loader builds nested prefabs with this.
  std::vector<GameObject*> CloneTrees(const std::vector<const GameObject*>& originals);
  GameObject* CloneDormant(const GameObject& original);

  // Every object of a loaded layout (not prefab assets), in hierarchy order.
  template <class F>
  void ForEachLoadedObject(bool includeInactive, F&& visit) const;

  // Objects and components the world holds (for tests and the asset check).
  size_t objectCount() const { return objects_.size(); }

  // True while the world shuts down (objects are being freed).
  bool isQuitting() const { return quitting_; }

  // Runs a callback of `component`, catching and logging what escapes it.
  template <class F>
  static void Invoke(Component* component, const char* callback, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      LogCallbackError(component, callback, e.what());
    } catch (...) {
      LogCallbackError(component, callback, "unknown exception");
    }
  }
  static void LogCallbackError(Component* component, const char* callback, const char* what);

 private:
  // The engine layer's own hooks, reached through WorldInternal (platform/WorldInternal.h).
  friend class WorldInternal;
  GameObject* CreateDormant(std::string name);
  void MarkPrefabAsset(GameObject* root);
  void RefreshActivation(GameObject* object);
  void OnComponentAdded(Component* c);
  void SetComponentEnabled(Component* c, bool enabled);
  void SetRootLayout(GameObject* root, Layout* layout);
  GameObject* PlacePrefabAsset(GameObject* root, Transform* parent, bool worldPositionStays);
  struct Placement {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  // Puts a dormant tree where Instantiate puts a copy (`from`: the original's world placement).
  void Place(GameObject* tree, const Placement& from, Transform* parent, bool worldPositionStays);

  struct LocalSlot {
    virtual ~LocalSlot() = default;
  };
  template <class T>
  struct LocalValue final : LocalSlot {
    T value{};
  };
  // Every type kept per world has one slot index, the same in every world.
  static size_t NewLocalSlot();

  struct SystemEntry {
    std::type_index type;
    std::unique_ptr<WorldSystem> system;
  };
  struct CallbackList {
    std::vector<Component*> items;
    size_t holes = 0;
    size_t firstHole = 0;  // meaningful while holes > 0
  };
  struct TimedDestroy {
    Ref<GameObject> object;
    double dueTime;
  };

  void RunStarts();
  void RunCallbacks(CallbackList& list, uint32_t bit, void (Component::*fn)(), const char* name);
  void Register(Component* c);
  void Unregister(Component* c);
  static void Compact(CallbackList& list, int32_t Component::*slot);
  static void PrefetchAhead(const CallbackList& list, size_t index);
  void Reconcile(GameObject* go);
  void ReconcileComponent(Component* c, bool objectActive);
  void FreeObject(GameObject* go);
  void FreeComponent(Component* c);
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void ProcessTimedDestroys();
  GameObject* CloneStructure(const GameObject& src, std::vector<std::pair<Object*, Object*>>& map);

  WorldConfig config_;
  World* previous_ = nullptr;
  bool quitting_ = false;

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<TimedDestroy> timedDestroys_;
  std::vector<Ref<Component>> startQueue_;
  CallbackList update_, fixedUpdate_, lateUpdate_;

  std::unique_ptr<TimeState> time_;
  std::unique_ptr<InputSystem> input_;
  std::unique_ptr<RandomState> random_;
  std::unique_ptr<ResourceCache> resources_;
  std::unique_ptr<LayoutManager> layouts_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<AppState> app_;
  std::vector<SystemEntry> systems_;
  std::vector<std::unique_ptr<LocalSlot>> locals_;  // by slot index; null until first use
};

template <class T>
T& World::Local() {
  static const size_t slot = NewLocalSlot();
  if (slot >= locals_.size()) locals_.resize(slot + 1);
  std::unique_ptr<LocalSlot>& held = locals_[slot];
  if (!held) held = std::make_unique<LocalValue<T>>();
  return static_cast<LocalValue<T>*>(held.get())->value;
}

// ---- Game-facing helpers on the current world ----
void Destroy(GameObject* object, float delaySeconds = 0);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
// Copies the component's object and returns the matching component of the copy.
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr, bool worldPositionStays = false) {
  static_assert(std::is_base_of_v<Component, T>);
  GameObject* copy = Instantiate(*component.gameObject(), parent, worldPositionStays);
  if (!copy) return nullptr;
  // The copy keeps the component order, so the same index holds the copied component.
  const auto& src = component.gameObject()->components();
  for (size_t i = 0; i < src.size(); ++i)
    if (src[i].get() == &component) return static_cast<T*>(copy->components()[i].get());
  return copy->GetComponent<T>();
}
// Keeps a root object (and its subtree) alive when its layout is unloaded.
void DontDestroyOnLoad(GameObject* object);

// The first or every object of type T in the loaded layouts, in hierarchy order.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

}  // namespace sr

#include "platform/Layouts.h"

namespace sr {

template <class F>
void World::ForEachLoadedObject(bool includeInactive, F&& visit) const {
  for (Layout* layout : layouts_->loadedLayouts())
    for (GameObject* root : layout->rootObjects())
      root->VisitSubtree(includeInactive, [&](const GameObject& go) {
        visit(const_cast<GameObject&>(go));
        return true;
      });
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  for (Layout* layout : World::Current()->layouts().loadedLayouts()) {
    for (GameObject* root : layout->rootObjects()) {
      if ((found = root->GetComponentInChildren<T>(includeInactive))) return found;
    }
  }
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  World::Current()->ForEachLoadedObject(includeInactive, [&](GameObject& go) {
    for (const auto& c : go.components())
      if (auto* t = c->template As<T>()) out.push_back(t);
  });
  return out;
}

}  // namespace sr
