#include "framework/Ads.h"

#include "framework/Analytics.h"
#include "framework/Attribution.h"
#include "framework/Config.h"
#include "framework/Profile.h"
#include "framework/SceneManager.h"
#include "framework/SoundManager.h"
#include "platform/AndroidBridge.h"
#include "platform/App.h"
#include "platform/CharConv.h"
#include "platform/Debug.h"
#include "platform/Time.h"
#include "platform/Tween.h"

#include <charconv>

namespace sr {
namespace {

// The platform's default text of a number: "60", "60.5".
std::string NumberText(float value) {
  char buf[32];
  auto [end, ec] = ToChars(buf, buf + sizeof(buf), value);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(value);
}

template <class F>
void WithAds(F&& f) {
  // Events may still arrive while the app shuts down; there is nothing to do with them then.
  if (Ads::shuttingDown()) return;
  f();
}

}  // namespace

// ---- Class-wide operations -------------------------------------------------------------------

bool Ads::ShowInterstitial(const std::string& place, std::function<void()> onFinished) {
  Ads* ads = Instance();
  if (ads && ads->CanShowInterstitial()) {
    ads->_interstitialPlace = place;
    if (AdService::IsInterstitialReady()) {
      ads->ShowReadyInterstitial(std::move(onFinished));
      return true;
    }
  }
  if (onFinished) onFinished();
  return false;
}

void Ads::ShowRewardedVideo(const std::string& place, std::function<void(RewardedVideoState)> callback) {
  if (Ads* ads = Instance()) ads->RequestRewardedVideo(place, std::move(callback));
  else if (callback) callback(RewardedVideoState::NotReady);
}

bool Ads::RewardedVideoReady() {
  Ads* ads = Instance();
  return ads && ads->_state == State::Initialized && AdService::IsRewardedVideoAvailable();
}

void Ads::Init() {
  if (Ads* ads = Instance()) ads->InitInstance();
}

void Ads::HideBanner() {
  try {
    AdService::HideBanner();
  } catch (const std::exception&) {
    // Banners are never required; the service's refusal changes nothing.
  }
}

void Ads::OnApplicationPause(bool paused) { AdService::OnApplicationPause(paused); }

double Ads::Now() { return Time::realtimeSinceStartup(); }

// ---- Start ------------------------------------------------------------------------------------

void Ads::InitInstance() {
  if (_state != State::NotInitialized) return;
  _state = State::Initializing;
  _lastInterstitialShowTime = Now();
  RegisterEvents();
  Application::AddPauseListener([](bool paused) { OnApplicationPause(paused); });
  std::string id = AdService::GetAdvertiserId();
  AdService::SetUserId(id);
  Analytics::SetUserId(id);
  AdService::Init(Config::AdAppKey());
  Tweens::DelayedCall(InterstitialLoadDelayTime, [] { AdService::LoadInterstitial(); }, false);
  _state = State::Initialized;
}

void Ads::RegisterEvents() {
  // The handlers reach the instance through the singleton, never through a kept pointer.
  auto on = [](void (Ads::*handler)()) {
    return [handler] { WithAds([handler] { if (Ads* a = Instance()) (a->*handler)(); }); };
  };
  AdServiceEvents e;
  e.rewardedVideoOpened = on(&Ads::OnRewardedVideoOpened);
  e.rewardedVideoEnded = on(&Ads::OnRewardedVideoWatched);
  e.rewardedVideoRewarded = [watched = on(&Ads::OnRewardedVideoWatched)](const AdPlacement&) { watched(); };
  e.rewardedVideoClosed = on(&Ads::OnRewardedVideoClosed);
  e.rewardedVideoShowFailed = [failed = on(&Ads::OnRewardedVideoShowFailed)](const AdError&) { failed(); };
  e.interstitialShowSucceeded = on(&Ads::OnInterstitialShowSucceeded);
  e.interstitialShowFailed = [failed = on(&Ads::OnInterstitialShowFailed)](const AdError&) { failed(); };
  e.interstitialClosed = on(&Ads::OnInterstitialClosed);
  e.interstitialLoadFailed = [](const AdError&) { AdService::LoadInterstitial(); };
  e.bannerLoaded = on(&Ads::OnBannerLoaded);
  e.bannerLoadFailed = [failed = on(&Ads::OnBannerLoadFailed)](const AdError&) { failed(); };
  e.bannerClicked = [] { Analytics::LogBannerClickedEvent(); };
  AdService::SetEvents(std::move(e));
}

// ---- Interstitials ----------------------------------------------------------------------------

bool Ads::CanShowInterstitial() const {
  if (Profile::Vip() || _state != State::Initialized) return false;
  double now = Now();
  if (now - _lastRewardedVideoShowTime < Config::InterstitialRewardedVideoCappingTime()) return false;
  float capping = _interstitialShown ? Config::InterstitialCappingTime() : Config::FirstInterstitialCappingTime();
  if (now - _lastInterstitialShowTime < capping) return false;
  // One advert at a time: a second request would take the first one's callback slot.
  return !_interstitialInFlight;
}

void Ads::ShowReadyInterstitial(std::function<void()> onFinished) {
  if (!InterstitialAllowed) {
    if (onFinished) onFinished();
    return;
  }
  _onIntersitialRequestProcessed = std::move(onFinished);
  _interstitialInFlight = true;
  try {
    AdService::ShowInterstitial("FS" + NumberText(Config::InterstitialCappingTime()));
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("[Ads] interstitial show refused: ") + e.what());
    FinishInterstitialRequest();
  }
}

