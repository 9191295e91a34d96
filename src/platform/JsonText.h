// The one reader of JSON text that comes from files: assets, the save file, preferences.
//
// Every file goes through here so that all of them refuse the same inputs the same way: text that
// is not JSON, a number outside the range of a double (`1e999`), and nesting deeper than
// kMaxJsonDepth. The depth limit keeps every later walk over the value safe: the JSON library
// recurses when it copies, compares or prints a value, and so do our loaders, one call per level.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sr {

// Far above anything authored (the deepest shipped file nests 18 levels).
constexpr int kMaxJsonDepth = 256;

// Why a text was refused. what() is one line: "line L, column C: <problem>" for faults found by
// the parser, "<problem>" for the depth limit; pointer() is the JSON pointer of the value being
// read ("" for the top; long pointers are cut short with "/...").
class JsonTextError : public std::runtime_error {
 public:
  JsonTextError(std::string pointer, const std::string& message);
  const std::string& pointer() const { return pointer_; }

 private:
  std::string pointer_;
};

struct JsonReadOptions {
  bool comments = false;  // allow // and /* */ comments (authored assets)
  int maxDepth = kMaxJsonDepth;
};

// "<label>: <pointer>: not valid JSON (<what>)": the one line every reader logs for a refused file.
std::string JsonErrorLine(std::string_view label, const JsonTextError& error);

// Parses the whole text (nothing may follow the value). Throws JsonTextError.
nlohmann::json ReadJson(std::string_view text, JsonReadOptions options = {});
// The same, keeping the keys of every object in the order of the text.
nlohmann::ordered_json ReadOrderedJson(std::string_view text, JsonReadOptions options = {});

}  // namespace sr
