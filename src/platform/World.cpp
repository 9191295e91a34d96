#include "platform/World.h"

#include "platform/App.h"
#include "platform/Assets.h"
#include "platform/Debug.h"
#include "platform/Input.h"
#include "platform/JsonLoader.h"
#include "platform/JsonText.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/RectTransform.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/WorldInternal.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cassert>
#include <cstring>

namespace sr {
namespace {

World* g_current = nullptr;

// Reads every authored field of a component from the same offset of another component of the
// same dynamic type. Both objects have the same layout, so a field's offset from the component
// base identifies it in either; whole lists and records are assigned at once.
class CopyVisitor final : public FieldVisitor {
 public:
  CopyVisitor(const Component& src, Component& dst, size_t size)
      : src_(reinterpret_cast<const char*>(&src)), dst_(reinterpret_cast<char*>(&dst)), size_(size) {}
  void Visit(const FieldInfo& f) override {
    ptrdiff_t offset = static_cast<char*>(f.ptr) - dst_;
    assert(offset >= 0 && static_cast<size_t>(offset) < size_ && "reflected field outside its component");
    f.ops->assign(f.ptr, src_ + offset);
  }

 private:
  const char* src_;
  char* dst_;
  size_t size_;
};

// Original → copy for one cloning, in one flat table (open addressing): a level's copy pairs
// ten thousand objects, and a node for each in a hash map was a third of the clone's time.
class CopyMap {
 public:
  explicit CopyMap(const std::vector<std::pair<Object*, Object*>>& pairs) {
    while ((size_t{1} << bits_) < pairs.size() * 2) ++bits_;
    slots_.resize(size_t{1} << bits_);
    for (const auto& [from, to] : pairs) {
      size_t i = Slot(from);
      while (slots_[i].first && slots_[i].first != from) i = (i + 1) & (slots_.size() - 1);
      if (!slots_[i].first) slots_[i] = {from, to};
    }
  }

  Object* Find(const Object* original) const {
    for (size_t i = Slot(original);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i].first == original) return slots_[i].second;
      if (!slots_[i].first) return nullptr;
    }
  }

 private:
  size_t Slot(const Object* o) const {
    uint64_t v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(o)) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(v >> (64 - bits_));
  }
  int bits_ = 4;
  std::vector<std::pair<const Object*, Object*>> slots_;
};

// Points references that named parts of the original at the matching parts of the copy.
class RemapVisitor final : public FieldVisitor {
 public:
  explicit RemapVisitor(const CopyMap& copies) : copies_(copies) {}
  void Visit(const FieldInfo& f) override { Remap(f.ptr, *f.ops); }

 private:
  void Remap(void* ptr, const TypeOps& ops) {
    switch (ops.kind) {
      case FieldKind::Ref: {
        Object* target = Object::FromHandle(ops.getHandle(ptr));
        if (!target) return;
        if (Object* copy = copies_.Find(target)) ops.setHandle(ptr, copy->handle());
        return;
      }
      case FieldKind::List: {
        FieldKind ek = ops.element->kind;
        if (ek != FieldKind::Ref && ek != FieldKind::List && ek != FieldKind::Record) return;
        size_t n = ops.listSize(ptr);
        for (size_t i = 0; i < n; ++i) Remap(ops.listElement(ptr, i), *ops.element);
        return;
      }
      case FieldKind::Record:
        ops.reflectRecord(ptr, *this);
        return;
      default:
        return;
    }
  }
  const CopyMap& copies_;
};

std::string ObjectPath(const GameObject* go) {
  std::string path = go->name();
  for (const Transform* t = go->transform()->parent(); t; t = t->parent()) path = t->name() + "/" + path;
  return path;
}

void LoadLayerNames(ResourceCache& cache) {
  static const char* kExt[] = {".json"};
  auto source = cache.Locate("Physics", kExt);
  if (!source) return;
  auto text = source->ReadText();
  if (!text) return;
  nlohmann::json json;
  try {
    json = ReadJson(*text, {.comments = true});
  } catch (const JsonTextError&) {
    return;  // the physics settings report it when they read the same file
  }
  if (!json.is_object() || !json.contains("layers") || !json["layers"].is_object()) return;
  std::vector<std::pair<std::string, int>> names;
  for (auto& [name, value] : json["layers"].items())
    if (value.is_number_integer()) names.emplace_back(name, value.get<int>());
  SetLayerNames(names);
}

}  // namespace

// ---- Construction ----------------------------------------------------------------------------

