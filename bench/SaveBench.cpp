// The save file: one write as the profile makes it (derive the key, encrypt, write atomically)
// and one load (read, derive, decrypt, parse). Budget: 2 ms each.
#include "BenchWorld.h"

#include "BuildSettings.h"
#include "framework/Profile.h"
#include "framework/Security.h"
#include "framework/UserData.h"
#include "platform/FileUtil.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace sr {
namespace {

// A data folder of its own, removed afterwards.
struct BenchDataDir {
  BenchDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "squadrun-bench-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) path = buf.data();
  }
  ~BenchDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

std::unique_ptr<World> MakeWorldWithData(const std::filesystem::path& dir) {
  return bench::MakeWorld(1.0f / 60.0f, dir.string());
}

// A player some way into the game: a dozen skins and every counter set.
UserData SeasonedPlayer() {
  UserData d;
  d.nCoins = 1234567;
  d.level = 87;
  d.levelFinish = 30;
  d.firstTime = "03/14/2025 09:26:53";
  d.skins = {"Boy", "Ninja", "Pirate", "Robot", "Knight", "Cowboy",
             "Astronaut", "Chef", "Viking", "Wizard", "Diver", "Racer"};
  d.currentSkin = 5;
  d.levelFireRate = 25;
  d.levelDmg = 31;
  d.maxIndexLevelCard = 9;
  d.baseMoneyBuyGun = 4500;
  d.currentStage = 3;
  return d;
}

// A change and the frame that writes it: what the game pays in a frame after a change.
void BM_SaveWrite(benchmark::State& state) {
  BenchDataDir dir;
  auto world = MakeWorldWithData(dir.path);
  for (const auto& skin : SeasonedPlayer().skins) Profile::UnlockSkin(skin);
  world->Frame();
  int32_t coins = 0;
  for (auto _ : state) {
    Profile::SetCoinAmount(++coins);
    world->Frame();
  }
  state.SetLabel(std::to_string(std::filesystem::file_size(dir.path / "save.dat")) + " bytes");
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMicrosecond);

// The same without the file: key derivation and encryption alone.
void BM_SaveEncrypt(benchmark::State& state) {
  const std::string json = UserDataToJson(SeasonedPlayer());
  for (auto _ : state) benchmark::DoNotOptimize(Security::Encrypt(json, build::kSavePassphrase));
}
BENCHMARK(BM_SaveEncrypt)->Unit(benchmark::kMicrosecond);

// Creating the profile of a returning player: read, decrypt and parse the file.
void BM_SaveProfileLoad(benchmark::State& state) {
  BenchDataDir dir;
  WriteFileAtomic(dir.path / "save.dat", Security::Encrypt(UserDataToJson(SeasonedPlayer()), build::kSavePassphrase));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = MakeWorldWithData(dir.path);
    state.ResumeTiming();
    benchmark::DoNotOptimize(Profile::Level());
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveProfileLoad)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sr
