// The one logger of the game: debug-log lines go to stderr, tests can capture them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sr {

enum class LogLevel { Info, Warning, Error };

class Debug {
 public:
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);

  // A sink replaces stderr while set (tests capture lines with it); pass nullptr to restore.
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static void SetSink(Sink sink);

  // When false, Info lines are dropped (headless simulations keep stderr for warnings and errors).
  static void SetVerbose(bool verbose);

  // The first error line since the last ForgetFirstError (sinks or not): the cause the host names
  // when the game cannot go on.
  static const std::string& FirstError();
  static void ForgetFirstError();

  // While one is alive, error lines are logged as warnings: loads of media the game can do
  // without (a sound, a picture) report what is wrong without calling it an error.
  class ErrorsAsWarnings {
   public:
    ErrorsAsWarnings();
    ~ErrorsAsWarnings();
    ErrorsAsWarnings(const ErrorsAsWarnings&) = delete;
    ErrorsAsWarnings& operator=(const ErrorsAsWarnings&) = delete;
  };
};

// Warnings that may come every frame while a fault lasts (a full disk, a failing service, one
// that flaps between failing and working): each text is logged the first time only, and later
// ones are counted; the counts are logged as one more line per text ("... (N more times)") when
// the object goes (with its world, at the end of the run).
class RepeatedWarnings {
 public:
  RepeatedWarnings() = default;
  RepeatedWarnings(const RepeatedWarnings&) = delete;
  RepeatedWarnings& operator=(const RepeatedWarnings&) = delete;
  ~RepeatedWarnings();
  void Log(std::string_view message);

 private:
  std::vector<std::pair<std::string, long>> seen_;  // text and repeats after the first, in order
};

}  // namespace sr