World::World(WorldConfig config) : config_(std::move(config)) {
  Debug::ForgetFirstError();  // a new world is a new run: its failures have their own causes
  previous_ = g_current;
  g_current = this;
  time_ = std::make_unique<TimeState>(config_.fixedFrameDt);
  input_ = std::make_unique<InputSystem>();
  input_->SetScreenSize(config_.screenWidth, config_.screenHeight);
  random_ = std::make_unique<RandomState>(config_.seed);
  resources_ = std::make_unique<ResourceCache>(config_.assetRoots);
  layouts_ = std::make_unique<LayoutManager>(*this);
  tweens_ = std::make_unique<TweenManager>();
  prefs_ = std::make_unique<PrefsStore>(config_.dataDir);
  app_ = std::make_unique<AppState>();
  app_->dataDir = config_.dataDir;
  app_->headless = config_.headless;
  LoadLayerNames(*resources_);
}

World::~World() {
  g_current = this;
  quitting_ = true;
  for (auto& listener : app_->quitListeners) {
    try {
      listener();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("[Engine] quit listener failed: ") + e.what());
    }
  }
  tweens_->Clear();
  // Live objects first (their OnDisable/OnDestroy may still use assets and systems), then the
  // assets with their dormant prefab trees, then whatever remains, then the systems.
  std::vector<Ref<GameObject>> roots;
  for (Layout* layout : layouts_->loadedLayouts())
    for (GameObject* root : layout->rootObjects()) roots.emplace_back(root);
  for (auto& r : roots)
    if (GameObject* go = r.get()) DestroyNow(go);
  resources_.reset();
  while (!objects_.empty()) {
    GameObject* go = objects_.back().get();
    while (go->transform()->parent()) go = go->transform()->parent()->gameObject();
    DestroyNow(go);
  }
  prefs_->Save();
  systems_.clear();
  // The per-world state last, one at a time from the back: a value's destructor may still read
  // another (or make one again, which the loop then frees).
  while (!locals_.empty()) {
    std::unique_ptr<LocalSlot> last = std::move(locals_.back());
    locals_.pop_back();
  }
  layouts_.reset();
  g_current = previous_;
}

World* World::Current() { return g_current; }

size_t World::NewLocalSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

// ---- Frame loop --------------------------------------------------------------------------------

void World::Frame() {
  g_current = this;
  time_->BeginFrame();
  input_->BeginFrame();
  // Systems by index: a system's step may run game code (contact callbacks) that creates
  // another system on first use.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->BeginFrame();

  while (time_->BeginFixedStep()) {
    RunStarts();
    RunCallbacks(fixedUpdate_, kCallbackFixedUpdate, &Component::FixedUpdate, "FixedUpdate");
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->FixedStep(time_->fixedDeltaTime());
    time_->EndFixedStep();
  }

  RunStarts();
  RunCallbacks(update_, kCallbackUpdate, &Component::Update, "Update");
  tweens_->Update(time_->deltaTime(), time_->unscaledDeltaTime());
  RunCallbacks(lateUpdate_, kCallbackLateUpdate, &Component::LateUpdate, "LateUpdate");
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->LateStep();
  layouts_->ProcessLoads();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->Render();

  ProcessTimedDestroys();
  layouts_->ProcessUnloads();
  FlushDestroyed();
  if (prefs_->dirty()) prefs_->Save();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].system->EndFrame();
}

void World::RunStarts() {
  // Starts may make more components live; those start in the same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    c->startQueued_ = false;
    if (!c->live_ || c->started_) continue;  // re-queued when it becomes live again
    c->started_ = true;
    if (c->callbacks() & kCallbackStart) Invoke(c, "Start", [c] { c->Start(); });
  }
  startQueue_.clear();
}

void World::RunCallbacks(CallbackList& list, uint32_t, void (Component::*fn)(), const char* name) {
  // Components made live during the pass are appended and only run once started.
  for (size_t i = 0; i < list.items.size(); ++i) {
    PrefetchAhead(list, i);
    Component* c = list.items[i];
    if (!c || !c->started_ || c->destroying_) continue;
    Invoke(c, name, [c, fn] { (c->*fn)(); });
  }
  if (&list == &update_) Compact(update_, &Component::updateSlot_);
  else if (&list == &fixedUpdate_) Compact(fixedUpdate_, &Component::fixedSlot_);
  else Compact(lateUpdate_, &Component::lateSlot_);
}

