#include "platform/Prefs.h"

#include "platform/Debug.h"
#include "platform/FileUtil.h"
#include "platform/JsonText.h"
#include "platform/World.h"

#include <nlohmann/json.hpp>

namespace sr {

PrefsStore::PrefsStore(std::string dataDir) {
  if (!dataDir.empty()) file_ = (std::filesystem::path(dataDir) / "prefs.json").string();
  Load();
}

void PrefsStore::Load() {
  if (file_.empty()) return;
  auto text = ReadFileText(file_);
  if (!text) return;  // first run
  nlohmann::json json;
  try {
    json = ReadJson(*text);
  } catch (const JsonTextError& e) {
    Debug::LogWarning("[Prefs] " + JsonErrorLine("prefs.json", e) + "; starting with empty preferences");
    return;
  }
  if (!json.is_object()) {
    Debug::LogWarning("[Prefs] prefs.json is not a JSON object; starting with empty preferences");
    return;
  }
  for (auto& [key, value] : json.items()) {
    if (value.is_number_integer()) values_[key] = value.get<int>();
  }
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

void PrefsStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[std::string(key)] = value;
  dirty_ = true;
}

bool PrefsStore::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PrefsStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool PrefsStore::Save() {
  if (!dirty_ || file_.empty()) return true;
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values_) json[key] = value;
  std::string error;
  if (!WriteFileAtomic(file_, json.dump(2), &error)) {
    Debug::LogWarning("[Prefs] could not write prefs.json: " + error);
    return false;
  }
  dirty_ = false;
  return true;
}

namespace {
PrefsStore& P() { return World::Current()->prefs(); }
}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) { return P().GetInt(key, defaultValue); }
void Prefs::SetInt(std::string_view key, int value) { P().SetInt(key, value); }
bool Prefs::HasKey(std::string_view key) { return P().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { P().DeleteKey(key); }
void Prefs::DeleteAll() { P().DeleteAll(); }
void Prefs::Save() { P().Save(); }

}  // namespace sr
