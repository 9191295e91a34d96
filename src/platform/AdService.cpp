#include "platform/AdService.h"

#include "platform/AdServiceInternal.h"

#include "platform/CharConv.h"
#include "platform/Debug.h"
#include "platform/Time.h"
#include "platform/World.h"

#include <charconv>
#include <cmath>
#include <map>
#include <vector>

namespace sr {
namespace {

constexpr const char* kDefaultPlacement = "DefaultRewardedVideo";

struct Overlay {
  AdOverlayKind kind = AdOverlayKind::None;
  float elapsed = 0;
  float duration = 0;
  bool ended = false;
  std::string placement;
};

class AdSystem final : public WorldSystem {
 public:
  explicit AdSystem(bool headless) {
    if (headless) settings.closeMode = AdCloseMode::AtEnd;  // nobody is there to press close
  }

  void BeginFrame() override {
    float dt = World::Current()->time().unscaledDeltaTime();
    AdvanceLoad(dt);
    if (!paused) AdvanceOverlay(dt);
    CheckAvailability();
    Deliver();
    view_.Show(OverlayState());
  }

  AdOverlayState OverlayState() const {
    AdOverlayState out;
    out.kind = overlay.kind;
    out.secondsLeft = std::max(overlay.duration - overlay.elapsed, 0.0f);
    out.closeVisible = CloseVisible();
    out.placement = overlay.placement;
    return out;
  }

  // Queues an event handler call for the start of a later frame.
  template <class F>
  void Post(F&& call) { pending_.emplace_back(std::forward<F>(call)); }

  bool Available() const {
    return initialized && settings.rewardedAvailable && settings.rewardedAvailableQueries != 0 &&
           overlay.kind == AdOverlayKind::None;
  }

  void Open(AdOverlayKind kind, std::string placement) {
    overlay = Overlay{kind, 0, std::max(settings.adSeconds, 0.0f), false, std::move(placement)};
  }

  void Close() {
    AdOverlayKind kind = overlay.kind;
    overlay = Overlay{};
    if (kind == AdOverlayKind::Interstitial) Post([this] { Call(events.interstitialClosed); });
    if (kind == AdOverlayKind::RewardedVideo) Post([this] { Call(events.rewardedVideoClosed); });
  }

  bool CloseVisible() const {
    if (overlay.kind == AdOverlayKind::RewardedVideo) return true;
    return overlay.kind == AdOverlayKind::Interstitial && overlay.ended;
  }

  template <class... A, class... B>
  static void Call(const std::function<void(A...)>& handler, B&&... args) {
    if (handler) handler(std::forward<B>(args)...);
  }

  AdServiceSettings settings;
  AdServiceEvents events;
  bool initialized = false;
  bool paused = false;
  enum class Load { None, Loading, Ready } interstitial = Load::None;
  float loadLeft = 0;
  Overlay overlay;
  bool bannerLoaded = false, bannerShown = false;
  std::string userId;

 private:
  void AdvanceLoad(float dt) {
    if (interstitial != Load::Loading) return;
    loadLeft -= dt;
    if (loadLeft > 0) return;
    if (settings.interstitialFill) {
      interstitial = Load::Ready;
      Post([this] { Call(events.interstitialReady); });
    } else {
      interstitial = Load::None;
      Post([this] { Call(events.interstitialLoadFailed, AdError{509, "no fill"}); });
    }
  }

  void AdvanceOverlay(float dt) {
    if (overlay.kind == AdOverlayKind::None) return;
    overlay.elapsed += dt;
    if (!overlay.ended && overlay.elapsed >= overlay.duration) {
      overlay.ended = true;
      if (overlay.kind == AdOverlayKind::RewardedVideo) {
        AdPlacement placement{overlay.placement, "Reward", 1};
        Post([this] { Call(events.rewardedVideoEnded); });
        Post([this, placement] { Call(events.rewardedVideoRewarded, placement); });
      }
    }
    bool closeNow = (settings.closeMode == AdCloseMode::AtEnd && overlay.ended) ||
                    (settings.closeMode == AdCloseMode::Early &&
                     overlay.elapsed >= std::min(settings.closeAfterSeconds, overlay.duration));
    if (closeNow) Close();
  }