void World::PrefetchAhead(const CallbackList& list, size_t i) {
  // The thousands of bullets' components called every frame lie scattered in memory, and most of
  // them read or move their placement, which reads their parent's and marks their children's: a
  // component is asked for some turns ahead, once it has come its object's placement, then its
  // parent's and its list of children, then the children's. An entry still in the list names a
  // live component (leaving the list is the first thing a component does on its way out).
  // The component's own fields come with its placement.
  constexpr size_t kComponentAhead = 12, kPlacementAhead = 8, kRelativesAhead = 4, kChildrenAhead = 2;
  size_t n = list.items.size();
  auto component = [&](size_t ahead) -> const Component* { return i + ahead < n ? list.items[i + ahead] : nullptr; };
  if (const Component* c = component(kComponentAhead)) c->Prefetch();
  if (const Component* c = component(kPlacementAhead)) {
    c->PrefetchFields();
    c->gameObject()->transform()->PrefetchPlacement();
  }
  if (const Component* c = component(kRelativesAhead)) c->gameObject()->transform()->PrefetchRelatives();
  if (const Component* c = component(kChildrenAhead)) c->gameObject()->transform()->PrefetchChildren();
}

void World::Compact(CallbackList& list, int32_t Component::*slot) {
  // Closing the holes rewrites the slot of every component after the first one: with pools
  // handing out and taking back hundreds of bullets a frame, doing it every frame would touch
  // thousands of scattered components for nothing. The passes skip holes, so the list waits
  // until a quarter of it is holes; the order of the live entries is the same either way.
  if (list.holes == 0 || list.holes * 4 < list.items.size()) return;
  size_t out = list.firstHole;
  for (size_t i = out; i < list.items.size(); ++i) {
    Component* c = list.items[i];
    if (!c) continue;
    c->*slot = static_cast<int32_t>(out);
    list.items[out++] = c;
  }
  list.items.resize(out);
  list.holes = 0;
  list.firstHole = out;
}

void World::Register(Component* c) {
  uint32_t mask = c->callbacks();
  auto add = [c](CallbackList& list, int32_t Component::*slot) {
    c->*slot = static_cast<int32_t>(list.items.size());
    list.items.push_back(c);
  };
  if (mask & kCallbackUpdate) add(update_, &Component::updateSlot_);
  if (mask & kCallbackFixedUpdate) add(fixedUpdate_, &Component::fixedSlot_);
  if (mask & kCallbackLateUpdate) add(lateUpdate_, &Component::lateSlot_);
}

void World::Unregister(Component* c) {
  auto remove = [c](CallbackList& list, int32_t Component::*slot) {
    if (c->*slot < 0) return;
    auto at = static_cast<size_t>(c->*slot);
    list.items[at] = nullptr;
    if (list.holes++ == 0 || at < list.firstHole) list.firstHole = at;
    c->*slot = -1;
  };
  remove(update_, &Component::updateSlot_);
  remove(fixedUpdate_, &Component::fixedSlot_);
  remove(lateUpdate_, &Component::lateSlot_);
}

void World::LogCallbackError(Component* component, const char* callback, const char* what) {
  std::string where = component && component->gameObject() ? ObjectPath(component->gameObject()) : "?";
  Debug::LogError(std::string("[Engine] exception in ") + (component ? component->TypeName() : "?") + "." +
                  callback + " on '" + where + "': " + what);
}

// ---- Activation ----------------------------------------------------------------------------------

void World::RefreshActivation(GameObject* go) {
  // Pass 1: the active flags of the whole subtree; pass 2: the callbacks, each decided on the
  // flags as they are at that moment (a callback may change them again).
  Transform* parent = go->transform()->parent();
  bool parentActive = parent ? parent->gameObject()->activeInHierarchy_ : (go->layout_ != nullptr && !go->prefabAsset_);
  struct Flags {
    static void Set(GameObject* g, bool parentActive) {
      bool active = g->activeSelf_ && parentActive && !g->prefabAsset_;
      if (active != g->activeInHierarchy_ && g->transform_.rectTransform_) g->transform_.MarkInterfaceChanged();
      g->activeInHierarchy_ = active;
      for (Transform* c : g->transform()->children()) Set(c->gameObject(), g->activeInHierarchy_);
    }
  };
  Flags::Set(go, parentActive);
  Reconcile(go);
}

