#include "framework/SceneManager.h"

#include "platform/App.h"
#include "platform/Debug.h"
#include "platform/Input.h"
#include "platform/Layouts.h"
#include "platform/World.h"

#include <algorithm>

namespace sr {
namespace {

constexpr float kPopupShieldOpacity = 0.8f;

template <class T>
void EraseRef(std::vector<Ref<T>>& list, const SceneBase* screen) {
  std::erase_if(list, [screen](const Ref<T>& r) { return !r || r.get() == screen; });
}

template <class T>
T* Top(const std::vector<Ref<T>>& list) {
  return list.empty() ? nullptr : list.back().get();
}

}  // namespace

// ---- Requests ----------------------------------------------------------------------------------

void SceneManager::OpenScene(SceneID id) {
  if (auto* m = Instance()) m->Enqueue(std::make_unique<SceneAction>(ActionType::OpenScene, id));
}
void SceneManager::CloseScene() {
  if (auto* m = Instance()) m->Enqueue(std::make_unique<SceneAction>(ActionType::CloseScene, SceneID::END));
}
void SceneManager::CloseScene(SceneID id) {
  if (auto* m = Instance()) m->Enqueue(std::make_unique<SceneAction>(ActionType::CloseScene, id));
}
void SceneManager::CloseScenes() {
  if (auto* m = Instance()) m->Enqueue(std::make_unique<Action>(ActionType::CloseScenes));
}
void SceneManager::OpenPopup(SceneID id) {
  if (auto* m = Instance()) m->Enqueue(std::make_unique<PopupOpenAction>(id));
}
void SceneManager::ClosePopup() {
  if (auto* m = Instance()) m->Enqueue(std::make_unique<Action>(ActionType::ClosePopup));
}
void SceneManager::ClosePopups() {
  if (auto* m = Instance()) m->Enqueue(std::make_unique<Action>(ActionType::ClosePopups));
}
void SceneManager::ReloadScene(SceneID id) {
  CloseScene(id);
  OpenScene(id);
}

void SceneManager::Enqueue(std::unique_ptr<Action> action) { _actions.push_back(std::move(action)); }

// ---- Loading shield ------------------------------------------------------------------------------

void SceneManager::ShowLoading(bool loadingAnimationEnabled, float opacity, std::function<void()> onComplete) {
  SceneManager* m = Instance();
  LoadingShield* shield = m ? m->loadingShield.get() : nullptr;
  if (shield) shield->Show(loadingAnimationEnabled, opacity, std::move(onComplete));
  else if (onComplete) onComplete();  // nothing to fade: done at once
}

void SceneManager::ShowLoading(std::function<void()> onComplete) { ShowLoading(false, 1.0f, std::move(onComplete)); }

void SceneManager::HideLoading() {
  SceneManager* m = Instance();
  if (LoadingShield* shield = m ? m->loadingShield.get() : nullptr) shield->Hide();
}

// ---- State -----------------------------------------------------------------------------------------

bool SceneManager::IsIdle() {
  SceneManager* m = Instance();
  return !m || (!m->_action && m->_actions.empty());
}

std::vector<SceneBase*> SceneManager::VisibleScenes() {
  std::vector<SceneBase*> out;
  if (SceneManager* m = Instance())
    for (auto& s : m->_visibleScenes)
      if (s) out.push_back(s.get());
  return out;
}

std::vector<SceneBase*> SceneManager::VisiblePopups() {
  std::vector<SceneBase*> out;
  if (SceneManager* m = Instance())
    for (auto& p : m->_visiblePopups)
      if (p) out.push_back(p.get());
  return out;
}

SceneBase* SceneManager::GetScene(SceneID id) {
  SceneManager* m = Instance();
  if (!m) return nullptr;
  auto it = m->_scenes.find(SceneNames::GetSceneName(id));
  return it == m->_scenes.end() ? nullptr : it->second.get();
}

// ---- Creation --------------------------------------------------------------------------------------

void SceneManager::Awake() {
  _visibleScenes.reserve(4);
  _visiblePopups.reserve(4);
  _scenes.reserve(10);
  Ref<SceneManager> self(this);
  _layoutListener = World::Current()->layouts().AddLoadedListener([self](Layout& layout) {
    if (SceneManager* m = self.get()) m->OnLayoutLoaded(layout);
  });
  _pool = GameObject::Create("pool", transform())->transform();
  _sceneNode = GameObject::Create("scenes", transform())->transform();
  _popupNode = GameObject::Create("popups", transform())->transform();
  // The popup shield draws above the full screens and below the popups.
  if (SceneShield* shield = popupShield.get())
    if (shield->transform()->parent() == transform()) shield->transform()->SetSiblingIndex(_sceneNode->GetSiblingIndex());
  AdoptLoadedLayouts();
}

void SceneManager::OnDestroy() {
  if (World* world = World::Current()) world->layouts().RemoveLoadedListener(_layoutListener);
  Singleton::OnDestroy();
}

SceneBase* SceneManager::FindScreen(const Layout& layout) {
  for (GameObject* root : layout.rootObjects())
    if (auto* screen = root->GetComponentInChildren<SceneBase>(true)) return screen;
  return nullptr;
}

void SceneManager::AdoptLoadedLayouts() {
  // The app was started on a screen's layout: take over the screens that are already there.
  Layout* own = gameObject()->layout();
  LayoutManager& layouts = World::Current()->layouts();
  for (Layout* layout : layouts.loadedLayouts()) {
    if (layout == own || layout == layouts.dontDestroyOnLoad()) continue;
    SceneBase* screen = FindScreen(*layout);
    if (!screen) continue;
    screen->ID = SceneNames::GetSceneID(layout->name());
    screen->gameObject()->SetName(layout->name());
    if (!Register(layout->name(), screen)) continue;
    if (auto* scene = dynamic_cast<Scene*>(screen)) {
      _visibleScenes.emplace_back(scene);
      screen->transform()->SetParent(_sceneNode.get(), false);
    } else if (auto* popup = dynamic_cast<Popup*>(screen)) {
      _visiblePopups.emplace_back(popup);
      screen->transform()->SetParent(_popupNode.get(), false);
    }
    layouts.UnloadAsync(layout);
  }
}

bool SceneManager::Register(const std::string& name, SceneBase* screen) {
  auto it = _scenes.find(name);
  if (it != _scenes.end() && it->second && it->second.get() != screen) {
    Debug::LogError("[SceneManager] a screen named '" + name + "' is already registered");
    return false;
  }
  _scenes[name] = screen;
  return true;
}

// ---- Per frame ---------------------------------------------------------------------------------------

void SceneManager::Update() {
  HandleBackButton();
  if (_action || _actions.empty()) return;
  _action = std::move(_actions.front());
  _actions.pop_front();
  ++_actionSerial;
  StartAction();
}

void SceneManager::HandleBackButton() {
  if (!Input::backKeyDown()) return;
  if (Popup* popup = Top(_visiblePopups)) popup->OnBackButtonPressed();
  else if (Scene* scene = Top(_visibleScenes)) scene->OnBackButtonPressed();
}

SceneID SceneManager::CurrentActionId() const {
  if (auto* a = dynamic_cast<const SceneAction*>(_action.get())) return a->SceneId;
  if (auto* a = dynamic_cast<const PopupOpenAction*>(_action.get())) return a->SceneId;
  return SceneID::END;
}

void SceneManager::StartAction() {
  switch (_action->Type) {
    case ActionType::OpenScene: LoadScreen(CurrentActionId()); return;
    case ActionType::CloseScene: StartCloseScene(CurrentActionId()); return;
    case ActionType::CloseScenes: StartCloseScenes(); return;
    case ActionType::OpenPopup: StartOpenPopup(CurrentActionId()); return;
    case ActionType::ClosePopup:
    case ActionType::ClosePopups: StartClosePopup(); return;
  }
  EndAction();
  throw std::out_of_range("SceneManager: action type " + std::to_string(static_cast<int32_t>(_action->Type)) +
                          " is not an ActionType");
}

void SceneManager::EndAction() {
  _action.reset();
  _awaitingLoad.clear();
  _animatingOut = nullptr;
}

void SceneManager::StartCloseScene(SceneID id) {
  Scene* scene = nullptr;
  if (id == SceneID::END) {
    scene = Top(_visibleScenes);
  } else {
    auto it = _scenes.find(SceneNames::GetSceneName(id));
    if (it != _scenes.end()) scene = dynamic_cast<Scene*>(it->second.get());
  }
  if (!scene) {
    EndAction();
    return;
  }
  EraseRef(_visibleScenes, scene);
  _animatingOut = scene;
  scene->AnimateOut();
}

void SceneManager::StartCloseScenes() {
  auto scenes = std::move(_visibleScenes);
  _visibleScenes.clear();
  for (auto& s : scenes)
    if (Scene* scene = s.get()) DestroyScreen(scene);
  EndAction();
}

void SceneManager::StartOpenPopup(SceneID id) {
  auto it = _scenes.find(SceneNames::GetSceneName(id));
  if (it != _scenes.end() && it->second && it->second->gameObject()->activeSelf()) {
    EndAction();  // already open on top
    return;
  }
  Popup* top = Top(_visiblePopups);
  if (!top) {
    if (SceneShield* shield = popupShield.get()) shield->Show(kPopupShieldOpacity);
    LoadScreen(id);
    return;
  }
  _animatingOut = top;
  top->AnimateOut();  // the load follows its report
}

void SceneManager::StartClosePopup() {
  Popup* top = Top(_visiblePopups);
  if (!top) {
    EndAction();
    return;
  }
  _visiblePopups.pop_back();
  _animatingOut = top;
  // The shield fades while the last popup plays its exit.
  if (_visiblePopups.empty())
    if (SceneShield* shield = popupShield.get()) shield->Hide();
  top->AnimateOut();
}

// ---- Loading a screen ----------------------------------------------------------------------------------

void SceneManager::LoadScreen(SceneID id) {
  const std::string& name = SceneNames::GetSceneName(id);
  if (name == SceneNames::INVALID_SCENE) {
    Debug::LogError("[SceneManager] screen id " + std::to_string(static_cast<int32_t>(id)) + " has no layout");
    AbandonOpen();
    return;
  }
  auto it = _scenes.find(name);
  SceneBase* registered = it == _scenes.end() ? nullptr : it->second.get();
  if (!registered) {
    _awaitingLoad = name;
    Ref<SceneManager> self(this);
    World::Current()->layouts().LoadAsync(name, [self, serial = _actionSerial, name](Layout* layout) {
      if (SceneManager* m = self.get()) m->OnLoadDone(serial, name, layout);
    });
    return;
  }
  if (registered->gameObject()->activeSelf()) {
    EndAction();  // already open
    return;
  }
  registered->gameObject()->SetActive(true);  // a popup that was hidden under another
  ScreenReady(registered);
}

void SceneManager::OnLayoutLoaded(Layout& layout) {
  // Only the layout the current action waits for is taken; others are not the manager's.
  if (_awaitingLoad.empty() || layout.name() != _awaitingLoad) return;
  SceneBase* screen = FindScreen(layout);
  if (!screen) return;  // the load's completion reports it
  screen->gameObject()->SetName(layout.name());
  if (!Register(layout.name(), screen)) {
    World::Current()->layouts().UnloadAsync(&layout);
    return;
  }
  ScreenReady(screen);
  World::Current()->layouts().UnloadAsync(&layout);
}

void SceneManager::OnLoadDone(uint64_t serial, const std::string& name, Layout* layout) {
  // Still waiting after the notification: the screen never became ready.
  if (!_action || _actionSerial != serial || _awaitingLoad != name) return;
  // Every screen is part of playing (the result screens move the game on to the next level).
  if (!layout) {
    Application::ReportFatalError("[SceneManager] cannot open screen '" + name + "': its layout could not be loaded");
  } else {
    Application::ReportFatalError("[SceneManager] cannot open screen '" + name + "': layout " + name + " holds no SceneBase");
    World::Current()->layouts().UnloadAsync(layout);
  }
  AbandonOpen();
}

void SceneManager::AbandonOpen() {
  // A popup that could not be opened leaves the one below it (hidden for it) or no shield.
  if (_action && _action->Type == ActionType::OpenPopup) {
    if (Popup* top = Top(_visiblePopups); top && !top->gameObject()->activeSelf()) {
      top->gameObject()->SetActive(true);
      top->AnimateIn();  // its report ends the action
      return;
    }
    if (_visiblePopups.empty())
      if (SceneShield* shield = popupShield.get()) shield->Hide();
  }
  EndAction();
}

void SceneManager::ScreenReady(SceneBase* screen) {
  if (!_action) return;
  ActionType type = _action->Type;
  if (type != ActionType::OpenScene && type != ActionType::OpenPopup) return;
  _awaitingLoad.clear();
  screen->ID = CurrentActionId();
  if (type == ActionType::OpenScene) {
    auto* scene = dynamic_cast<Scene*>(screen);
    if (!scene) {
      Debug::LogError("[SceneManager] screen '" + screen->name() + "' is a popup; open it with OpenPopup");
      DestroyScreen(screen);
      AbandonOpen();
      return;
    }
    screen->transform()->SetParent(_sceneNode.get(), false);
    EraseRef(_visibleScenes, screen);
    _visibleScenes.emplace_back(scene);
  } else {
    auto* popup = dynamic_cast<Popup*>(screen);
    if (!popup) {
      Debug::LogError("[SceneManager] screen '" + screen->name() + "' is not a popup; open it with OpenScene");
      DestroyScreen(screen);
      AbandonOpen();
      return;
    }
    screen->transform()->SetParent(_popupNode.get(), false);
    EraseRef(_visiblePopups, screen);  // a popup reopened from below moves to the top once
    _visiblePopups.emplace_back(popup);
  }
  screen->AnimateIn();
}

// ---- Reports --------------------------------------------------------------------------------------------

void SceneManager::OnSceneAnimatedIn(SceneBase*) {
  if (SceneManager* m = Instance()) m->EndAction();
}

void SceneManager::OnSceneAnimatedOut(SceneBase* scene) {
  if (SceneManager* m = Instance()) m->AnimatedOut(scene);
}

void SceneManager::AnimatedOut(SceneBase* scene) {
  if (!_action) return;
  // The screen asked to animate out; a report without a screen (an animation with no popup
  // configured) still means that one.
  SceneBase* screen = _animatingOut ? _animatingOut.get() : scene;
  _animatingOut = nullptr;
  switch (_action->Type) {
    case ActionType::CloseScene:
      if (screen) DestroyScreen(screen);
      EndAction();
      return;
    case ActionType::OpenPopup:
      if (screen) screen->gameObject()->SetActive(false);
      LoadScreen(CurrentActionId());
      return;
    case ActionType::ClosePopup:
      if (screen) DestroyScreen(screen);
      if (Popup* top = Top(_visiblePopups)) {
        top->gameObject()->SetActive(true);
        top->AnimateIn();  // its report ends the action
      } else {
        EndAction();
      }
      return;
    case ActionType::ClosePopups: {
      if (screen) DestroyScreen(screen);
      auto rest = std::move(_visiblePopups);
      _visiblePopups.clear();
      for (auto& p : rest)
        if (Popup* popup = p.get()) DestroyScreen(popup);
      if (SceneShield* shield = popupShield.get()) shield->Hide();
      EndAction();
      return;
    }
    case ActionType::OpenScene:
    case ActionType::CloseScenes:
      return;
  }
}

void SceneManager::DestroyScreen(SceneBase* screen) {
  for (auto it = _scenes.begin(); it != _scenes.end();) {
    if (!it->second || it->second.get() == screen) it = _scenes.erase(it);
    else ++it;
  }
  Destroy(screen->gameObject());
}

}  // namespace sr