void Ads::FinishInterstitialRequest() {
  // Cleared before the call, so that a callback that asks for the next advert starts afresh and
  // no later event can call it a second time.
  auto done = std::move(_onIntersitialRequestProcessed);
  _onIntersitialRequestProcessed = nullptr;
  _interstitialInFlight = false;
  if (done) done();
}

void Ads::OnInterstitialShowSucceeded() {
  SoundManager::Pause();
  Analytics::LogInterstitialShownEvent(_interstitialPlace);
  _interstitialShown = true;
}

void Ads::OnInterstitialShowFailed() {
  Analytics::LogInterstitialFailedEvent(_interstitialPlace);
  // A failed show uses up the loaded advert as a close does; without a new load one failure
  // would end interstitials for the session.
  AdService::LoadInterstitial();
  FinishInterstitialRequest();
}

void Ads::OnInterstitialClosed() {
  SoundManager::Resume();
  AdService::LoadInterstitial();
  _lastInterstitialShowTime = Now();
  FinishInterstitialRequest();
}

// ---- Rewarded videos --------------------------------------------------------------------------

void Ads::RequestRewardedVideo(const std::string& place, std::function<void(RewardedVideoState)> callback) {
  _rewardedVideoPlace = place;
  if (_rewardedPending) {
    if (callback) callback(RewardedVideoState::Closed);
    return;
  }
  if (!RewardedVideoReady()) {
    Analytics::LogRewardedVideoFailedEvent(place);
    if (callback) callback(RewardedVideoState::NotReady);
    ShowRewardedVideoFailMessage();
    return;
  }
  Analytics::LogRewardVideoClickedEvent(place);
  Attribution::TrackEvent(Attribution::RwClicked);
  _rewardedVideoState = RewardedVideoState::Closed;
  _rewardedVideoCallback = std::move(callback);
  _rewardedPending = true;
  SceneManager::ShowLoading(true, 0.7f, {});
  if (!AdService::IsRewardedVideoAvailable()) {
    // The video went away since the check above: no service event would end this request.
    SceneManager::HideLoading();
    Analytics::LogRewardedVideoFailedEvent(place);
    EndRewardedRequest(RewardedVideoState::NotReady);
    ShowRewardedVideoFailMessage();
    return;
  }
  try {
    AdService::ShowRewardedVideo();
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("[Ads] rewarded video show refused: ") + e.what());
    OnRewardedVideoShowFailed();
  }
}

void Ads::EndRewardedRequest(RewardedVideoState state) {
  auto callback = std::move(_rewardedVideoCallback);
  _rewardedVideoCallback = nullptr;
  _rewardedPending = false;
  if (callback) callback(state);
}

void Ads::ShowRewardedVideoFailMessage() {
  bool online = Application::internetReachability() != NetworkReachability::NotReachable;
  AndroidBridge::ShowToast(online ? "No video available at the moment. Try again later"
                                  : "No internet connection. Try again");
}

void Ads::OnRewardedVideoOpened() {
  Analytics::LogRewardedVideoShownEvent(_rewardedVideoPlace);
  Attribution::TrackEvent(Attribution::RwShown);
  SceneManager::HideLoading();
  SoundManager::Pause();
}

void Ads::OnRewardedVideoWatched() { _rewardedVideoState = RewardedVideoState::Watched; }

void Ads::OnRewardedVideoClosed() {
  if (_rewardedVideoState == RewardedVideoState::Watched) {
    _lastRewardedVideoShowTime = Now();
    Analytics::LogRewardVideoWatchedEvent(_rewardedVideoPlace);
    Attribution::TrackEvent(Attribution::RwWatched);
  }
  SceneManager::HideLoading();
  SoundManager::Resume();
  EndRewardedRequest(_rewardedVideoState);
}

void Ads::OnRewardedVideoShowFailed() {
  Analytics::LogRewardedVideoFailedEvent(_rewardedVideoPlace);
  ShowRewardedVideoFailMessage();
  SceneManager::HideLoading();
  EndRewardedRequest(RewardedVideoState::Failed);
  AndroidBridge::ShowToast("Video failed to show. Please retry");
  AndroidBridge::ShowToast("Video failed to show. Please retry");
}

// ---- Banners (never enabled in this game) ------------------------------------------------------

bool Ads::CanShowBanner() const {
  return !Profile::Vip() && Config::BannerEnabled() && _state == State::Initialized && _isBannerReady;
}

void Ads::ShowBanner() {
  if (!BannerAllowed || !CanShowBanner()) return;
  try {
    AdService::DisplayBanner();
  } catch (const std::exception&) {
    return;
  }
  Analytics::LogBannerShownedEvent();
}

void Ads::LoadBanner() {
  if (Config::BannerEnabled() && !_isBannerReady) AdService::LoadBanner();
}

void Ads::OnBannerLoaded() {
  _isBannerReady = true;
  ShowBanner();
}

void Ads::OnBannerLoadFailed() {
  Analytics::LogBannerFailedEvent();
  _isBannerReady = false;
}

}  // namespace sr
