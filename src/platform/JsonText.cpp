#include "platform/JsonText.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace sr {
namespace {

constexpr size_t kPointerSegments = 8;  // a pointer longer than this is cut short

// "line L, column C" of a byte offset, counted as editors do (both from 1).
std::string Position(std::string_view text, size_t offset) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's message without its "[json.exception.parse_error.101] parse error at line 1,
// column 2: " prefix (we give the position ourselves).
std::string Problem(const std::string& what) {
  std::string text = what;
  if (size_t close = text.find("] "); text.rfind("[json.exception.", 0) == 0 && close != std::string::npos)
    text = text.substr(close + 2);
  if (text.rfind("parse error", 0) == 0) {
    if (size_t colon = text.find(": "); colon != std::string::npos) text = text.substr(colon + 2);
  }
  return text;
}

void AppendSegment(std::string& pointer, const std::string& segment) {
  pointer += '/';
  for (char c : segment) {
    if (c == '~') pointer += "~0";
    else if (c == '/') pointer += "~1";
    else pointer += c;
  }
}

// Builds the value as the library's own parser does, and keeps where it is, so that a fault is
// reported with its JSON pointer and nesting stays within the limit.
template <class Json>
class Builder {
 public:
  using number_integer_t = typename Json::number_integer_t;
  using number_unsigned_t = typename Json::number_unsigned_t;
  using number_float_t = typename Json::number_float_t;
  using string_t = typename Json::string_t;
  using binary_t = typename Json::binary_t;

  Builder(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

  bool null() { return Value(Json(nullptr)); }
  bool boolean(bool v) { return Value(Json(v)); }
  bool number_integer(number_integer_t v) { return Value(Json(v)); }
  bool number_unsigned(number_unsigned_t v) { return Value(Json(v)); }
  bool number_float(number_float_t v, const string_t&) { return Value(Json(v)); }
  bool string(string_t& v) { return Value(Json(std::move(v))); }
  bool binary(binary_t& v) { return Value(Json::binary(std::move(v))); }
  bool start_object(std::size_t) { return Open(Json::object(), false); }
  bool start_array(std::size_t) { return Open(Json::array(), true); }
  bool key(string_t& k) {
    frames_.back().key = std::move(k);
    frames_.back().hasKey = true;
    return true;
  }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    error_.emplace(Pointer(), Position(text_, position) + ": " + Problem(e.what()));
    return false;
  }

  Json Take() {
    if (error_) throw *error_;
    return std::move(root_);
  }

 private:
  struct Frame {
    Json* value;
    bool array;
    string_t key;  // objects: the key of the member being read
    bool hasKey = false;
  };

  // Places `v` where the next value goes (the root, the end of the open array, the open
  // object's key, which it consumes) and returns where it is.
  bool Value(Json&& v) {
    Put(std::move(v));
    return true;
  }
  Json* Put(Json&& v) {
    if (frames_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Frame& f = frames_.back();
    if (f.array) {
      f.value->push_back(std::move(v));
      return &f.value->back();
    }
    f.hasKey = false;
    Json& slot = (*f.value)[std::move(f.key)];
    slot = std::move(v);
    return &slot;
  }
  bool Open(Json&& container, bool array) {
    if (frames_.size() >= static_cast<size_t>(maxDepth_)) {
      error_.emplace(Pointer(), "nested deeper than " + std::to_string(maxDepth_) + " levels");
      return false;
    }
    // The frame below keeps the key the container is under, for the pointer of a later fault.
    std::string under = frames_.empty() || frames_.back().array ? std::string() : frames_.back().key;
    bool keyed = !frames_.empty() && frames_.back().hasKey;
    Json* slot = Put(std::move(container));
    if (keyed) {
      frames_.back().key = std::move(under);
      frames_.back().hasKey = true;
    }
    frames_.push_back({slot, array, {}});
    return true;
  }
  bool Close() {
    frames_.pop_back();
    return true;
  }
  // The pointer of the value being read: the open containers and, in each, the element or key.
  std::string Pointer() const {
    std::string pointer;
    for (size_t i = 0; i < frames_.size(); ++i) {
      if (i == kPointerSegments) return pointer + "/...";
      const Frame& f = frames_[i];
      bool innermost = i + 1 == frames_.size();
      // An outer array's element is its last one (open below); the innermost's is the next.
      if (f.array) AppendSegment(pointer, std::to_string(f.value->size() - (innermost ? 0 : 1)));
      else if (f.hasKey) AppendSegment(pointer, f.key);
    }
    return pointer;
  }

  std::string_view text_;
  int maxDepth_;
  Json root_;
  std::vector<Frame> frames_;
  std::optional<JsonTextError> error_;
};

template <class Json>
Json Read(std::string_view text, const JsonReadOptions& options) {
  Builder<Json> builder(text, options.maxDepth);
  Json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, /*strict=*/true, options.comments);
  return builder.Take();
}

}  // namespace

JsonTextError::JsonTextError(std::string pointer, const std::string& message)
    : std::runtime_error(message), pointer_(std::move(pointer)) {}

std::string JsonErrorLine(std::string_view label, const JsonTextError& error) {
  return std::string(label) + ": " + (error.pointer().empty() ? "/" : error.pointer()) + ": not valid JSON (" +
         error.what() + ")";
}

nlohmann::json ReadJson(std::string_view text, JsonReadOptions options) { return Read<nlohmann::json>(text, options); }

nlohmann::ordered_json ReadOrderedJson(std::string_view text, JsonReadOptions options) {
  return Read<nlohmann::ordered_json>(text, options);
}

}  // namespace sr
