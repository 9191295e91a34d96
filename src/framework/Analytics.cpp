#include "framework/Analytics.h"

#include "framework/Ads.h"
#include "framework/Attribution.h"
#include "framework/GameManager.h"
#include "framework/Profile.h"
#include "platform/Debug.h"
#include "platform/World.h"

namespace sr {
namespace {

struct AnalyticsQueue {
  std::deque<Analytics::PendingEvent> events;
};

// The name that starts the error line of a failed event-service call.
constexpr const char* kEventServiceName = "Event";

// A service that cannot write (a full disk) fails call after call: one line, then a count.
struct ServiceErrors {
  RepeatedWarnings warnings;
};

void LogServiceError(const std::exception& e) {
  World::Current()->Local<ServiceErrors>().warnings.Log(std::string(kEventServiceName) + " analytics exception: " + e.what());
}

}  // namespace

std::deque<Analytics::PendingEvent>& Analytics::PendingEvents() { return World::Current()->Local<AnalyticsQueue>().events; }

// ---- Free-form events ----

void Analytics::LogEvent(const std::string& eventName) {
  LogServiceEvent(eventName);
  GameplayAnalyticsService::AddDesignEvent(eventName);
}

void Analytics::LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue) {
  LogServiceEvent(eventName, paramName, paramValue);
  GameplayAnalyticsService::AddDesignEvent(eventName);
}

void Analytics::LogEvent(const std::string& eventName, const std::string& param1Name, const std::string& param1Value,
                         const std::string& param2Name, const std::string& param2Value) {
  LogServiceEvent(eventName, param1Name, param1Value, param2Name, param2Value);
  GameplayAnalyticsService::AddDesignEvent(eventName);
}

// ---- Levels: gameplay service first, then the event service, then attribution ----

std::string Analytics::LevelText() { return std::to_string(Profile::Level()); }

void Analytics::LogLevelStartEvent() {
  std::string level = LevelText();
  GameplayAnalyticsService::AddProgressionEvent(ProgressionStatus::Start, level);
  LogServiceEvent("level_" + level + "_start");
  Attribution::TrackEvent(Attribution::LevelStart);
}

void Analytics::LogLevelCompleteEvent() {
  std::string level = LevelText();
  GameplayAnalyticsService::AddProgressionEvent(ProgressionStatus::Complete, level);
  LogServiceEvent("level_" + level + "_complete");
}

void Analytics::LogLevelFailEvent() {
  std::string level = LevelText();
  GameplayAnalyticsService::AddProgressionEvent(ProgressionStatus::Fail, level);
  LogServiceEvent("level_" + level + "_fail");
}

// ---- Adverts ----

void Analytics::AdEvent(AdAction action, AdType type, const std::string& placement) {
  GameplayAnalyticsService::AddAdEvent(action, type, Ads::SdkName, placement);
}

void Analytics::LogRewardVideoClickedEvent(const std::string& placement) {
  AdEvent(AdAction::Clicked, AdType::RewardedVideo, placement);
  LogServiceEvent("ad_rw_clicked", "place", placement);
  Attribution::TrackEvent(Attribution::RwClicked);
}

void Analytics::LogRewardedVideoShownEvent(const std::string& placement) {
  AdEvent(AdAction::Show, AdType::RewardedVideo, placement);
  LogServiceEvent("ad_rw_shown", "place", placement);
  Attribution::TrackEvent(Attribution::RwShown);
}

void Analytics::LogRewardVideoWatchedEvent(const std::string& placement) {
  AdEvent(AdAction::RewardReceived, AdType::RewardedVideo, placement);
  LogServiceEvent("ad_rw_watched", "place", placement);
  Attribution::TrackEvent(Attribution::RwWatched);
}

void Analytics::LogRewardedVideoFailedEvent(const std::string& placement) {
  // The event service hears the same name as for a shown video; the gameplay event tells them apart.
  AdEvent(AdAction::FailedShow, AdType::RewardedVideo, placement);
  LogServiceEvent("ad_rw_shown", "place", placement);
}

void Analytics::LogInterstitialShownEvent(const std::string& placement) {
  AdEvent(AdAction::Show, AdType::Interstitial, placement);
  LogServiceEvent("ad_fs_shown", "place", placement);
  Attribution::TrackEvent(Attribution::FsShown);
}

void Analytics::LogInterstitialFailedEvent(const std::string& placement) {
  AdEvent(AdAction::FailedShow, AdType::Interstitial, placement);
  LogServiceEvent("ad_fs_failed");
}

void Analytics::LogInterstitialClickedEvent(const std::string& placement) {
  AdEvent(AdAction::Clicked, AdType::Interstitial, placement);
  LogServiceEvent("ad_fs_clicked", "place", placement);
}

void Analytics::LogBannerShownedEvent() {
  AdEvent(AdAction::Show, AdType::Banner, "");
  LogServiceEvent("ad_bn_shown");
}

void Analytics::LogBannerClickedEvent() {
  AdEvent(AdAction::Clicked, AdType::Banner, "");
  LogServiceEvent("ad_bn_clicked");
}

void Analytics::LogBannerFailedEvent() {
  AdEvent(AdAction::FailedShow, AdType::Banner, "");
  LogServiceEvent("ad_bn_failed");
}

// ---- The event service ----

void Analytics::SetUserId(const std::string& id) {
  try {
    EventAnalyticsService::SetUserId(id);
  } catch (const std::exception& e) {
    LogServiceError(e);
  }
}

void Analytics::DiscardPendingEvents() {
  auto& queue = PendingEvents();
  if (queue.empty()) return;
  Debug::LogWarning("[Analytics] " + std::to_string(queue.size()) +
                    " waiting events dropped: the event analytics service is unavailable");
  queue.clear();
}

void Analytics::LogServiceEvent(const std::string& eventName) { SendOrQueue({eventName, std::nullopt}); }

void Analytics::LogServiceEvent(const std::string& eventName, const std::string& paramName,
                                const std::string& paramValue) {
  SendOrQueue({eventName, std::vector<AnalyticsParameter>{{paramName, paramValue}}});
}

void Analytics::LogServiceEvent(const std::string& eventName, const std::string& param1Name,
                                const std::string& param1Value, const std::string& param2Name,
                                const std::string& param2Value) {
  SendOrQueue({eventName, std::vector<AnalyticsParameter>{{param1Name, param1Value}, {param2Name, param2Value}}});
}

void Analytics::SendOrQueue(PendingEvent event) {
  if (GameManager::AnalyticsReady()) {
    // Waiting events go first, even when this one comes before the per-frame step that would
    // send them.
    FlushPendingEvents();
    Send(event);
  } else if (!GameManager::AnalyticsUnavailable()) {
    PendingEvents().push_back(std::move(event));
  }
  // Else the boot gave up on the event service: nothing would ever send the event.
}

void Analytics::Send(const PendingEvent& event) {
  try {
    if (event.Parameters) EventAnalyticsService::LogEvent(event.Name, *event.Parameters);
    else EventAnalyticsService::LogEvent(event.Name);
  } catch (const std::exception& e) {
    LogServiceError(e);
  }
}

void Analytics::Update() {
  if (GameManager::AnalyticsReady()) FlushPendingEvents();
}

void Analytics::FlushPendingEvents() {
  auto& queue = PendingEvents();
  while (!queue.empty()) {
    PendingEvent event = std::move(queue.front());
    queue.pop_front();
    Send(event);
  }
}

}  // namespace sr
