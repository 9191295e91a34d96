#include "framework/RunRecorder.h"

#include "platform/Time.h"

#include <algorithm>

namespace sr {
namespace {
struct State {
  std::vector<LevelRecord> levels;
  LevelRecord current;
  bool inRun = false;
  double startTime = 0;
  std::vector<std::pair<int, std::function<void(const LevelRecord&)>>> listeners;
  int nextId = 1;
};
State& S() {
  static State state;
  return state;
}
}  // namespace

void RunRecorder::LevelStarted(int32_t level, std::string levelName, std::string finish) {
  State& s = S();
  s.current = LevelRecord{};
  s.current.level = level;
  s.current.levelName = std::move(levelName);
  s.current.finish = std::move(finish);
  s.current.startFrame = static_cast<uint64_t>(Time::frameCount());
  s.startTime = Time::time();
  s.inRun = true;
}

void RunRecorder::GoalReached(int32_t squad) {
  State& s = S();
  if (s.inRun && s.current.squadAtGoal < 0) s.current.squadAtGoal = squad;
}

void RunRecorder::LevelEnded(std::string result, int32_t coins, int32_t coinsSpent) {
  State& s = S();
  if (!s.inRun) return;  // a second end of the same run (e.g. a loss after the win) is not a run
  s.inRun = false;
  s.current.result = std::move(result);
  s.current.coins = coins;
  s.current.coinsSpent = coinsSpent;
  s.current.frames = static_cast<uint64_t>(Time::frameCount()) - s.current.startFrame;
  s.current.seconds = Time::time() - s.startTime;
  s.levels.push_back(s.current);
  auto listeners = s.listeners;
  for (auto& [id, f] : listeners) f(s.levels.back());
}

const std::vector<LevelRecord>& RunRecorder::levels() { return S().levels; }
bool RunRecorder::inRun() { return S().inRun; }

int RunRecorder::AddListener(std::function<void(const LevelRecord&)> listener) {
  int id = S().nextId++;
  S().listeners.emplace_back(id, std::move(listener));
  return id;
}

void RunRecorder::RemoveListener(int id) {
  std::erase_if(S().listeners, [id](const auto& l) { return l.first == id; });
}

void RunRecorder::Reset() {
  State& s = S();
  s.levels.clear();
  s.inRun = false;
  s.listeners.clear();
}

}  // namespace sr
