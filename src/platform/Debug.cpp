#include "platform/Debug.h"

#include <cstdio>

namespace sr {
namespace {
Debug::Sink& CurrentSink() {
  static Debug::Sink sink;
  return sink;
}
bool g_verbose = true;
int g_errorsAsWarnings = 0;
std::string g_firstError;

void Write(LogLevel level, std::string_view message) {
  if (level == LogLevel::Info && !g_verbose) return;
  if (level == LogLevel::Error && g_errorsAsWarnings > 0) level = LogLevel::Warning;
  if (level == LogLevel::Error && g_firstError.empty()) g_firstError = message;
  if (auto& sink = CurrentSink()) {
    sink(level, message);
    return;
  }
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}
}  // namespace

void Debug::Log(std::string_view message) { Write(LogLevel::Info, message); }
void Debug::LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogLevel::Error, message); }
void Debug::SetSink(Sink sink) { CurrentSink() = std::move(sink); }
void Debug::SetVerbose(bool verbose) { g_verbose = verbose; }
const std::string& Debug::FirstError() { return g_firstError; }
void Debug::ForgetFirstError() { g_firstError.clear(); }
Debug::ErrorsAsWarnings::ErrorsAsWarnings() { ++g_errorsAsWarnings; }
Debug::ErrorsAsWarnings::~ErrorsAsWarnings() { --g_errorsAsWarnings; }

void RepeatedWarnings::Log(std::string_view message) {
  for (auto& [text, repeats] : seen_) {
    if (text == message) {
      ++repeats;
      return;
    }
  }
  seen_.emplace_back(message, 0);
  Debug::LogWarning(message);
}

RepeatedWarnings::~RepeatedWarnings() {
  for (const auto& [text, repeats] : seen_)
    if (repeats > 0) Debug::LogWarning(text + " (" + std::to_string(repeats) + " more time" + (repeats == 1 ? ")" : "s)"));
}

}  // namespace sr
