// Adverts: the capping timeline of interstitials, and every path of a rewarded or interstitial
// request ending in exactly one callback, with its toasts and the loading shield.
#include "support/TestWorld.h"

#include "framework/Ads.h"
#include "framework/Analytics.h"
#include "framework/Profile.h"
#include "framework/SceneManager.h"
#include "framework/SoundManager.h"
#include "platform/AdService.h"
#include "platform/AndroidBridge.h"
#include "platform/App.h"
#include "platform/Layouts.h"
#include "platform/Time.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

using V = std::vector<std::string>;

// Drives advert requests against a service whose switches make adverts fill, fail, raise or close
// early, on a clock that moves when a test steps the world. A test sets the switches, calls
// Ads::Init, advances the time, makes a request and counts its callbacks. The constructor and the
// table tests share Reset, so every case begins from a new world with the same short advert. The
// switches and the overlay are static state of AdService, which is why switches go in after Reset
// and before the request they should affect.
class AdsTest : public test::WorldTest {
 protected:
  // The set-up sits in a method because ASSERT_NE returns from its function with a value of type
  // void, which a constructor does not allow.
  AdsTest() { Reset(); }

  void Reset() {
    MakeWorld({std::string(SR_TEST_DATA_DIR) + "/framework"});
    ASSERT_NE(world().layouts().LoadNow("TestBoot"), nullptr);
    // Half a second lets an advert run out well inside the 120 steps the helpers wait. The tests
    // that wait for a close button step 1 s for the same reason.
    AdService::settings().adSeconds = 0.5f;
    AdService::settings().closeMode = AdCloseMode::AtEnd;
    logs.Clear();
  }
  // Stops on the first frame at or after the given time, and does nothing if that time has already
  // passed, so calls must go forward in time.
  void AdvanceTo(double seconds) {
    while (Time::realtimeSinceStartup() < seconds) Step();
  }
  GameObject* LoadingShield() {
    return world().layouts().Find("TestBoot")->rootObjects()[0]->transform()->Find("LoadingShield")->gameObject();
  }
  V Toasts() const {
    V out;
    // rfind from position 0 is a prefix test, and the prefix with its blank is 8 characters long:
    // "[Toast] Hello" gives "Hello", and other log lines are passed over.
    for (auto& l : logs.lines())
      if (l.text.rfind("[Toast] ", 0) == 0) out.push_back(l.text.substr(8));
    return out;
  }
  // The one-shot interstitial request at the current time; steps until its callback ran.
  bool TryInterstitial(int* calls) {
    // The counter must be 0 on entry, or the loop below ends without a step. The limit of 120
    // steps turns a callback that never comes into a failed check in the caller instead of an
    // endless loop.
    bool shown = Ads::ShowInterstitial("level_1_Win", [calls] { ++*calls; });
    for (int i = 0; i < 120 && *calls == 0; ++i) Step();
    return shown;
  }
  // A rewarded video that plays to its end and is closed.
  void WatchRewarded() {
    int calls = 0;
    // Starts as Closed so that finding Watched afterwards proves the callback set it.
    RewardedVideoState result = RewardedVideoState::Closed;
    Ads::ShowRewardedVideo("Revive", [&](RewardedVideoState s) {
      ++calls;
      result = s;
    });
    for (int i = 0; i < 120 && calls == 0; ++i) Step();
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(result, RewardedVideoState::Watched);
  }
};