void World::Reconcile(GameObject* go) {
  // The callbacks may free objects, this one and its children among them. Pools switch hundreds
  // of copies on and off a frame, so an object is looked up by its handle (a read of the table of
  // all objects) only once something has been freed since it was known alive, and the list of
  // children is kept without allocating for the usual few.
  const ObjectHandle self = go->handle();
  uint64_t frees = Object::frees();
  auto gone = [&frees](ObjectHandle h) { return Object::frees() != frees && !Object::FromHandle(h); };
  for (size_t i = 0; i < go->components_.size(); ++i) {
    ReconcileComponent(go->components_[i].get(), go->activeInHierarchy_);
    if (gone(self)) return;
  }
  struct Child {
    GameObject* object;
    ObjectHandle handle;
  };
  constexpr size_t kKept = 8;
  const std::vector<Transform*>& list = go->transform_.children_;
  const size_t count = list.size();
  Child kept[kKept];
  std::vector<Child> more(count > kKept ? count : 0);
  Child* children = count > kKept ? more.data() : kept;
  for (size_t i = 0; i < count; ++i) children[i] = {list[i]->gameObject(), list[i]->gameObject()->handle()};
  frees = Object::frees();
  for (size_t i = 0; i < count; ++i) {
    GameObject* c = children[i].object;
    if (gone(children[i].handle)) continue;
    if (c->transform_.parent_ == &go->transform_) Reconcile(c);
  }
}

void World::ReconcileComponent(Component* c, bool objectActive) {
  if (objectActive && !c->awoken_ && !c->destroying_) {
    c->awoken_ = true;
    Invoke(c, "Awake", [c] { c->Awake(); });
  }
  GameObject* go = c->gameObject_;
  bool desired = go->activeInHierarchy_ && c->enabled_ && !c->destroying_ && c->awoken_;
  if (desired && !c->live_) {
    c->live_ = true;
    Register(c);
    if (!c->started_ && !c->startQueued_) {
      c->startQueued_ = true;
      startQueue_.emplace_back(c);
    }
    Invoke(c, "OnEnable", [c] { c->OnEnable(); });
  } else if (!desired && c->live_) {
    c->live_ = false;
    Unregister(c);
    Invoke(c, "OnDisable", [c] { c->OnDisable(); });
  }
}

void World::OnComponentAdded(Component* c) {
  if (c->gameObject_->activeInHierarchy_) ReconcileComponent(c, true);
}

void World::SetComponentEnabled(Component* c, bool enabled) {
  c->enabled_ = enabled;
  ReconcileComponent(c, c->gameObject_->activeInHierarchy_);
}

void World::SetRootLayout(GameObject* root, Layout* layout) {
  if (root->layout_) layouts_->DetachRoot(root);
  if (layout) layouts_->AttachRoot(root, layout);
}

// ---- Creation ------------------------------------------------------------------------------------

GameObject* World::CreateDormant(std::string name) {
  auto go = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
  GameObject* raw = go.get();
  raw->worldIndex_ = objects_.size();
  objects_.push_back(std::move(go));
  return raw;
}

void World::MarkPrefabAsset(GameObject* root) {
  root->prefabAsset_ = true;
  RefreshActivation(root);
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
  GameObject* go = CreateDormant(std::move(name));
  if (parent) {
    go->transform_.parent_ = parent;
    parent->children_.push_back(&go->transform_);
  } else {
    layouts_->AttachRoot(go, layouts_->active());
  }
  RefreshActivation(go);
  return go;
}

// ---- Copies --------------------------------------------------------------------------------------

GameObject* World::CloneStructure(const GameObject& src, std::vector<std::pair<Object*, Object*>>& pairs) {
  GameObject* dst = CreateDormant(src.name_);
  dst->tag_ = src.tag_;
  dst->layer_ = src.layer_;
  dst->activeSelf_ = src.activeSelf_;
  dst->transform_.localPosition_ = src.transform_.localPosition_;
  dst->transform_.localRotation_ = src.transform_.localRotation_;
  dst->transform_.localScale_ = src.transform_.localScale_;
  dst->transform_.layoutBelow_ = src.transform_.layoutBelow_;
  pairs.emplace_back(const_cast<GameObject*>(&src), dst);
  pairs.emplace_back(const_cast<Transform*>(&src.transform_), &dst->transform_);
  dst->components_.reserve(src.components_.size());
  for (const auto& c : src.components_) {
    std::unique_ptr<Component> copy(c->Type().create());
    copy->gameObject_ = dst;
    copy->enabled_ = c->enabled_;
    if (!dst->transform_.rectTransform_ && copy->Is<RectTransform>()) dst->transform_.rectTransform_ = static_cast<RectTransform*>(copy.get());
    pairs.emplace_back(c.get(), copy.get());
    dst->components_.push_back(std::move(copy));
  }
  dst->transform_.children_.reserve(src.transform_.children_.size());
  for (const Transform* child : src.transform_.children_) {
    GameObject* cc = CloneStructure(*child->gameObject(), pairs);
    cc->transform_.parent_ = &dst->transform_;
    dst->transform_.children_.push_back(&cc->transform_);
  }
  return dst;
}

