// The whole game as `squadrun --headless` runs it (GameSession: platform, world, boot layout,
// autoplay player through the injected input path).
//
// Budgets: start-up to the first frame of the gameplay screen within 500 ms; resident memory
// flat across levels of autoplay (no growth per level once the first levels have warmed the pools
// and caches).
#include "GameApp.h"
#include "GameTypes.h"

#include "framework/RunRecorder.h"
#include "platform/Camera.h"
#include "platform/FileUtil.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/Renderer.h"
#include "platform/RenderSystem.h"
#include "platform/Texture.h"
#include "platform/Time.h"
#include "platform/UiBatch.h"
#include "platform/World.h"
#include "platform/sdl/DesktopPlatform.h"
#include "run/Gameplay.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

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

// The highest resident size since the last ResetPeakResident() (VmHWM), in bytes.
double PeakResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kib = 0;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmHWM: %lf", &kib) == 1) break;
  std::fclose(f);
  return kib * 1024.0;
}

// Lets the peak start again from the resident size of now (Linux: "5" to clear_refs), after
// handing freed memory back so that what earlier benchmarks left does not count.
void ResetPeakResident() {
  malloc_trim(0);
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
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

// Starts an autoplay session on `data` and steps it until `levels` levels have ended, calling
// `each(session)` after every frame. Null, with the benchmark marked as failed, when the game
// does not start or quits first.
template <class EachFrame>
std::unique_ptr<GameSession> PlayLevels(benchmark::State& state, const ScratchDataDir& data, bool render, size_t levels,
                                        EachFrame&& each) {
  CommandLine cl = HeadlessCommandLine(data, render);
  cl.autoplay = true;
  auto session = GameSession::Start(cl, "squadrun-bench");
  if (!session) {
    state.SkipWithError("the game did not start");
    return nullptr;
  }
  while (RunRecorder::levels().size() < levels) {
    if (!session->Step()) {
      state.SkipWithError("the game quit before the last level");
      return nullptr;
    }
    each(*session);
  }
  return session;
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
    state.ResumeTiming();
    auto session = PlayLevels(state, *data, false, levels, [](GameSession&) {});
    if (!session) return;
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
// The JSON files a start-up without drawing reads on its way to the first gameplay frame, found
// by running one.
std::vector<std::filesystem::path> JsonFilesReadByStartup() {
  std::set<std::filesystem::path> files;
  SetFileReadObserver([&](const std::filesystem::path& file) {
    if (file.extension() == ".json" && file.string().starts_with(SR_BENCH_ASSETS_DIR)) files.insert(file);
  });
  {
    ScratchDataDir data("startup-files");
    auto session = GameSession::Start(HeadlessCommandLine(data, false), "squadrun-bench");
    if (session) StepToFirstGameplayFrame(*session);
  }
  SetFileReadObserver(nullptr);
  return {files.begin(), files.end()};
}

// Floor of the start-up without drawing: the program's own start (its types, a world on the
// game's assets and a fresh data folder) and reading and parsing the JSON files that start-up
// reads. Everything else it does (building objects from them, the first frames) comes on top.
void BM_AppStartupFloorJson(benchmark::State& state) {
  std::vector<std::filesystem::path> files = JsonFilesReadByStartup();
  size_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto data = std::make_unique<ScratchDataDir>("floor");
    state.ResumeTiming();
    RegisterAllTypes();
    WorldConfig config;
    config.headless = true;
    config.seed = 3;
    config.assetRoots = {SR_BENCH_ASSETS_DIR};
    config.dataDir = data->path();
    auto world = std::make_unique<World>(config);
    bytes = 0;
    for (const auto& file : files) {
      auto text = ReadFileText(file);
      if (!text) continue;
      bytes += text->size();
      auto json = nlohmann::json::parse(*text, nullptr, false, true);
      benchmark::DoNotOptimize(json);
    }
    state.PauseTiming();
    world.reset();
    data.reset();
    state.ResumeTiming();
  }
  state.counters["files"] = static_cast<double>(files.size());
  state.counters["KiB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_AppStartupFloorJson)->Unit(benchmark::kMillisecond);

// The least a drawn frame of the game takes: the off-screen GL context at the game's size, the
// three programs a frame of the game uses (scene, sky, interface) and one frame that draws with
// each of them (a lit box in front of the sky, a rectangle of interface), waited for.
struct GlFloorFrame {
  std::unique_ptr<DesktopPlatform> platform;
  std::unique_ptr<World> world;
  std::unique_ptr<Material> material;
  ~GlFloorFrame() { world.reset(); }  // the box goes before its material and the context

  static std::unique_ptr<GlFloorFrame> Draw() {
    auto floor = std::make_unique<GlFloorFrame>();
    PlatformOptions options;
    options.headless = true;
    floor->platform = DesktopPlatform::Create(options);
    if (!floor->platform) return nullptr;
    WorldConfig config;
    config.headless = true;
    floor->world = std::make_unique<World>(config);
    floor->platform->Attach(*floor->world);
    GameObject* camera = GameObject::Create("Main Camera");
    camera->transform()->SetPosition({0, 2, -6});
    camera->AddComponent<Camera>();
    floor->material = Material::Create(ShaderKind::Lit, {0.9f, 0.4f, 0.3f, 1});
    GameObject::Create("Box")->AddComponent<MeshRenderer>()->SetSharedMaterial(floor->material.get());
    RenderSystem* rs = floor->world->GetSystem<RenderSystem>();
    rs->AddOverlayPass([](UiBatch& ui) { ui.DrawRect({20, 20, 200, 60}, {0, 0, 0, 0.5f}); });
    floor->world->Frame();
    rs->Finish();
    return floor;
  }
};

// Floor of the start-up with drawing: the least a drawn frame takes (above).
void BM_AppStartupFloorGl(benchmark::State& state) {
  for (auto _ : state) {
    auto floor = GlFloorFrame::Draw();
    if (!floor) {
      state.SkipWithError("no off-screen GL context");
      return;
    }
    state.PauseTiming();
    floor.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AppStartupFloorGl)->Unit(benchmark::kMillisecond);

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
    size_t sampled = 0;
    auto session = PlayLevels(state, data, render, levels, [&](GameSession& playing) {
      size_t played = RunRecorder::levels().size();
      if (played == sampled) return;
      sampled = played;
      if (played == kWarmLevels) warm = MemorySample::Take(playing.world());
      if (played == middle) half = MemorySample::Take(playing.world());
    });
    if (!session) return;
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

// What the drawing side holds at the end of a session, as counters: textures by kind and meshes,
// the bytes kept in the process ("cpu") and handed to GL ("gl"), and the whole heap in use.
void CountDrawingMemory(benchmark::State& state) {
  constexpr double kMiB = 1024.0 * 1024.0;
  auto put = [&](const std::string& what, const MemoryUse& use) {
    state.counters[what + "_count"] = static_cast<double>(use.count);
    state.counters[what + "_cpu_MiB"] = static_cast<double>(use.cpuBytes) / kMiB;
    state.counters[what + "_gl_MiB"] = static_cast<double>(use.glBytes) / kMiB;
  };
  for (const auto& [kind, use] : Texture::MemoryInUse()) put("textures_" + kind, use);
  put("meshes", Mesh::MemoryInUse());
  state.counters["heap_in_use_MiB"] = HeapInUseBytes() / kMiB;
}

// Floor of the rendered game's memory: the peak resident size of the process while it makes the
// least a drawn frame takes (the GL context, three programs, one frame; see GlFloorFrame).
void BM_AppRenderedPeakMemoryFloor(benchmark::State& state) {
  double peak = 0;
  for (auto _ : state) {
    ResetPeakResident();
    auto floor = GlFloorFrame::Draw();
    if (!floor) {
      state.SkipWithError("no off-screen GL context");
      return;
    }
    peak = PeakResidentBytes();
    CountDrawingMemory(state);
  }
  state.counters["peak_MiB"] = peak / (1024.0 * 1024.0);
}
BENCHMARK(BM_AppRenderedPeakMemoryFloor)->Iterations(1)->Unit(benchmark::kMillisecond);

// The peak resident size of the process over range(0) levels of the game drawn off-screen at
// 540×960 by the autoplay player, and how much of it came after the 2nd level (the budget wants
// none: once the first levels have warmed the caches and pools, a level needs no new memory).
void BM_AppRenderedPeakMemory(benchmark::State& state) {
  auto levels = static_cast<size_t>(state.range(0));
  constexpr size_t kWarmLevels = 2;
  double peak = 0, peakWarm = 0;
  for (auto _ : state) {
    ResetPeakResident();
    ScratchDataDir data("rendered-memory");
    auto session = PlayLevels(state, data, true, levels, [&](GameSession&) {
      if (RunRecorder::levels().size() == kWarmLevels && peakWarm == 0) peakWarm = PeakResidentBytes();
    });
    if (!session) return;
    peak = PeakResidentBytes();
    CountDrawingMemory(state);
  }
  constexpr double kMiB = 1024.0 * 1024.0;
  state.counters["peak_MiB"] = peak / kMiB;
  state.counters["peak_at_level_2_MiB"] = peakWarm / kMiB;
  state.counters["peak_growth_after_level_2_MiB"] = (peak - peakWarm) / kMiB;
}
BENCHMARK(BM_AppRenderedPeakMemory)->ArgName("levels")->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace sr