// Launch at 0, Init at 5: no interstitial before 45 s (rewarded rule) nor before 65 s (60 s
// after Init); then one every 60 s after a close, and none within 45 s of a watched video.
TEST_F(AdsTest, InterstitialsFollowTheCappingTimeline) {
  // Inside this test the name hides the fixture's Step method, so the body moves the clock through
  // AdvanceTo and the helpers.
  struct Step {
    double at;
    const char* what;  // "show" or "watch"
    bool expectShown;
  };
  // The entries share one world and must stay in time order, since each depends on the closes
  // before it. The advert shown at 65.2 closes near 65.7, so 125.9 is 60.2 s later and passes.
  // That one closes near 126.4: at 186.5 the 60 s are over, but the video that ended near 150.5 is
  // 36 s old and still refuses; at 195.7 it is 45.2 s old.
  const Step timeline[] = {
      {30.0, "show", false},   // the 45 s rule
      {64.5, "show", false},   // 60 s after Init not yet over
      {65.2, "show", true},    // closes about 0.5 s later
      {100.0, "show", false},  // next one 60 s after that close
      {125.9, "show", true},
      {150.0, "watch", true},  // a watched video at ~150.5
      {186.5, "show", false},  // 60 s since the interstitial, but not 45 s since the video
      {195.7, "show", true},
  };
  AdvanceTo(5.0);
  Ads::Init();
  for (const auto& s : timeline) {
    SCOPED_TRACE(std::string(s.what) + " at " + std::to_string(s.at));
    AdvanceTo(s.at);
    if (std::string(s.what) == "watch") {
      WatchRewarded();
      continue;
    }
    int calls = 0;
    EXPECT_EQ(TryInterstitial(&calls), s.expectShown);
    EXPECT_EQ(calls, 1);
    // The 1 ms margin leaves no room for a step inside TryInterstitial, nor for AdvanceTo to
    // overshoot, so a refused entry needs a time that a frame lands on.
    if (!s.expectShown) {
      EXPECT_LT(Time::realtimeSinceStartup(), s.at + 0.001) << "a refused request calls back at once";
    }
  }
}

TEST_F(AdsTest, TheInterstitialPlacementTextCarriesTheCappingTime) {
  AdvanceTo(1.0);
  Ads::Init();
  AdvanceTo(70.0);
  int calls = 0;
  Ads::ShowInterstitial("level_7_CompleteRun", [&] { ++calls; });
  Step();
  EXPECT_EQ(AdService::overlay().kind, AdOverlayKind::Interstitial);
  // The overlay shows the 60 s capping time and not the placement given in the request.
  EXPECT_EQ(AdService::overlay().placement, "FS60");
}

// Every way an interstitial request can go: one callback, at once or when the advert is done.
struct InterstitialCase {
  const char* label;
  // Runs after Reset and before Ads::Init, so the first load already sees the switches.
  std::function<void()> setup;
  // The value the request returns. It means the request was accepted, and stays true when the show
  // then fails or raises.
  bool expectShown;
  // Whether the callback has already run when the request returns.
  bool expectAtOnce;
};