std::vector<GameObject*> World::CloneTrees(const std::vector<const GameObject*>& originals) {
  std::vector<std::pair<Object*, Object*>> pairs;
  std::vector<GameObject*> copies;
  for (const GameObject* o : originals) copies.push_back(CloneStructure(*o, pairs));

  CopyMap copyOf(pairs);
  RemapVisitor remap(copyOf);
  for (auto& [from, to] : pairs) {
    Component* src = from->AsComponent();
    if (!src || src->Is<Transform>()) continue;
    auto* dst = static_cast<Component*>(to);
    CopyVisitor copy(*src, *dst, src->Type().size);
    dst->Reflect(copy);
    dst->Reflect(remap);
    dst->OnValidate();
  }
  return copies;
}

GameObject* World::CloneDormant(const GameObject& original) { return CloneTrees({&original}).front(); }

GameObject* World::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  const Transform& ot = original.transform_;
  Placement from{ot.position(), ot.rotation(), ot.lossyScale()};
  GameObject* copy = CloneDormant(original);
  Place(copy, from, parent, worldPositionStays);
  return copy;
}

GameObject* World::PlacePrefabAsset(GameObject* root, Transform* parent, bool worldPositionStays) {
  const Transform& t = root->transform_;
  Placement from{t.position(), t.rotation(), t.lossyScale()};
  root->prefabAsset_ = false;
  Place(root, from, parent, worldPositionStays);
  return root;
}

void World::Place(GameObject* tree, const Placement& from, Transform* parent, bool worldPositionStays) {
  const Vec3& worldPos = from.position;
  const Quat& worldRot = from.rotation;
  const Vec3& worldScale = from.scale;
  Transform& ct = tree->transform_;
  if (parent) {
    ct.parent_ = parent;
    parent->children_.push_back(&ct);
    if (ct.layoutBelow_) parent->NoteLayoutPart();
    ct.dirty_ = false;
    ct.MarkDirty();
    if (worldPositionStays) {
      ct.SetPosition(worldPos);
      ct.SetRotation(worldRot);
      Vec3 ps = parent->lossyScale();
      ct.SetLocalScale(Vec3(ps.x ? worldScale.x / ps.x : 0, ps.y ? worldScale.y / ps.y : 0, ps.z ? worldScale.z / ps.z : 0));
    }
  } else {
    layouts_->AttachRoot(tree, layouts_->active());
    ct.localPosition_ = worldPos;
    ct.localRotation_ = worldRot;
    ct.localRotationStale_ = true;
    ct.dirty_ = false;
    ct.MarkDirty();
  }
  RefreshActivation(tree);
}

// ---- Destruction ---------------------------------------------------------------------------------

void World::Destroy(GameObject* go, float delaySeconds) {
  if (!go) return;
  if (delaySeconds > 0) {
    timedDestroys_.push_back({Ref<GameObject>(go), time_->time() + delaySeconds});
    return;
  }
  if (go->destroying_) return;
  struct Mark {
    static void Set(GameObject* g) {
      g->destroying_ = true;
      for (auto& c : g->components_) c->destroying_ = true;
      for (Transform* t : g->transform()->children()) Set(t->gameObject());
    }
  };
  Mark::Set(go);
  destroyQueue_.emplace_back(go);
}

void World::Destroy(Component* c) {
  if (!c || c->destroying_) return;
  if (c->Is<Transform>()) {
    Debug::LogError("[Engine] a Transform cannot be destroyed; destroy its GameObject instead ('" + c->name() + "')");
    return;
  }
  c->destroying_ = true;
  componentDestroyQueue_.emplace_back(c);
}

void World::DestroyImmediate(GameObject* go) {
  if (!go) return;
  Destroy(go);
  DestroyNow(go);
}

void World::ProcessTimedDestroys() {
  if (timedDestroys_.empty()) return;
  double now = time_->time();
  std::vector<TimedDestroy> keep;
  for (auto& t : timedDestroys_) {
    if (!t.object) continue;
    if (t.dueTime <= now) Destroy(t.object.get());
    else keep.push_back(t);
  }
  timedDestroys_ = std::move(keep);
}

