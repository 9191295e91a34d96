// The one JSON reader of files (platform/JsonText.h), which adds JSON pointers, positions and a
// depth limit to the library's parser, against its floor: the library's own parser on the same
// text. Both read every JSON file of the game's assets, comments allowed, once per iteration.
#include "platform/FileUtil.h"
#include "platform/JsonText.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& AssetTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SR_BENCH_ASSETS_DIR))
      if (entry.is_regular_file() && entry.path().extension() == ".json")
        if (auto text = sr::ReadFileText(entry.path())) out.push_back(std::move(*text));
    return out;
  }();
  return texts;
}

template <class Read>
void ReadAll(benchmark::State& state, Read&& read) {
  size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : AssetTexts()) {
      auto json = read(text);
      benchmark::DoNotOptimize(json);
    }
  }
  for (const std::string& text : AssetTexts()) bytes += text.size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["files"] = static_cast<double>(AssetTexts().size());
}

void BM_JsonReaderAssetFiles(benchmark::State& state) {
  ReadAll(state, [](const std::string& text) { return sr::ReadJson(text, {.comments = true}); });
}
BENCHMARK(BM_JsonReaderAssetFiles)->Unit(benchmark::kMillisecond);

void BM_JsonReaderFloorLibraryParse(benchmark::State& state) {
  ReadAll(state, [](const std::string& text) { return nlohmann::json::parse(text, nullptr, false, true); });
}
BENCHMARK(BM_JsonReaderFloorLibraryParse)->Unit(benchmark::kMillisecond);

}  // namespace
