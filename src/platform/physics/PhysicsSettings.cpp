#include "platform/physics/PhysicsSettings.h"

#include "platform/Assets.h"
#include "platform/Debug.h"
#include "platform/JsonLoader.h"
#include "platform/JsonText.h"
#include "platform/World.h"

#include <nlohmann/json.hpp>

#include <string>

namespace sr {

using nlohmann::json;

void LayerMatrix::SetMeets(int a, int b, bool meets) {
  uint32_t bitA = 1u << Index(a), bitB = 1u << Index(b);
  if (meets) {
    rows_[Index(a)] |= bitB;
    rows_[Index(b)] |= bitA;
  } else {
    rows_[Index(a)] &= ~bitB;
    rows_[Index(b)] &= ~bitA;
  }
}

void LayerMatrix::SetProjectileLayer(int layer, bool projectile) {
  if (projectile) projectileLayers_ |= 1u << Index(layer);
  else projectileLayers_ &= ~(1u << Index(layer));
}

uint32_t LayerMatrix::projectileTargets() const {
  uint32_t targets = 0;
  for (int l = 0; l < 32; ++l)
    if (IsProjectileLayer(l)) targets |= rows_[static_cast<size_t>(l)];
  return targets;
}

namespace {

class SettingsReader {
 public:
  explicit SettingsReader(std::string_view label) : label_(label) {}

  void Error(const std::string& path, const std::string& message) const {
    Debug::LogError("[Physics] " + std::string(label_) + ": " + path + ": " + message);
  }

  // A layer by name or number; -1 (after logging) when it names none.
  int Layer(const json& j, const std::string& path) const {
    int layer = -1;
    if (j.is_string()) layer = LayerFromName(j.get<std::string>());
    else if (j.is_number_integer()) layer = j.get<int>();
    if (layer < 0 || layer > 31) Error(path, "names no layer: " + j.dump());
    return layer;
  }

  void ReadGravity(const json& j, PhysicsSettings& out) const {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number()) {
      Error("/gravity", "expects three numbers, got " + j.dump());
      return;
    }
    out.gravity = Vec3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>());
  }

  void ReadProjectileLayers(const json& j, PhysicsSettings& out) const {
    if (!j.is_array()) {
      Error("/projectileLayers", "expects a list of layers");
      return;
    }
    for (size_t i = 0; i < j.size(); ++i) {
      int layer = Layer(j[i], "/projectileLayers/" + std::to_string(i));
      if (layer >= 0) out.matrix.SetProjectileLayer(layer, true);
    }
  }

  void ReadIgnored(const json& j, PhysicsSettings& out) const {
    if (!j.is_array()) {
      Error("/ignoreLayerCollisions", "expects a list of layer pairs");
      return;
    }
    for (size_t i = 0; i < j.size(); ++i) {
      std::string path = "/ignoreLayerCollisions/" + std::to_string(i);
      if (!j[i].is_array() || j[i].size() != 2) {
        Error(path, "expects a pair of layers, got " + j[i].dump());
        continue;
      }
      int a = Layer(j[i][0], path + "/0"), b = Layer(j[i][1], path + "/1");
      if (a >= 0 && b >= 0) out.matrix.SetMeets(a, b, false);
    }
  }

  // Projectiles are never tested against each other; say so instead of ignoring it silently.
  void WarnProjectilePairs(const PhysicsSettings& s) const {
    for (int a = 0; a < 32; ++a)
      for (int b = a; b < 32; ++b)
        if (s.matrix.IsProjectileLayer(a) && s.matrix.IsProjectileLayer(b) && s.matrix.Meets(a, b))
          Debug::LogWarning("[Physics] " + std::string(label_) + ": projectile layers " + std::to_string(a) + " and " +
                            std::to_string(b) + " meet in the matrix, but projectiles never touch each other");
  }

 private:
  std::string_view label_;
};

}  // namespace

PhysicsSettings PhysicsSettings::Parse(std::string_view text, std::string_view label) {
  PhysicsSettings out;
  SettingsReader reader(label);
  json j;
  try {
    j = ReadJson(text, {.comments = true});
  } catch (const JsonTextError& e) {
    Debug::LogError("[Physics] " + JsonErrorLine(label, e));
    return out;
  }
  if (!j.is_object()) {
    reader.Error("/", "is not a JSON object");
    return out;
  }
  static const char* kKnown[] = {"layers", "gravity", "projectileLayers", "ignoreLayerCollisions"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool known = false;
    for (const char* k : kKnown) known = known || it.key() == k;
    if (!known) reader.Error("/" + it.key(), "is not a physics setting");
  }
  if (auto it = j.find("gravity"); it != j.end()) reader.ReadGravity(*it, out);
  if (auto it = j.find("projectileLayers"); it != j.end()) reader.ReadProjectileLayers(*it, out);
  if (auto it = j.find("ignoreLayerCollisions"); it != j.end()) reader.ReadIgnored(*it, out);
  reader.WarnProjectilePairs(out);
  return out;
}

PhysicsSettings PhysicsSettings::LoadFromAssets(World& world) {
  static const char* kExt[] = {".json"};
  auto source = world.resources().Locate("Physics", kExt);
  if (!source) return {};
  auto text = source->ReadText();
  if (!text) {
    Debug::LogError("[Physics] " + source->label + ": cannot read the file");
    return {};
  }
  return Parse(*text, source->label);
}

}  // namespace sr
