// The whole game as `squadrun --headless` runs it (GameSession: platform, world, boot layout,
// autoplay player through the injected input path).
//
// Budgets: start-up to the first frame of the gameplay screen within 500 ms; resident memory
// flat across levels of autoplay (no growth per level once the first levels have warmed the pools
// and caches).
#include "GameApp.h"

#include "framework/RunRecorder.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "run/Gameplay.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace sr {
namespace {

// A data folder of its own per session, removed afterwards: every start is a first start (no
// save file, no preferences) and nothing is left in the user's folder.
class ScratchDataDir {
 public:
  explicit ScratchDataDir(const std::string& tag) {
    namespace fs = std::filesystem;
    path_ = fs::temp_directory_path() / ("squadrun-bench-" + tag + "-" + std::to_string(::getpid()));
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  ~ScratchDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

CommandLine HeadlessCommandLine(const ScratchDataDir& data, bool render) {
  CommandLine cl;
  cl.headless = true;
  cl.noRender = !render;
  cl.seed = 3;
  cl.assetsDir = SR_BENCH_ASSETS_DIR;
  cl.dataDir = data.path();
  return cl;
}

// Resident set size in bytes (second field of /proc/self/statm, in pages).
double ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long size = 0, resident = 0;
  int read = std::fscanf(f, "%ld %ld", &size, &resident);
  std::fclose(f);
  return read == 2 ? static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) : 0;
}

// Bytes the allocator has handed out and not had back: unlike the resident size it does not keep
// pages the allocator holds on to, so it tells growth from fragmentation.
double HeapInUseBytes() {
#if defined(__GLIBC__)
  struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
#else
  return 0;
#endif
}

struct MemorySample {
  double resident = 0, heap = 0, objects = 0;
  static MemorySample Take(World& world) {
    return {ResidentBytes(), HeapInUseBytes(), static_cast<double>(world.objectCount())};
  }
};

// Steps the session until the gameplay screen exists, then runs its first frame. False when the
// game never gets there.
bool StepToFirstGameplayFrame(GameSession& session) {
  for (int i = 0; i < 3600; ++i) {
    if (!session.Step()) return false;
    if (Gameplay::Instance()) return session.Step();
  }
  return false;
}

void BM_AppStartupToGameplay(benchmark::State& state) {
  bool render = state.range(0) != 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<ScratchDataDir>("startup");
    state.ResumeTiming();
    auto session = GameSession::Start(HeadlessCommandLine(*data, render), "squadrun-bench");
    if (!session || !StepToFirstGameplayFrame(*session)) {
      state.SkipWithError("the game did not reach the gameplay screen");
      return;
    }
    state.PauseTiming();
    frames = session->frames();
    session.reset();
    data.reset();
    state.ResumeTiming();
  }
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_AppStartupToGameplay)->ArgName("render")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The headless game without rendering, as a tool drives it: the autoplay player plays range(0)
// levels from a first start. The figure is the game's own clock against the wall clock (game
// seconds per wall second); every run plays the same levels the same way, so two builds compare
// on the same work.
void BM_AppAutoplayNoRender(benchmark::State& state) {
  auto levels = static_cast<size_t>(state.range(0));
  double gameSeconds = 0;
  uint64_t frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<ScratchDataDir>("autoplay");
    CommandLine cl = HeadlessCommandLine(*data, false);
    cl.autoplay = true;
    state.ResumeTiming();
    auto session = GameSession::Start(cl, "squadrun-bench");
    if (!session) {
      state.SkipWithError("the game did not start");
      return;
    }
    while (RunRecorder::levels().size() < levels) {
      if (!session->Step()) {
        state.SkipWithError("the game quit before the last level");
        return;
      }
    }
    state.PauseTiming();
    gameSeconds += session->world().time().time();
    frames += session->frames();
    session.reset();
    data.reset();
    state.ResumeTiming();
  }
  state.counters["game_seconds_per_second"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AppAutoplayNoRender)->ArgName("levels")->Arg(20)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

// Plays range(1) levels with the autoplay player and samples memory when the 10th, the middle and
// the last level end: resident size, heap in use and the world's live objects (a level's objects
// that outlive its unload show there first). The allocator keeps the pages of the busiest level
// seen so far, so the resident size still climbs for a few dozen levels after the 10th; the
// growth per level is taken over the second half, where the budget wants it flat.
void BM_AppAutoplayResidentMemory(benchmark::State& state) {
  bool render = state.range(0) != 0;
  auto levels = static_cast<size_t>(state.range(1));
  constexpr size_t kWarmLevels = 10;
  size_t middle = std::max(kWarmLevels, levels / 2);
  MemorySample warm, half, end;
  for (auto _ : state) {
    ScratchDataDir data("memory");
    CommandLine cl = HeadlessCommandLine(data, render);
    cl.autoplay = true;
    auto session = GameSession::Start(cl, "squadrun-bench");
    if (!session) {
      state.SkipWithError("the game did not start");
      return;
    }
    size_t sampled = 0;
    while (RunRecorder::levels().size() < levels) {
      if (!session->Step()) {
        state.SkipWithError("the game quit before the last level");
        return;
      }
      size_t played = RunRecorder::levels().size();
      if (played == sampled) continue;
      sampled = played;
      if (played == kWarmLevels) warm = MemorySample::Take(session->world());
      if (played == middle) half = MemorySample::Take(session->world());
    }
    end = MemorySample::Take(session->world());
  }
  constexpr double kMiB = 1024.0 * 1024.0;
  double between = static_cast<double>(std::max<size_t>(levels - middle, 1));
  state.counters["rss_at_10_MiB"] = warm.resident / kMiB;
  state.counters["rss_at_end_MiB"] = end.resident / kMiB;
  state.counters["rss_growth_per_level_KiB"] = (end.resident - half.resident) / 1024.0 / between;
  state.counters["heap_growth_per_level_KiB"] = (end.heap - half.heap) / 1024.0 / between;
  state.counters["objects_at_10"] = warm.objects;
  state.counters["objects_at_end"] = end.objects;
}
BENCHMARK(BM_AppAutoplayResidentMemory)
    ->ArgNames({"render", "levels"})
    ->Args({0, 100})
    ->Args({1, 30})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sr
