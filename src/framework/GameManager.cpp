#include "framework/GameManager.h"

#include "framework/Analytics.h"
#include "framework/Attribution.h"
#include "framework/Config.h"
#include "framework/SceneManager.h"
#include "platform/AnalyticsService.h"
#include "platform/App.h"
#include "platform/Time.h"
#include "platform/World.h"

#include <atomic>
#include <memory>
#include <stdexcept>

namespace sr {
namespace {

// Written by the dependency check's worker, read on the main thread: release stores, acquire
// loads. Shared so that a check answering late never writes into freed memory.
struct BootFlags {
  std::atomic<bool> analyticsReady{false};
  std::atomic<bool> answeredUnavailable{false};
  bool analyticsUnavailable = false;  // main thread only
};

struct BootState {
  std::shared_ptr<BootFlags> flags = std::make_shared<BootFlags>();
};

BootFlags& Flags() { return *World::Current()->Local<BootState>().flags; }

}  // namespace

void GameManager::Init(std::function<void()> onComplete) {
  if (GameManager* gm = Instance()) gm->InitInstance(std::move(onComplete));
}

bool GameManager::AnalyticsReady() { return Flags().analyticsReady.load(std::memory_order_acquire); }
bool GameManager::AnalyticsUnavailable() { return Flags().analyticsUnavailable; }

void GameManager::InitInstance(std::function<void()> onComplete) {
  switch (_state) {
    case State::InitializingAnalytics:
    case State::InitializingConfig:
      if (onComplete) _queue.push_back(std::move(onComplete));
      return;
    case State::Initialized:
      if (onComplete) onComplete();
      return;
    case State::None:
      _state = State::InitializingAnalytics;
      _initRealtime = Time::realtimeSinceStartup();
      Application::SetTargetFrameRate(60);
      GameplayAnalyticsService::Initialize();
      SocialService::Init();
      StartAnalytics();
      if (onComplete) _queue.push_back(std::move(onComplete));
      return;
  }
  throw std::out_of_range("GameManager: state " + std::to_string(static_cast<int32_t>(_state)) + " is not a State");
}

void GameManager::StartAnalytics() {
  std::shared_ptr<BootFlags> flags = World::Current()->Local<BootState>().flags;
  EventAnalyticsService::CheckDependenciesAsync([flags](DependencyStatus status) {
    // On the worker thread: only the collection switch and the flags.
    if (status == DependencyStatus::Available) {
      EventAnalyticsService::SetAnalyticsCollectionEnabled(true);
      flags->analyticsReady.store(true, std::memory_order_release);
    } else {
      flags->answeredUnavailable.store(true, std::memory_order_release);
    }
  });
}

void GameManager::Start() {
  // Someone else started the boot (the gameplay screen, started directly) and opens its screens.
  if (_state == State::Initialized || !_queue.empty()) return;
  Init([] { SceneManager::OpenScene(SceneID::Gameplay); });
}

void GameManager::Update() {
  switch (_state) {
    case State::None:
    case State::Initialized:
      return;
    case State::InitializingAnalytics: {
      if (AnalyticsReady()) {
        AdvanceToConfig();
        return;
      }
      BootFlags& flags = Flags();
      bool unavailable = flags.answeredUnavailable.load(std::memory_order_acquire);
      if (!unavailable && Time::realtimeSinceStartup() - _initRealtime < kAnalyticsWaitSeconds) return;
      Debug::LogWarning(unavailable ? "[GameManager] the event analytics service is unavailable; booting without it"
                                    : "[GameManager] the event analytics service did not answer in time; booting without it");
      flags.analyticsUnavailable = true;
      Analytics::DiscardPendingEvents();
      AdvanceToConfig();
      return;
    }
    case State::InitializingConfig:
      if (!Config::Initialized()) return;
      _state = State::Initialized;
      SetEnabled(false);
      RunQueue();
      return;
  }
  throw std::out_of_range("GameManager: state " + std::to_string(static_cast<int32_t>(_state)) + " is not a State");
}

void GameManager::AdvanceToConfig() {
  _state = State::InitializingConfig;
  Config::Init();
  Attribution::Init();
}

void GameManager::RunQueue() {
  // One failing callback must not keep the others (the gameplay screen among them) from running.
  while (!_queue.empty()) {
    auto callback = std::move(_queue.front());
    _queue.pop_front();
    if (!callback) continue;
    try {
      callback();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("[GameManager] a boot callback failed: ") + e.what());
    }
  }
}

}  // namespace sr