TEST_F(AdsTest, EveryInterstitialRequestCallsBackExactlyOnce) {
  const InterstitialCase cases[] = {
      {"shown and closed", [] {}, true, false},
      {"the show fails", [] { AdService::settings().interstitialShowFails = true; }, true, false},
      {"the show call raises", [] { AdService::settings().interstitialShowRaises = true; }, true, true},
      {"nothing loaded", [] { AdService::settings().interstitialFill = false; }, false, true},
      {"closed by the player", [] { AdService::settings().closeMode = AdCloseMode::Player; }, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Without a new world a switch would leak into the next case: interstitialFill = false from
    // "nothing loaded" would refuse the advert that "closed by the player" needs.
    Reset();
    c.setup();
    Ads::Init();
    AdvanceTo(61.0);
    int calls = 0;
    bool shown = Ads::ShowInterstitial("level_1_Win", [&] { ++calls; });
    EXPECT_EQ(shown, c.expectShown);
    EXPECT_EQ(calls, c.expectAtOnce ? 1 : 0);
    // Long enough for a half-second advert to end by itself, so an overlay that is still up
    // belongs to the case where the player has to close it.
    for (int i = 0; i < 60; ++i) Step();
    if (AdService::overlay().kind != AdOverlayKind::None) {
      EXPECT_EQ(calls, 0) << "still showing";
      EXPECT_TRUE(AdService::PressClose());
    }
    // These steps let the close arrive, and would also expose a second callback in the cases that
    // finished earlier.
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(AdsTest, AFailedShowLoadsTheNextInterstitialAsACloseDoes) {
  Ads::Init();
  AdvanceTo(61.0);
  AdService::settings().interstitialShowFails = true;
  int calls = 0;
  ASSERT_TRUE(TryInterstitial(&calls));
  ASSERT_EQ(calls, 1);
  AdService::settings().interstitialShowFails = false;
  StepSeconds(2.0f);
  EXPECT_TRUE(AdService::IsInterstitialReady()) << "the next one is loaded";
  calls = 0;
  // This comes about 2 s after the failed show, so a failure does not start another 60 s wait.
  EXPECT_TRUE(TryInterstitial(&calls)) << "the failure did not end interstitials";
  EXPECT_EQ(calls, 1);
}

TEST_F(AdsTest, ASecondInterstitialRequestDuringTheFirstCallsBackAtOnce) {
  AdService::settings().closeMode = AdCloseMode::Player;
  Ads::Init();
  AdvanceTo(61.0);
  int first = 0, second = 0;
  ASSERT_TRUE(Ads::ShowInterstitial("a", [&] { ++first; }));
  // The first advert is now up and stays up, since in Player mode it waits for PressClose.
  Step(2);
  AdService::settings().interstitialLoadSeconds = 0;  // even if another one were ready
  EXPECT_FALSE(Ads::ShowInterstitial("b", [&] { ++second; }));
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(AdService::PressClose()) << "an interstitial's close button waits for its countdown";
  StepSeconds(1.0f);
  EXPECT_TRUE(AdService::PressClose());
  Step(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(AdsTest, AVipPlayerNeverSeesAnInterstitial) {
  Profile::SetVip(true);
  Ads::Init();
  // Both time rules are long over at 200 s, which leaves the VIP state as the reason for the
  // refusal.
  AdvanceTo(200.0);
  int calls = 0;
  EXPECT_FALSE(Ads::ShowInterstitial("level_1_Win", [&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  Profile::SetVip(false);
  // The VIP state is read at each request, so clearing it is enough without a new Init. The
  // counter is still 1 from the refusal, so the helper does not step and just the return value
  // counts here.
  EXPECT_TRUE(TryInterstitial(&calls));
}

TEST_F(AdsTest, NoInterstitialBeforeTheServiceStarts) {
  // Late enough for the 45 s rule to be over, so the refusal comes from Ads::Init not having run.
  AdvanceTo(120.0);
  int calls = 0;
  EXPECT_FALSE(Ads::ShowInterstitial("level_1_Win", [&] { ++calls; }));
  EXPECT_EQ(calls, 1);
}

// Every way a rewarded request can go: one callback with its state, its toasts, and the
// loading shield gone at the end.
struct RewardedCase {
  const char* label;
  std::function<void()> setup;
  RewardedVideoState expected;
  V toasts;
  // Stands last with a default so that most cases can leave it out; false skips Ads::Init.
  bool startService = true;
};

TEST_F(AdsTest, EveryRewardedRequestEndsInExactlyOneResult) {
  const std::string unavailable = "No video available at the moment. Try again later";
  const std::string noNetwork = "No internet connection. Try again";
  const std::string failed = "Video failed to show. Please retry";
  // Toasts are compared as whole lists, so order and repeats matter: a failed show gives the
  // unavailable text once and the failure text twice. Without a network the connection text
  // replaces the unavailable text.
  const RewardedCase cases[] = {
      {"watched to the end", [] {}, RewardedVideoState::Watched, {}},
      {"closed early",
       [] {
         // Closing after 0.1 s of a 0.5 s video comes before the reward is earned.
         AdService::settings().closeMode = AdCloseMode::Early;
         AdService::settings().closeAfterSeconds = 0.1f;
       },
       RewardedVideoState::Closed, {}},
      {"no video", [] { AdService::settings().rewardedAvailable = false; }, RewardedVideoState::NotReady, {unavailable}},
      {"no video and no network",
       [] {
         AdService::settings().rewardedAvailable = false;
         Application::SetInternetReachability(NetworkReachability::NotReachable);
       },
       RewardedVideoState::NotReady, {noNetwork}},
      {"the show fails", [] { AdService::settings().rewardedShowFails = true; }, RewardedVideoState::Failed,
       {unavailable, failed, failed}},
      {"the video goes away during the request", [] { AdService::settings().rewardedAvailableQueries = 1; },
       RewardedVideoState::NotReady, {unavailable}},
      {"service not started", [] {}, RewardedVideoState::NotReady, {unavailable}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Reset();
    c.setup();
    if (c.startService) Ads::Init();
    Step(3);
    // Collects every result, so a second callback within the 120 steps below makes the size 2 and
    // fails the case.
    std::vector<RewardedVideoState> results;
    Ads::ShowRewardedVideo("UpgradeDmgAds", [&](RewardedVideoState s) { results.push_back(s); });
    for (int i = 0; i < 120; ++i) Step();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.expected);
    EXPECT_EQ(Toasts(), c.toasts);
    EXPECT_FALSE(LoadingShield()->activeSelf());
    EXPECT_EQ(AdService::overlay().kind, AdOverlayKind::None);
  }
}

TEST_F(AdsTest, TheLoadingShieldCoversTheScreenUntilTheVideoOpens) {
  AdService::settings().closeMode = AdCloseMode::Player;
  Ads::Init();
  Step(3);
  // Switched off first, so that finding it active after the request proves the request switched it
  // on.
  LoadingShield()->SetActive(false);
  Ads::ShowRewardedVideo("X2_start_ads", [](RewardedVideoState) {});
  EXPECT_TRUE(LoadingShield()->activeSelf());
  // The type needs its namespace because the fixture's method of the same name hides it.
  EXPECT_TRUE(LoadingShield()->GetComponent<sr::LoadingShield>()->spinning());
  EXPECT_FLOAT_EQ(LoadingShield()->GetComponent<sr::LoadingShield>()->targetOpacity(), 0.7f);
  Step();  // the opened event
  EXPECT_EQ(AdService::overlay().kind, AdOverlayKind::RewardedVideo);
  EXPECT_FLOAT_EQ(LoadingShield()->GetComponent<sr::LoadingShield>()->targetOpacity(), 0.0f) << "fading out";
  StepSeconds(0.55f);
  EXPECT_FALSE(LoadingShield()->activeSelf());
  EXPECT_FALSE(LoadingShield()->GetComponent<sr::LoadingShield>()->spinning());
}

// The game is silent while an advert plays, and sounds again once it has closed.
TEST_F(AdsTest, SoundIsMutedWhileEitherKindOfAdvertPlays) {
  GameObject::Create("Sound")->AddComponent<SoundManager>();
  AudioSource* sfx = FindObjectOfType<SoundManager>()->sfxPlayer();
  AdService::settings().closeMode = AdCloseMode::Player;
  Ads::Init();
  AdvanceTo(61.0);
  // The interstitial goes first because it depends on the 61 s reached above; the rewarded video
  // follows straight after it. Both pass an empty callback, so the close must also work with
  // nothing to call.
  for (const char* kind : {"interstitial", "rewarded"}) {
    SCOPED_TRACE(kind);
    if (std::string(kind) == "interstitial") ASSERT_TRUE(Ads::ShowInterstitial("level_1_Win", {}));
    else Ads::ShowRewardedVideo("Revive", {});
    Step(2);
    EXPECT_EQ(sfx->volume(), 0.0f);
    StepSeconds(1.0f);
    ASSERT_TRUE(AdService::PressClose());
    Step();
    EXPECT_EQ(sfx->volume(), 1.0f);
  }
}

TEST_F(AdsTest, ASecondRewardedRequestWhileOneIsPendingIsClosedAtOnce) {
  AdService::settings().closeMode = AdCloseMode::Player;
  Ads::Init();
  Step(3);
  std::vector<RewardedVideoState> first, second;
  Ads::ShowRewardedVideo("Revive", [&](RewardedVideoState s) { first.push_back(s); });
  Step(2);
  Ads::ShowRewardedVideo("GiftFinish", [&](RewardedVideoState s) { second.push_back(s); });
  EXPECT_EQ(second, std::vector<RewardedVideoState>{RewardedVideoState::Closed});
  StepSeconds(1.0f);  // past the countdown: the reward is earned
  // Earning the reward does not report it: the result waits for the close.
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(AdService::PressClose());
  Step();
  EXPECT_EQ(first, std::vector<RewardedVideoState>{RewardedVideoState::Watched});
  EXPECT_EQ(second.size(), 1u);
}

TEST_F(AdsTest, OnlyAWatchedVideoDelaysTheNextInterstitial) {
  // A video closed early at 50 s does not count; the interstitial is due at 60 s after Init.
  AdService::settings().closeMode = AdCloseMode::Early;
  AdService::settings().closeAfterSeconds = 0.1f;
  Ads::Init();
  AdvanceTo(50.0);
  // Starts as Watched so that the check for Closed cannot pass without the callback.
  RewardedVideoState result = RewardedVideoState::Watched;
  Ads::ShowRewardedVideo("Revive", [&](RewardedVideoState s) { result = s; });
  StepSeconds(0.5f);
  ASSERT_EQ(result, RewardedVideoState::Closed);
  // Had the video counted, the 45 s rule would refuse until about 95 s.
  AdvanceTo(61.0);
  int calls = 0;
  EXPECT_TRUE(TryInterstitial(&calls));
}

TEST_F(AdsTest, ServiceSettingsParseFromText) {
  AdServiceSettings s;
  std::string error;
  ASSERT_TRUE(ParseAdServiceSettings("rewardedAvailable=false,adSeconds=2.5,closeMode=Early", s, &error)) << error;
  EXPECT_FALSE(s.rewardedAvailable);
  EXPECT_FLOAT_EQ(s.adSeconds, 2.5f);
  EXPECT_EQ(s.closeMode, AdCloseMode::Early);
  // In order: an unknown name, a negative time, a word that is no truth value, an unknown mode and
  // a name without a value.
  for (const char* bad : {"nope=1", "adSeconds=-1", "rewardedAvailable=maybe", "closeMode=Later", "adSeconds"}) {
    SCOPED_TRACE(bad);
    AdServiceSettings before;
    // The valid pair comes first, so a parser that applied values as it read them would have
    // changed interstitialFill before reaching the error.
    EXPECT_FALSE(ParseAdServiceSettings(std::string("interstitialFill=false,") + bad, before, &error));
    EXPECT_TRUE(before.interstitialFill) << "nothing applied on an error";
    EXPECT_FALSE(error.empty());
  }
}

// A rewarded video counts down only while the app is in front: time spent in the background
// does not earn the reward.
TEST_F(AdsTest, TheAppInTheBackgroundHoldsTheVideosCountdown) {
  AdService::settings().closeMode = AdCloseMode::Player;
  Ads::Init();
  Step(3);
  std::vector<RewardedVideoState> results;
  Ads::ShowRewardedVideo("Revive", [&](RewardedVideoState s) { results.push_back(s); });
  Step(2);
  ASSERT_EQ(AdService::overlay().kind, AdOverlayKind::RewardedVideo);
  float left = AdService::overlay().secondsLeft;
  Application::SetPaused(true);
  // Four times the length of the video, so a countdown that ran on in the background would have
  // reached zero.
  StepSeconds(2.0f);
  EXPECT_FLOAT_EQ(AdService::overlay().secondsLeft, left);
  Application::SetPaused(false);
  StepSeconds(1.0f);
  // The countdown stops at exactly 0 although 1 s is more than what was left.
  EXPECT_EQ(AdService::overlay().secondsLeft, 0.0f);
  ASSERT_TRUE(AdService::PressClose());
  Step();
  EXPECT_EQ(results, std::vector<RewardedVideoState>{RewardedVideoState::Watched});
}

}  // namespace
}  // namespace sr
