#include "platform/GameObject.h"

#include "platform/Debug.h"
#include "platform/LayoutGroup.h"
#include "platform/RectTransform.h"
#include "platform/World.h"
#include "platform/WorldInternal.h"

#include <cassert>

namespace sr {
namespace {
uint64_t g_layerChanges = 0;
}  // namespace

GameObject::GameObject(World* world, std::string name)
    : world_(world), transform_(this), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Components go before the transform and the names they may still read.
  components_.clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  World* world = World::Current();
  assert(world && "GameObject::Create needs a current world");
  return world->CreateGameObject(std::move(name), parent);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Debug::LogError("[Engine] layer " + std::to_string(layer) + " out of range 0..31 on '" + name_ + "'");
    return;
  }
  if (layer_ != layer) ++g_layerChanges;
  layer_ = layer;
}

uint64_t GameObject::layerChanges() { return g_layerChanges; }

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  WorldInternal::RefreshActivation(*world_, this);
}

Layout* GameObject::layout() const {
  const Transform* t = &transform_;
  while (t->parent()) t = t->parent();
  return t->gameObject()->layout_;
}

bool GameObject::isPrefabAsset() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (t->gameObject()->prefabAsset_) return true;
  return false;
}

bool GameObject::isDestroying() const {
  // Destroy marks the whole subtree at once, so the object's own flag answers for its parents.
  return destroying_;
}

Component* GameObject::AddComponent(const ComponentType& type) {
  std::unique_ptr<Component> c(type.create());
  [[maybe_unused]] const Component& made = *c;  // (typeid of a plain reference has no side effects)
  assert(typeid(made) == *type.typeId && "component class is missing SR_COMPONENT");
  c->gameObject_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  NoteComponentsChanged();
  if (!transform_.rectTransform_ && raw->Is<RectTransform>()) transform_.SetRectTransform(static_cast<RectTransform*>(raw));
  else if (transform_.rectTransform_) transform_.MarkInterfaceChanged();
  if (raw->Is<LayoutGroup>() || raw->Is<ContentSizeFitter>()) transform_.NoteLayoutPart();
  WorldInternal::OnComponentAdded(*world_, raw);
  return raw;
}

}  // namespace sr