  void CheckAvailability() {
    bool now = Available();
    if (now == lastAvailable_) return;
    lastAvailable_ = now;
    Post([this, now] { Call(events.rewardedVideoAvailabilityChanged, now); });
  }

  void Deliver() {
    auto due = std::move(pending_);
    pending_.clear();
    for (auto& call : due) {
      try {
        call();
      } catch (const std::exception& e) {
        Debug::LogError(std::string("[AdService] an event handler failed: ") + e.what());
      }
    }
  }

  bool lastAvailable_ = false;
  std::vector<std::function<void()>> pending_;
  AdOverlayView view_;
};

AdSystem& System() {
  World* world = World::Current();
  if (auto* s = world->GetSystem<AdSystem>()) return *s;
  return world->AddSystem<AdSystem>(world->config().headless);
}

// ---- Settings text ----

bool ParseBool(const std::string& v, bool& out) {
  if (v == "true" || v == "1") out = true;
  else if (v == "false" || v == "0") out = false;
  else return false;
  return true;
}

bool ParseFloat(const std::string& v, float& out) {
  auto [ptr, ec] = FromChars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && ptr == v.data() + v.size() && std::isfinite(out) && out >= 0;
}

bool ParseInt(const std::string& v, int& out) {
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && ptr == v.data() + v.size();
}

bool ApplySetting(AdServiceSettings& s, const std::string& key, const std::string& value) {
  if (key == "interstitialFill") return ParseBool(value, s.interstitialFill);
  if (key == "interstitialLoadSeconds") return ParseFloat(value, s.interstitialLoadSeconds);
  if (key == "interstitialShowFails") return ParseBool(value, s.interstitialShowFails);
  if (key == "interstitialShowRaises") return ParseBool(value, s.interstitialShowRaises);
  if (key == "rewardedAvailable") return ParseBool(value, s.rewardedAvailable);
  if (key == "rewardedAvailableQueries") return ParseInt(value, s.rewardedAvailableQueries);
  if (key == "rewardedShowFails") return ParseBool(value, s.rewardedShowFails);
  if (key == "adSeconds") return ParseFloat(value, s.adSeconds);
  if (key == "closeAfterSeconds") return ParseFloat(value, s.closeAfterSeconds);
  if (key == "bannerFill") return ParseBool(value, s.bannerFill);
  if (key == "closeMode") {
    const EnumEntry* e = EnumInfoOf<AdCloseMode>().Find(value);
    if (e) s.closeMode = static_cast<AdCloseMode>(e->value);
    return e != nullptr;
  }
  return false;
}

}  // namespace

bool ParseAdServiceSettings(const std::string& text, AdServiceSettings& settings, std::string* error) {
  AdServiceSettings parsed = settings;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    std::string item = text.substr(start, end - start);
    start = end + 1;
    if (item.empty()) continue;
    size_t eq = item.find('=');
    std::string key = item.substr(0, eq);
    std::string value = eq == std::string::npos ? "" : item.substr(eq + 1);
    if (eq == std::string::npos || !ApplySetting(parsed, key, value)) {
      if (error) *error = "advert setting '" + item + "' is not a known key=value";
      return false;
    }
  }
  settings = parsed;
  return true;
}

// ---- SDK operations ----

AdServiceSettings& AdService::settings() { return System().settings; }
void AdService::SetEvents(AdServiceEvents events) { System().events = std::move(events); }

std::string AdService::GetAdvertiserId() { return System().settings.advertiserId; }
void AdService::SetUserId(const std::string& id) { System().userId = id; }

void AdService::Init(const std::string& appKey) {
  AdSystem& s = System();
  if (s.initialized) return;
  if (appKey.empty()) {
    Debug::LogWarning("[AdService] no application key; adverts stay off");
    return;
  }
  s.initialized = true;
  Debug::Log("[AdService] local mediation service started");
}

