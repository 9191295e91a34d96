#include "platform/Layouts.h"

#include "platform/Assets.h"
#include "platform/Debug.h"
#include "platform/JsonLoader.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/WorldInternal.h"

#include <algorithm>

namespace sr {

struct LayoutManager::Pending {
  std::string name;
  Done done;
  uint64_t requestFrame = 0;
  std::string label;
  std::future<std::optional<std::string>> text;  // read on a worker thread
  bool missing = false;
};

LayoutManager::LayoutManager(World& world) : world_(world) {
  auto make = [this](const char* name) {
    auto layout = std::make_unique<Layout>();
    layout->name_ = name;
    layout->handle_ = nextHandle_++;
    layouts_.push_back(std::move(layout));
    return layouts_.back().get();
  };
  main_ = make("Main");
  persistent_ = make("DontDestroyOnLoad");
}

LayoutManager::~LayoutManager() {
  for (auto& p : pending_)
    if (p->text.valid()) p->text.wait();
}

void LayoutManager::LoadAsync(const std::string& name, Done done) {
  auto pending = std::make_unique<Pending>();
  pending->name = name;
  pending->done = std::move(done);
  pending->requestFrame = world_.time().frameCount();
  static const char* kExt[] = {".json"};
  auto source = world_.resources().Locate("Layouts/" + name, kExt);
  if (!source) {
    pending->missing = true;
    pending->label = "Layouts/" + name + ".json";
  } else {
    pending->label = source->label;
#ifdef __EMSCRIPTEN__
    // A browser page has one thread: the file is read when the load completes.
    constexpr auto kReadPolicy = std::launch::deferred;
#else
    constexpr auto kReadPolicy = std::launch::async;
#endif
    pending->text = std::async(kReadPolicy, [src = *source] { return src.ReadText(); });
  }
  pending_.push_back(std::move(pending));
}

Layout* LayoutManager::LoadNow(const std::string& name) {
  LoadAsync(name);
  auto pending = std::move(pending_.back());
  pending_.pop_back();
  GameObject* container = nullptr;
  if (!pending->missing) {
    if (auto text = pending->text.get()) container = BuildLayoutTree(pending->label, *text);
    else Debug::LogError("[Layouts] " + pending->label + ": cannot read the file");
  } else {
    Debug::LogError("[Layouts] no layout named '" + name + "' (" + pending->label + " not found)");
  }
  if (!container) return nullptr;
  Layout* layout = Build(name, container);
  Notify(*layout);
  return layout;
}

void LayoutManager::ProcessLoads() {
  // Only requests from earlier frames complete now, so a load always spans at least one frame.
  uint64_t frame = world_.time().frameCount();
  std::vector<std::unique_ptr<Pending>> ready;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if ((*it)->requestFrame < frame) {
      ready.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : ready) {
    GameObject* container = nullptr;
    if (p->missing) {
      Debug::LogError("[Layouts] no layout named '" + p->name + "' (" + p->label + " not found)");
    } else if (auto text = p->text.get()) {
      container = BuildLayoutTree(p->label, *text);
    } else {
      Debug::LogError("[Layouts] " + p->label + ": cannot read the file");
    }
    Layout* layout = container ? Build(p->name, container) : nullptr;
    if (layout) Notify(*layout);
    if (p->done) p->done(layout);
  }
}

Layout* LayoutManager::Build(const std::string& name, GameObject* container) {
  auto layout = std::make_unique<Layout>();
  layout->name_ = name;
  layout->handle_ = nextHandle_++;
  Layout* raw = layout.get();
  // The persistent layout stays last in the list.
  layouts_.insert(layouts_.end() - 1, std::move(layout));

  // The dormant roots move out of their container into the layout; activating them runs
  // Awake/OnEnable on every object of the layout, root by root.
  std::vector<Ref<GameObject>> roots;
  for (Transform* child : container->transform()->children()) roots.emplace_back(child->gameObject());
  for (auto& r : roots) {
    GameObject* root = r.get();
    Transform* t = root->transform();
    t->DetachFromParent();
    AttachRoot(root, raw);
  }
  world_.DestroyImmediate(container);
  for (auto& r : roots) {
    if (GameObject* root = r.get()) {
      root->transform()->OnValidate();
      WorldInternal::RefreshActivation(world_, root);
    }
  }
  return raw;
}

void LayoutManager::Notify(Layout& layout) {
  auto listeners = listeners_;  // a listener may subscribe or unsubscribe
  for (auto& [id, listener] : listeners) {
    try {
      listener(layout);
    } catch (const std::exception& e) {
      Debug::LogError("[Layouts] loaded-notification handler failed for '" + layout.name() + "': " + e.what());
    }
  }
}

void LayoutManager::UnloadAsync(Layout* layout) {
  if (!layout || layout == main_ || layout == persistent_) return;
  layout->unloadRequested_ = true;
}

void LayoutManager::ProcessUnloads() {
  for (size_t i = 0; i < layouts_.size();) {
    Layout* layout = layouts_[i].get();
    if (!layout->unloadRequested_) {
      ++i;
      continue;
    }
    layout->loaded_ = false;
    std::vector<Ref<GameObject>> roots(layout->roots_.begin(), layout->roots_.end());
    for (auto& r : roots)
      if (GameObject* root = r.get()) world_.DestroyImmediate(root);
    layouts_.erase(layouts_.begin() + static_cast<ptrdiff_t>(i));
  }
}

int LayoutManager::AddLoadedListener(LoadedListener listener) {
  int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void LayoutManager::RemoveLoadedListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

std::vector<Layout*> LayoutManager::loadedLayouts() const {
  std::vector<Layout*> out;
  for (const auto& l : layouts_)
    if (l->loaded_) out.push_back(l.get());
  return out;
}

Layout* LayoutManager::Find(const std::string& name) const {
  for (const auto& l : layouts_)
    if (l->loaded_ && l->name_ == name) return l.get();
  return nullptr;
}

void LayoutManager::AttachRoot(GameObject* root, Layout* layout) {
  root->layout_ = layout;
  layout->roots_.push_back(root);
  Transform::NoteOrderChange();
}

void LayoutManager::DetachRoot(GameObject* root) {
  if (Layout* layout = root->layout_) std::erase(layout->roots_, root);
  root->layout_ = nullptr;
  Transform::NoteOrderChange();
}

}  // namespace sr
