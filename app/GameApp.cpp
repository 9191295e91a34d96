#include "GameApp.h"

#include "AssetCheck.h"
#include "AutoPlayer.h"
#include "ErrorScreen.h"
#include "Balance.h"
#include "LevelOverview.h"
#include "SessionRecording.h"
#include "GameAssetChecks.h"

#include "GameTypes.h"
#include "framework/Profile.h"
#include "framework/GameManager.h"
#include "framework/RunRecorder.h"
#include "platform/AdService.h"
#include "platform/App.h"
#include "platform/Assets.h"
#include "platform/Debug.h"
#include "platform/FileUtil.h"
#include "platform/GameObject.h"
#include "platform/Layouts.h"
#include "platform/Time.h"
#include "platform/World.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <array>
#include <filesystem>
#include <optional>
#include <random>
#include <thread>

namespace sr {
namespace {

std::string DefaultAssetsDir(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  return (exe.parent_path() / "assets").string();
}

// The player's progress as the session leaves it, with the save file's field names.
nlohmann::ordered_json ProfileJson() {
  return {{"nCoins", Profile::CoinAmount()},
          {"level", Profile::Level()},
          {"levelFinish", Profile::LevelFinish()},
          {"levelFireRate", Profile::LevelFireRate()},
          {"levelDmg", Profile::LevelDmg()},
          {"maxIndexLevelCard", Profile::MaxIndexLevelCard()},
          {"baseMoneyBuyGun", Profile::BaseMoneyBuyGun()},
          {"currentStage", Profile::CurrentStage()}};
}

bool WriteReport(const std::string& file, uint64_t frames, double gameSeconds, double realSeconds,
                 const CommandLine& cl, const std::string& exitReason) {
  std::string error;
  if (!WriteFileAtomic(file, ReportText(frames, gameSeconds, realSeconds, cl, exitReason, 2) + "\n", &error)) {
    Debug::LogError("[App] cannot write the report " + file + ": " + error);
    return false;
  }
  return true;
}

bool WriteRecording(const std::string& file, const Recording& recording) {
  std::string error;
  if (WriteFileAtomic(file, RecordingJson(recording), &error)) return true;
  std::fprintf(stderr, "squadrun: cannot write the recording %s: %s\n", file.c_str(), error.c_str());
  return false;
}

// A folder removed with everything in it when the scope ends ("" = none).
struct TemporaryFolder {
  explicit TemporaryFolder(std::string path) : path_(std::move(path)) {}
  ~TemporaryFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