bool AdService::isInitialized() { return System().initialized; }

void AdService::LoadInterstitial() {
  AdSystem& s = System();
  if (!s.initialized) {
    s.Post([&s] { AdSystem::Call(s.events.interstitialLoadFailed, AdError{508, "not initialised"}); });
    return;
  }
  if (s.interstitial != AdSystem::Load::None) return;  // a load in flight or one ready
  s.interstitial = AdSystem::Load::Loading;
  s.loadLeft = s.settings.interstitialLoadSeconds;
}

bool AdService::IsInterstitialReady() {
  AdSystem& s = System();
  return s.initialized && s.interstitial == AdSystem::Load::Ready;
}

void AdService::ShowInterstitial(const std::string& placement) {
  AdSystem& s = System();
  if (s.settings.interstitialShowRaises) throw AdServiceError("the interstitial could not be shown");
  auto fail = [&s](AdError error) { s.Post([&s, error] { AdSystem::Call(s.events.interstitialShowFailed, error); }); };
  if (!IsInterstitialReady()) return fail({509, "no interstitial loaded"});
  if (s.overlay.kind != AdOverlayKind::None) return fail({510, "an advert is already showing"});
  s.interstitial = AdSystem::Load::None;  // shown or failed, the loaded advert is used up
  if (s.settings.interstitialShowFails) return fail({520, "the interstitial failed to show"});
  s.Open(AdOverlayKind::Interstitial, placement);
  s.Post([&s] { AdSystem::Call(s.events.interstitialOpened); });
  s.Post([&s] { AdSystem::Call(s.events.interstitialShowSucceeded); });
}

bool AdService::IsRewardedVideoAvailable() {
  AdSystem& s = System();
  if (!s.Available()) return false;
  if (s.settings.rewardedAvailableQueries > 0) --s.settings.rewardedAvailableQueries;
  return true;
}

void AdService::ShowRewardedVideo() {
  AdSystem& s = System();
  auto fail = [&s](AdError error) { s.Post([&s, error] { AdSystem::Call(s.events.rewardedVideoShowFailed, error); }); };
  if (s.overlay.kind != AdOverlayKind::None) return fail({510, "an advert is already showing"});
  if (!s.Available()) return fail({509, "no video available"});
  if (s.settings.rewardedShowFails) return fail({520, "the video failed to show"});
  s.Open(AdOverlayKind::RewardedVideo, kDefaultPlacement);
  s.Post([&s] { AdSystem::Call(s.events.rewardedVideoOpened); });
  s.Post([&s] { AdSystem::Call(s.events.rewardedVideoStarted); });
}

void AdService::LoadBanner() {
  AdSystem& s = System();
  if (s.initialized && s.settings.bannerFill) {
    s.bannerLoaded = true;
    s.Post([&s] { AdSystem::Call(s.events.bannerLoaded); });
  } else {
    s.Post([&s] { AdSystem::Call(s.events.bannerLoadFailed, AdError{509, "no banner"}); });
  }
}

void AdService::DisplayBanner() {
  AdSystem& s = System();
  s.bannerShown = s.bannerLoaded;
}

void AdService::HideBanner() { System().bannerShown = false; }

void AdService::OnApplicationPause(bool paused) { System().paused = paused; }

// ---- Overlay ----

AdOverlayState AdService::overlay() { return System().OverlayState(); }

bool AdService::PressClose() {
  AdSystem& s = System();
  if (!s.CloseVisible()) return false;
  s.Close();
  return true;
}

void AdService::ClickAd() {
  AdSystem& s = System();
  if (s.overlay.kind == AdOverlayKind::Interstitial) {
    s.Post([&s] { AdSystem::Call(s.events.interstitialClicked); });
  } else if (s.overlay.kind == AdOverlayKind::RewardedVideo) {
    AdPlacement placement{s.overlay.placement, "Reward", 1};
    s.Post([&s, placement] { AdSystem::Call(s.events.rewardedVideoClicked, placement); });
  }
}

}  // namespace sr
