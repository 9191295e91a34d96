// The game program: builds the world from the command line, boots the game, runs the frame loop
// until a limit is reached or the player quits, then writes the screenshot and the report.
#pragma once

#include "CommandLine.h"
#include "platform/HostPlatform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string>

namespace sr {

class AutoPlayer;
class RecordingPlayer;
class RecordingWriter;
class World;
struct Recording;

// One running game: the platform (window or off-screen surface), the world with the boot layout
// loaded, and the autoplay player when asked for. RunGame drives it; benchmarks drive it too, so
// they measure the game exactly as `squadrun` runs it.
class GameSession {
 public:
  // Opens the platform, builds the world and loads the boot layout (or cl.layout). Null, with the
  // reason on stderr, when the platform cannot open; a layout that cannot load is reported as the
  // game's fatal error (Application::fatalError). With `replay` the session takes its input from
  // the recording (cl carries its options, see BeginReplay), not from the platform.
  static std::unique_ptr<GameSession> Start(const CommandLine& cl, const char* argv0, const Recording* replay = nullptr);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // One frame of the loop: events, the autoplay player's input, the world's frame, presentation.
  // False (and no frame run) when the platform asks to quit.
  bool Step();
  // Replaces the game's world by one that shows `message` (see ErrorScreen.h); `message` is a
  // copy, as it may come from the world that goes.
  void ShowErrorScreen(std::string message);
  World& world() { return *world_; }
  HostPlatform& platform() { return *platform_; }
  uint64_t frames() const { return frames_; }
  // From now on every frame's input goes into `recording` (which must outlive the session).
  void Record(Recording& recording);
  // A replay has played every frame of its recording.
  bool replayDone() const;

 private:
  class AdvertPause;
  GameSession();

  std::unique_ptr<HostPlatform> platform_;
  std::unique_ptr<World> world_;
  std::unique_ptr<AutoPlayer> autoPlayer_;
  std::unique_ptr<AdvertPause> advertPause_;
  std::unique_ptr<RecordingWriter> recorder_;
  std::unique_ptr<RecordingPlayer> replay_;
  uint64_t frames_ = 0;
  std::string builtAssets_;  // the assets beside the program
};

// The assets folder of the command line: --assets, else assets/ beside the program.
std::string AssetsDirFor(const CommandLine& cl, const char* argv0);

// Why a run stops after the frame it just ran: "frames" or "levels" when a limit of the command
// line is reached, "quit" when the game asked to quit; null to go on.
const char* StopReason(const CommandLine& cl, uint64_t frames);

// The summary of a run that `--report` writes and the browser page publishes: version, why it
// stopped, frames, game and real seconds, the seed, every level played with its result, and the
// profile the session ends with. `indent` as nlohmann::json's dump: -1 gives one line.
std::string ReportText(uint64_t frames, double gameSeconds, double realSeconds, const CommandLine& cl,
                       const std::string& exitReason, int indent);

// Returns the process exit code.
int RunGame(const CommandLine& cl, const char* argv0);

}  // namespace sr