 private:
  std::string path_;
};

int RunAssetCheck(const WorldConfig& config) {
  World world(config);
  RegisterGameAssetChecks();
  AssetCheckReport report = CheckAssets();
  for (const AssetProblem& p : report.problems)
    std::fprintf(stderr, "%s%s\n", p.warning ? "warning: " : "", p.message.c_str());
  size_t failures = report.failures(), warnings = report.problems.size() - failures;
  std::fprintf(stderr, "asset check: %d files, %zu problem%s, %zu warning%s\n", report.filesChecked, failures,
               failures == 1 ? "" : "s", warnings, warnings == 1 ? "" : "s");
  return failures == 0 ? 0 : 1;
}

template <class T>
bool HoldsComponent(const Layout& layout) {
  for (GameObject* root : layout.rootObjects())
    if (root->GetComponentInChildren<T>(true)) return true;
  return false;
}

// The reason the boot layout did not load, for the one line a player or developer reads.
std::string WhyNoBootLayout(World& world, const std::string& layout) {
  namespace fs = std::filesystem;
  const std::string folder = world.resources().roots().empty() ? "" : world.resources().roots().front();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return "the assets folder '" + folder + "' does not exist (see --assets)";
  const std::string file = "Layouts/" + layout + ".json";
  if (!world.resources().Locate("Layouts/" + layout, std::array<const char*, 1>{".json"}))
    return "the assets folder '" + folder + "' has no " + file;
  return "the boot layout " + file + " does not load";
}

WorldConfig MakeWorldConfig(const CommandLine& cl, const char* argv0) {
  WorldConfig config;
  config.headless = cl.headless;
  config.fixedFrameDt = cl.fixedDt ? *cl.fixedDt : (cl.headless ? 1.0f / 60.0f : 0.0f);
  config.seed = cl.seed.value_or(static_cast<uint32_t>(std::random_device{}()));
  config.assetRoots = {AssetsDirFor(cl, argv0)};
  config.dataDir = cl.dataDir.empty() ? HostPlatform::DefaultDataFolder() : cl.dataDir;
  config.screenWidth = cl.width;
  config.screenHeight = cl.height;
  if (!config.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(config.dataDir, ec);
    // Writes cut short by a crash or a kill leave their temporary files behind.
    RemoveStaleTempFiles(config.dataDir);
  }
  return config;
}

}  // namespace

std::string ReportText(uint64_t frames, double gameSeconds, double realSeconds, const CommandLine& cl,
                       const std::string& exitReason, int indent) {
  nlohmann::ordered_json report;
  report["version"] = Application::version();
  report["exit"] = exitReason;
  report["frames"] = frames;
  report["gameSeconds"] = gameSeconds;
  report["realSeconds"] = realSeconds;
  if (cl.seed) report["seed"] = *cl.seed;
  auto levels = nlohmann::ordered_json::array();
  int wins = 0, losses = 0;
  for (const LevelRecord& r : RunRecorder::levels()) {
    nlohmann::ordered_json l;
    l["level"] = r.level;
    l["levelName"] = r.levelName;
    l["finish"] = r.finish;
    l["result"] = r.result;
    l["coins"] = r.coins;
    l["coinsSpent"] = r.coinsSpent;
    l["squadAtGoal"] = r.squadAtGoal;
    l["frames"] = r.frames;
    l["seconds"] = r.seconds;
    levels.push_back(std::move(l));
    (r.result == "Lose" ? losses : wins)++;
  }
  report["levelsPlayed"] = levels.size();
  report["wins"] = wins;
  report["losses"] = losses;
  report["levels"] = std::move(levels);
  report["profile"] = ProfileJson();
  return report.dump(indent);
}

const char* StopReason(const CommandLine& cl, uint64_t frames) {
  if (cl.frames && frames >= static_cast<uint64_t>(cl.frames)) return "frames";
  if (cl.levels && RunRecorder::levels().size() >= static_cast<size_t>(cl.levels)) return "levels";
  if (Application::quitRequested()) return "quit";
  return nullptr;
}

std::string AssetsDirFor(const CommandLine& cl, const char* argv0) {
  return cl.assetsDir.empty() ? DefaultAssetsDir(argv0) : cl.assetsDir;
}

// A phone stops the game while a full-screen advert covers it (the advert takes the screen and
// the app is paused). The desktop and headless hosts draw the advert themselves, so they hold the
// game's clock instead: a run does not go on, and cannot be lost, under an advert nobody can see
// past. The advert's countdown runs on real time and goes on.
class GameSession::AdvertPause {
 public:
  void Update() {
    bool covered = AdService::overlay().kind != AdOverlayKind::None;
    if (covered && !paused_) {
      savedScale_ = Time::timeScale();
      Time::SetTimeScale(0);
      paused_ = true;
    } else if (!covered && paused_) {
      Time::SetTimeScale(savedScale_);
      paused_ = false;
    }
  }

