#include "WebGame.h"

#include "GameApp.h"
#include "TrackView.h"
#include "framework/Profile.h"
#include "platform/App.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/web/WebPage.h"
#include "run/Gameplay.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace sr {
namespace {

using Clock = std::chrono::steady_clock;

struct PageRun {
  CommandLine cl;
  std::unique_ptr<GameSession> session;
  Clock::time_point start = Clock::now();
  bool sawGameplay = false;
};

nlohmann::ordered_json Probe(const PageRun& run);

void Stop(PageRun& run, const std::string& reason) {
  web::StopFrames();
  // The probe keeps answering with the game's last state.
  nlohmann::ordered_json last = Probe(run);
  last["running"] = false;
  web::SetProbe([text = last.dump()] { return text; });
  World& world = run.session->world();
  double real = std::chrono::duration<double>(Clock::now() - run.start).count();
  std::string report = ReportText(run.session->frames(), world.time().time(), real, run.cl, reason, -1);
  // The world shuts down first: what it writes on the way is on its way to the store before
  // anyone reads the report and reloads.
  run.session.reset();
  web::PublishReport(report);
}

void Frame(PageRun& run) {
  if (!run.session || run.session->platform().hidden()) return;
  // Content the game cannot go on without: the page shows the reason, as a window does.
  if (std::string fatal = Application::fatalError(); !fatal.empty()) {  // a copy: the world goes
    std::fprintf(stderr, "squadrun: %s\n", fatal.c_str());
    run.session->ShowErrorScreen(fatal);
  }
  if (!run.session->Step()) {
    Stop(run, "quit");
    return;
  }
  if (!run.sawGameplay && Gameplay::Instance()) {
    run.sawGameplay = true;
    web::MarkFirstGameplayFrame();
  }
  if (const char* reason = StopReason(run.cl, run.session->frames())) Stop(run, reason);
}

nlohmann::ordered_json Probe(const PageRun& run) {
  nlohmann::ordered_json out;
  out["running"] = run.session != nullptr;
  if (run.session) {
    World& world = run.session->world();
    out["frames"] = run.session->frames();
    out["gameSeconds"] = world.time().time();
    out["realtime"] = world.time().realtimeSinceStartup();
    out["paused"] = Application::isPaused();
    out["hidden"] = run.session->platform().hidden();
    if (Gameplay* gameplay = Gameplay::Instance()) {
      out["gameplayState"] = static_cast<int>(gameplay->state());
      TrackView view;
      view.Read(0);
      out["squadRunning"] = view.squad().running;
      out["squadX"] = view.squad().x;
    }
    out["level"] = Profile::Level();
    out["coins"] = Profile::CoinAmount();
  }
  return out;
}

}  // namespace

int RunGameInPage(const CommandLine& cl) {
  static PageRun run;  // as long as the page
  run.cl = cl;
  run.cl.assetsDir = "/assets";  // where the page's packed files are mounted
  run.session = GameSession::Start(run.cl, "squadrun");
  if (!run.session) {
    web::ShowPageMessage("The game could not start. The browser's console says why.");
    return 1;
  }
  web::SetProbe([] { return Probe(run).dump(); });
  web::RunFrames([] { Frame(run); });
  return 0;
}

}  // namespace sr
