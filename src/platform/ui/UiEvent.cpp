/*
 * Calls component methods by name, with the argument given as text. Functions are registered in
 * one table under a component and method name; Invoke finds the target's component, looks up the
 * function and passes it the argument. The parsers turn that text into a value and report whether
 * all of it fitted.
 */
#include "platform/UiEvent.h"

#include "platform/CharConv.h"
#include "platform/Debug.h"

#include <charconv>
#include <cmath>
#include <map>

namespace sr {
namespace {

std::map<std::pair<std::string, std::string>, UiMethods::Fn, std::less<>>& Table() {
  // Built on first call, so registration works even during static initialisation of other files.
  static std::map<std::pair<std::string, std::string>, UiMethods::Fn, std::less<>> table;
  return table;
}

std::string Describe(const UiCall& call) {
  std::string target = call.target ? call.target->name() : "<none>";
  return "'" + target + "' " + call.component + "." + call.method +
         (call.argument.empty() ? "()" : "(\"" + call.argument + "\")");
}

}  // namespace

void UiMethods::Add(std::string_view component, std::string_view method, Fn fn) {
  // A second registration under the same pair replaces the first.
  Table()[{std::string(component), std::string(method)}] = std::move(fn);
}

const UiMethods::Fn* UiMethods::Find(std::string_view component, std::string_view method) {
  auto it = Table().find(std::pair<std::string, std::string>(component, method));
  // The pointer stays valid while other pairs are added, since map nodes do not move.
  return it == Table().end() ? nullptr : &it->second;
}

bool UiMethods::Invoke(const UiCall& call) {
  GameObject* target = call.target.get();
  if (!target) {
    Debug::LogError("[UI] event call " + Describe(call) + ": the target object is missing");
    return false;
  }
  Component* component = nullptr;
  for (const auto& c : target->components())
    if (call.component == c->TypeName()) component = c.get();
  if (!component) {
    Debug::LogError("[UI] event call " + Describe(call) + ": '" + target->name() + "' has no " + call.component);
    return false;
  }
  const Fn* fn = Find(call.component, call.method);
  if (!fn) {
    Debug::LogError("[UI] event call " + Describe(call) + ": no method '" + call.method +
                    "' is registered for " + call.component);
    return false;
  }
  if (!(*fn)(*component, call.argument)) {
    Debug::LogError("[UI] event call " + Describe(call) + ": the argument does not fit the method's parameter");
    return false;
  }
  return true;
}

// Case-sensitive: "True" is refused, and a refused text leaves *out untouched.
bool UiMethods::ParseBool(const std::string& text, bool* out) {
  if (text == "true" || text == "1") *out = true;
  else if (text == "false" || text == "0") *out = false;
  else return false;
  return true;
}

bool UiMethods::ParseInt(const std::string& text, int32_t* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, *out);
  // The whole text must be used: "12a" stops at the "a" and fails, though *out already holds 12.
  // Use *out only after a true result.
  return ec == std::errc() && ptr == end && !text.empty();
}

bool UiMethods::ParseFloat(const std::string& text, float* out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = FromChars(text.data(), end, *out);
  // Infinity and NaN are refused as well, after *out has been written.
  return ec == std::errc() && ptr == end && !text.empty() && std::isfinite(*out);
}

}  // namespace sr