 private:
  bool paused_ = false;
  float savedScale_ = 1;
};

GameSession::GameSession() = default;
GameSession::~GameSession() = default;

std::unique_ptr<GameSession> GameSession::Start(const CommandLine& cl, const char* argv0, const Recording* replay) {
  RegisterAllTypes();
  RunRecorder::Reset();
  WorldConfig config = MakeWorldConfig(cl, argv0);

  PlatformOptions options;
  options.headless = cl.headless;
  options.render = !cl.noRender;
  options.width = cl.width;
  options.height = cl.height;
  options.renderSettings.smoothEdges = !cl.screenshot.empty() || !cl.headless;
  options.takeInput = replay == nullptr;
  std::unique_ptr<GameSession> session(new GameSession());
  session->builtAssets_ = DefaultAssetsDir(argv0);
  session->platform_ = HostPlatform::Create(options);
  if (!session->platform_) {
    std::fprintf(stderr, "squadrun: cannot open the %s (see the log above)\n", cl.headless ? "off-screen surface" : "window");
    return nullptr;
  }
  session->world_ = std::make_unique<World>(config);
  World& world = *session->world_;
  session->platform_->Attach(world);
  // The autoplay player plays the game, not the adverts: they close themselves when their
  // countdown ends (settings given on the command line still win).
  if (cl.autoplay || (replay && replay->autoplay)) AdService::settings().closeMode = AdCloseMode::AtEnd;
  if (replay) session->replay_ = std::make_unique<RecordingPlayer>(*replay);
  if (!cl.adSettings.empty()) ParseAdServiceSettings(cl.adSettings, AdService::settings(), nullptr);
  if (cl.autoplay) {
    AutoPlayerSettings settings;
    settings.seed = config.seed;
    if (cl.autoplaySkill) settings.skill = *cl.autoplaySkill;
    session->autoPlayer_ = std::make_unique<AutoPlayer>(settings);
  }
  session->advertPause_ = std::make_unique<AdvertPause>();
  // The boot layout holds the long-lived services; it starts the game.
  const std::string boot = cl.layout.empty() ? "GameManager" : cl.layout;
  Layout* layout = world.layouts().LoadNow(boot);
  if (!layout) {
    Application::ReportFatalError(WhyNoBootLayout(world, boot));
  } else if (cl.layout.empty() && !HoldsComponent<GameManager>(*layout)) {
    Application::ReportFatalError("the boot layout Layouts/" + boot + ".json has no GameManager: nothing would start the game");
  }
  return session;
}

void GameSession::ShowErrorScreen(std::string message) {
  // The game's world may be half-built: the screen gets a world of its own, with the same
  // assets (for the font) and no data folder (it writes nothing).
  WorldConfig config = world_->config();
  config.dataDir.clear();
  config.assetRoots.push_back(builtAssets_);  // the font, when --assets names a broken folder
  autoPlayer_.reset();
  world_.reset();
  world_ = std::make_unique<World>(config);
  platform_->Attach(*world_);
  BuildErrorScreen(message);
}

void GameSession::Record(Recording& recording) { recorder_ = std::make_unique<RecordingWriter>(recording); }
bool GameSession::replayDone() const { return replay_ && replay_->done(frames_); }

bool GameSession::Step() {
  if (!platform_->PumpEvents(*world_)) return false;
  if (replay_) replay_->Before(frames_, world_->input());
  advertPause_->Update();
  if (autoPlayer_) autoPlayer_->Tick();
  world_->Frame();
  if (recorder_) recorder_->Frame(frames_, world_->input(), Application::isPaused());
  platform_->Present();
  ++frames_;
  return true;
}

int RunGame(const CommandLine& cl, const char* argv0) {
  RegisterAllTypes();
  RunRecorder::Reset();

  if (cl.validateAssets) {
    WorldConfig config = MakeWorldConfig(cl, argv0);
    config.headless = true;
    config.dataDir.clear();  // the check writes nothing
    return RunAssetCheck(config);
  }
  if (cl.balance) return RunBalance(cl, argv0);
  if (!cl.overview.empty()) return RunOverview(cl, argv0);

  using Clock = std::chrono::steady_clock;
  auto realStart = Clock::now();
  CommandLine effective = cl;  // a replay's options come from its recording
  std::string replayFolder;
  std::optional<Recording> replay, recording;
  if (!cl.replay.empty() && !(replay = BeginReplay(effective, &replayFolder))) return 1;
  TemporaryFolder removeAtExit(replayFolder);
  if (!cl.record.empty()) recording = BeginRecording(effective, MakeWorldConfig(effective, argv0).dataDir);
  auto session = GameSession::Start(effective, argv0, replay ? &*replay : nullptr);
  if (!session) return 1;
  if (recording) session->Record(*recording);
  std::string exitReason = "quit";
  int rc = 0;
  auto frameStart = Clock::now();
  while (!session->replayDone()) {
    // Content the game cannot go on without: headless runs stop at once with the reason; a
    // window shows it until closed.
    if (std::string fatal = Application::fatalError(); !fatal.empty()) {  // a copy: the world goes
      std::fprintf(stderr, "squadrun: %s\n", fatal.c_str());
      exitReason = "error";
      rc = 1;
      if (cl.headless) break;
      session->ShowErrorScreen(fatal);
    }
    if (!session->Step()) break;
    if (const char* reason = StopReason(cl, session->frames())) {
      if (rc == 0) exitReason = reason;  // an error stays the reason
      break;
    }
    // A window keeps to the target frame rate; headless runs go as fast as they can.
    int fps = Application::targetFrameRate();
    if (!cl.headless && fps > 0) {
      auto due = frameStart + std::chrono::microseconds(1000000 / fps);
      std::this_thread::sleep_until(due);
      frameStart = std::max(due, Clock::now() - std::chrono::milliseconds(100));
    }
  }
  if (session->replayDone()) exitReason = "replay";
  if (recording && !WriteRecording(cl.record, *recording)) rc = 1;
  World& world = session->world();
  if (!cl.screenshot.empty()) {
    std::string error;
    if (!session->platform().SaveScreenshot(world, cl.screenshot, &error)) {
      std::fprintf(stderr, "squadrun: cannot write the screenshot %s: %s\n", cl.screenshot.c_str(), error.c_str());
      rc = 1;
    }
  }
  if (!cl.report.empty()) {
    double real = std::chrono::duration<double>(Clock::now() - realStart).count();
    if (!WriteReport(cl.report, session->frames(), world.time().time(), real, effective, exitReason)) rc = 1;
  }
  return rc;
}

}  // namespace sr
