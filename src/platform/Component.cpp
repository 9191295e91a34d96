#include "platform/Component.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/WorldInternal.h"

#include <map>
#include <string>

namespace sr {

Component::~Component() = default;

ComponentClassId NewComponentClassId() {
  static ComponentClassId next = 0;
  return next++;
}

bool Component::LearnKinship(ComponentClassId id, bool is) const {
  std::vector<uint8_t>& kinship = KnownType().kinship;
  if (kinship.size() <= id) kinship.resize(id + 1, 0);
  kinship[id] = is ? 2 : 1;
  return is;
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  if (GameObject* go = gameObject(); go && go->transform()->isInterfaceNode()) go->transform()->MarkInterfaceChanged();
  if (gameObject() && gameObject()->world()) {
    WorldInternal::SetComponentEnabled(*gameObject()->world(), this, enabled);
  } else {
    enabled_ = enabled;
  }
}

namespace {
std::map<std::string, const ComponentType*, std::less<>>& Registry() {
  static std::map<std::string, const ComponentType*, std::less<>> registry;
  return registry;
}
}  // namespace

void ComponentRegistry::Add(const ComponentType& type) { Registry()[type.name] = &type; }

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentRegistry::All() {
  std::vector<const ComponentType*> out;
  for (const auto& [name, type] : Registry()) out.push_back(type);
  return out;
}

}  // namespace sr
