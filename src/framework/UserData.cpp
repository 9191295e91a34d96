#include "framework/UserData.h"

#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace sr {
namespace {

using Json = nlohmann::ordered_json;

struct Writer {
  Json& json;
  void operator()(const char* name, const int32_t& v) { json[name] = v; }
  void operator()(const char* name, const std::string& v) { json[name] = v; }
  void operator()(const char* name, const std::vector<std::string>& v) { json[name] = v; }
};

struct Reader {
  const Json& json;

  const Json* Find(const char* name) {
    auto it = json.find(name);
    return it == json.end() ? nullptr : &*it;
  }
  [[noreturn]] static void Fail(const char* name, const char* expected) {
    throw UserDataError(std::string("field \"") + name + "\" must be " + expected);
  }
  void operator()(const char* name, int32_t& field) {
    const Json* v = Find(name);
    if (!v) return;
    if (v->is_number_unsigned()) {
      if (v->get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())) Fail(name, "a 32-bit integer");
      field = static_cast<int32_t>(v->get<uint64_t>());
    } else if (v->is_number_integer()) {
      int64_t n = v->get<int64_t>();
      if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        Fail(name, "a 32-bit integer");
      field = static_cast<int32_t>(n);
    } else {
      Fail(name, "an integer");
    }
  }
  void operator()(const char* name, std::string& field) {
    const Json* v = Find(name);
    if (!v) return;
    if (v->is_null()) field.clear();
    else if (v->is_string()) field = v->get<std::string>();
    else Fail(name, "a string");
  }
  void operator()(const char* name, std::vector<std::string>& field) {
    const Json* v = Find(name);
    if (!v) return;
    field.clear();
    if (v->is_null()) return;
    if (!v->is_array()) Fail(name, "an array of strings");
    for (const Json& item : *v) {
      if (!item.is_string()) Fail(name, "an array of strings");
      field.push_back(item.get<std::string>());
    }
  }
};

bool IsField(const std::string& key) {
  bool found = false;
  UserData probe;
  UserData::Fields(probe, [&](const char* name, auto&) { found = found || key == name; });
  return found;
}

}  // namespace

std::string UserDataToJson(const UserData& data) {
  Json json = Json::object();
  UserData::Fields(data, Writer{json});
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

UserData UserDataFromJson(std::string_view text, bool rejectUnknownKeys) {
  Json json;
  try {
    json = ReadOrderedJson(text);
  } catch (const JsonTextError& e) {
    // In an object, the pointer's first segment is the field whose value could not be read.
    size_t start = text.find_first_not_of(" \t\r\n");
    bool object = start != std::string_view::npos && text[start] == '{';
    std::string field = object ? e.pointer().substr(e.pointer().empty() ? 0 : 1) : "";
    field = field.substr(0, field.find('/'));
    throw UserDataError("not valid JSON (" + (field.empty() ? "" : "field \"" + field + "\", ") + e.what() + ")");
  }
  if (!json.is_object()) throw UserDataError("not a JSON object");
  if (rejectUnknownKeys) {
    for (const auto& item : json.items())
      if (!IsField(item.key())) throw UserDataError("unknown field \"" + item.key() + "\"");
  }
  UserData data;
  UserData::Fields(data, Reader{json});
  return data;
}

std::vector<std::string> RepairUserData(UserData& data) {
  std::vector<std::string> repairs;
  if (data.skins.empty()) {
    data.skins.push_back("Boy");
    data.currentSkin = 0;
    repairs.push_back("no skins: \"Boy\" unlocked and selected");
  }
  if (data.level <= 0) {
    repairs.push_back("level " + std::to_string(data.level) + ": set to 1");
    data.level = 1;
  }
  return repairs;
}

}  // namespace sr