void World::FlushDestroyed() {
  // A destruction callback may destroy more; bounded so that a callback that keeps destroying
  // what it creates cannot hang the frame.
  for (int round = 0; round < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++round) {
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& c : comps)
      if (Component* raw = c.get()) DestroyComponentNow(raw);
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& o : objs)
      if (GameObject* raw = o.get()) DestroyNow(raw);
  }
}

void World::DestroyNow(GameObject* go) {
  if (!go->destroying_) Destroy(go);
  std::vector<GameObject*> subtree;
  go->VisitSubtree(true, [&](const GameObject& g) {
    subtree.push_back(const_cast<GameObject*>(&g));
    return true;
  });
  for (GameObject* g : subtree) {
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* raw = g->components_[i].get();
      if (!raw->live_) continue;
      raw->live_ = false;
      Unregister(raw);
      Invoke(raw, "OnDisable", [raw] { raw->OnDisable(); });
    }
  }
  for (GameObject* g : subtree) {
    if (g->activeInHierarchy_ && g->transform_.rectTransform_) g->transform_.MarkInterfaceChanged();
    g->activeInHierarchy_ = false;
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* raw = g->components_[i].get();
      if (raw->awoken_) Invoke(raw, "OnDestroy", [raw] { raw->OnDestroy(); });
    }
  }
  // Callbacks may have attached new children to a dying object; they go with it.
  subtree.clear();
  go->VisitSubtree(true, [&](const GameObject& g) {
    subtree.push_back(const_cast<GameObject*>(&g));
    return true;
  });
  go->transform_.DetachFromParent();
  if (go->layout_) layouts_->DetachRoot(go);
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) FreeObject(*it);
}

void World::DestroyComponentNow(Component* c) {
  if (c->live_) {
    c->live_ = false;
    Unregister(c);
    Invoke(c, "OnDisable", [c] { c->OnDisable(); });
  }
  if (c->awoken_) Invoke(c, "OnDestroy", [c] { c->OnDestroy(); });
  GameObject* go = c->gameObject_;
  if (go->transform_.rectTransform_) go->transform_.MarkInterfaceChanged();
  bool wasRect = static_cast<Component*>(go->transform_.rectTransform_) == c;
  auto& list = go->components_;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == c) {
      Unregister(c);
      list.erase(it);
      GameObject::NoteComponentsChanged();
      break;
    }
  }
  if (wasRect) {  // another one takes its place, if any
    go->transform_.rectTransform_ = nullptr;
    for (const auto& other : list)
      if (other->Is<RectTransform>()) {
        go->transform_.SetRectTransform(static_cast<RectTransform*>(other.get()));
        break;
      }
  }
}

void World::FreeObject(GameObject* go) {
  for (auto& c : go->components_) {
    if (c->live_) Unregister(c.get());  // a callback revived it; never leave it in a list
  }
  go->transform_.children_.clear();
  size_t index = go->worldIndex_;
  assert(objects_[index].get() == go);
  if (index + 1 != objects_.size()) {
    std::swap(objects_[index], objects_.back());
    objects_[index]->worldIndex_ = index;
  }
  objects_.pop_back();
}

// ---- Game-facing helpers -------------------------------------------------------------------------

void Destroy(GameObject* object, float delaySeconds) { World::Current()->Destroy(object, delaySeconds); }
void Destroy(Component* component) { World::Current()->Destroy(component); }
void DestroyImmediate(GameObject* object) { World::Current()->DestroyImmediate(object); }

GameObject* Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  return World::Current()->Instantiate(original, parent, worldPositionStays);
}

GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
  GameObject* copy = World::Current()->Instantiate(original, parent, false);
  copy->transform()->SetPositionAndRotation(position, rotation);
  return copy;
}

GameObject* Instantiate(const Prefab& prefab, Transform* parent, bool worldPositionStays) {
  return Instantiate(*prefab.root(), parent, worldPositionStays);
}

GameObject* Instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation, Transform* parent) {
  return Instantiate(*prefab.root(), position, rotation, parent);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform()->parent()) {
    Debug::LogWarning("[Engine] DontDestroyOnLoad works on root objects only ('" + object->name() + "')");
    return;
  }
  World& world = *World::Current();
  WorldInternal::SetRootLayout(world, object, world.layouts().dontDestroyOnLoad());
}

}  // namespace sr
