// Analytics and attribution as the services see them: the JSON lines of analytics.jsonl, the
// queue before the event service is ready, the names, parameters and order of every call.
#include "support/TestWorld.h"

#include "BuildSettings.h"
#include "framework/Analytics.h"
#include "framework/Attribution.h"
#include "framework/GameManager.h"
#include "framework/Profile.h"
#include "platform/AnalyticsService.h"
#include "platform/Time.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace sr {
namespace {

using Json = nlohmann::json;

// Reads analytics calls back from the file the services write and checks their order and content.
// The constructor adds the Analytics component, whose per-frame step sends queued events;
// MakeReady runs the dependency check for tests that need no queue. Calls parses the whole file
// anew each time, and CallsOf and EventNames narrow its result. A test therefore takes the number
// of lines before an action and uses it as the index of the first line that action adds.
class AnalyticsTest : public test::WorldTest {
 protected:
  AnalyticsTest() { GameObject::Create("Analytics")->AddComponent<Analytics>(); }

  // Starts the event service's check and steps until it is ready.
  void MakeReady() {
    GameManager::Init();
    // The limit keeps a check that never finishes from hanging the test. The assertion after it
    // leaves this helper but not the calling test, which runs on with the failure recorded.
    for (int i = 0; i < 10 && !GameManager::AnalyticsReady(); ++i) Step();
    ASSERT_TRUE(GameManager::AnalyticsReady());
  }
  std::string FileText() {
    // A file that does not exist yet reads as empty text, so Calls returns an empty list instead
    // of failing.
    std::ifstream in(dataDir() / "analytics.jsonl");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<Json> Calls() {
    std::vector<Json> out;
    std::istringstream in(FileText());
    // Json::parse throws on a line that is not complete JSON, so a broken line fails the test that
    // reads it.
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
  }
  // The calls of one service, with the set-up calls (initialize, check, collection) left out.
  std::vector<Json> CallsOf(const std::string& service) {
    std::vector<Json> out;
    for (auto& c : Calls()) {
      std::string kind = c["kind"];
      // These kinds are written while the services start, and would shift the indexes and counts
      // the tests rely on.
      if (c["service"] == service && kind != "initialize" && kind != "checkDependencies" && kind != "collection" &&
          kind != "init")
        out.push_back(c);
    }
    return out;
  }
  std::vector<std::string> EventNames() {
    std::vector<std::string> out;
    for (auto& c : CallsOf("events"))
      if (c["kind"] == "event") out.push_back(c["name"]);
    return out;
  }
};

TEST_F(AnalyticsTest, EveryCallIsOneJsonLineWithServiceKindNameParametersAndFrame) {
  MakeReady();
  Step(3);
  Analytics::LogEvent("level_3_Replay", "place", "Lose");
  // A copy, because CallsOf returns a temporary list.
  const Json c = CallsOf("events").back();
  std::vector<std::string> keys;
  for (auto& [k, v] : c.items()) keys.push_back(k);
  // Together with the five lookups below, the count proves there is no further field.
  EXPECT_EQ(keys.size(), 5u);
  EXPECT_EQ(c["service"], "events");
  EXPECT_EQ(c["kind"], "event");
  EXPECT_EQ(c["name"], "level_3_Replay");
  EXPECT_EQ(c["parameters"], (Json{{"place", "Lose"}}));
  // No step lies between the event and this check, so the world's frame counter still has the
  // value the line recorded.
  EXPECT_EQ(c["frame"], world().time().frameCount());
  // One line per call, each a complete JSON object.
  std::string text = FileText();
  // The counts agree only if the last line also ends in a line break, so that the next call starts
  // on a line of its own.
  EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')), Calls().size());
}

TEST_F(AnalyticsTest, EventsWaitForTheServiceInOrderAndGoBeforeLaterOnes) {
  // Keeps the check open for half a second, so that both events and the step after them still find
  // the event service not ready.
  AnalyticsServices::settings().dependencyCheckSeconds = 0.5f;
  GameManager::Init();
  Analytics::LogEvent("first");
  Analytics::LogEvent("second", "a", "1", "b", "2");
  Step();
  EXPECT_TRUE(EventNames().empty());
  // Nothing has reached the event service, yet both events are kept for it.
  EXPECT_EQ(Analytics::PendingEvents().size(), 2u);
  auto design = CallsOf("gameplay");
  ASSERT_EQ(design.size(), 2u) << "the gameplay service hears at once";
  EXPECT_EQ(design[0]["name"], "first");

  while (!GameManager::AnalyticsReady()) Step();
  // On the ready frame an event may be logged before the queue's own step: it still goes last.
  Analytics::LogEvent("third");
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(Analytics::PendingEvents().empty());
  EXPECT_EQ(CallsOf("events")[1]["parameters"].dump(), R"({"a":"1","b":"2"})") << "parameters in argument order";
}

TEST_F(AnalyticsTest, TheQueueEmptiesOnTheFirstFrameThatSeesTheServiceReady) {
  GameManager::Init();
  Analytics::LogEvent("waiting");
  while (!GameManager::AnalyticsReady()) Step();
  // Read before any further step, so an equal frame number means the queue was sent in the very
  // frame that reported ready.
  uint64_t readyFrame = world().time().frameCount();
  ASSERT_EQ(EventNames().size(), 1u) << "flushed by the wrapper's per-frame step";
  EXPECT_EQ(CallsOf("events")[0]["frame"], readyFrame);
}

TEST_F(AnalyticsTest, FreeFormEventsReachTheEventServiceFirstThenTheGameplayService) {
  MakeReady();
  // The number of lines so far is also the index of the first new one; two more lines mean one
  // call for each service.
  size_t before = Calls().size();
  Analytics::LogEvent("level_2_UpgradeDmg");
  auto calls = Calls();
  ASSERT_EQ(calls.size(), before + 2);
  EXPECT_EQ(calls[before]["service"], "events");
  EXPECT_EQ(calls[before + 1]["service"], "gameplay");
  EXPECT_EQ(calls[before + 1]["kind"], "design");
  EXPECT_EQ(calls[before + 1]["name"], "level_2_UpgradeDmg");
}

TEST_F(AnalyticsTest, LevelEventsCarryTheLevelNumberToBothServices) {
  MakeReady();
  // Must come before the count is taken, because Init writes a start line of its own, and before
  // the events, because a token tracked earlier is dropped.
  Attribution::Init();
  Profile::SetLevel(12);
  size_t before = Calls().size();
  Analytics::LogLevelStartEvent();
  Analytics::LogLevelCompleteEvent();
  Analytics::LogLevelFailEvent();
  auto calls = Calls();
  // Start adds three lines and complete and fail add two each, as they send no attribution token:
  // 3 + 2 + 2 = 7.
  ASSERT_EQ(calls.size(), before + 7);
  // Start: gameplay progression, then the event, then the attribution token.
  EXPECT_EQ(calls[before]["kind"], "progression");
  EXPECT_EQ(calls[before]["parameters"]["status"], "Start");
  EXPECT_EQ(calls[before]["name"], "12");
  EXPECT_EQ(calls[before + 1]["name"], "level_12_start");
  EXPECT_EQ(calls[before + 2]["service"], "attribution");
  // Attribution lines name a token by its fingerprint, so the expected value has to go through the
  // same function.
  EXPECT_EQ(calls[before + 2]["name"], AnalyticsServices::Fingerprint(Attribution::LevelStart));
  EXPECT_EQ(calls[before + 3]["parameters"]["status"], "Complete");
  EXPECT_EQ(calls[before + 4]["name"], "level_12_complete");
  EXPECT_EQ(calls[before + 5]["parameters"]["status"], "Fail");
  EXPECT_EQ(calls[before + 6]["name"], "level_12_fail");
}

// The advert events: gameplay ad event (action, type, network, placement), then the event
// service, then the attribution token for some.
struct AdEventCase {
  const char* label;
  std::function<void()> log;
  const char* action;
  const char* adType;
  // Expected in the gameplay call in every case; the banner calls take no placement and report an
  // empty text.
  const char* placement;
  const char* eventName;
  // Whether the event carries the placement as "place". When false, its parameters must be an
  // empty object.
  bool placeParameter;
  const char* token;  // nullptr: no attribution call
};

TEST_F(AnalyticsTest, AdvertEventsHaveTheirNamesParametersAndTokens) {
  const AdEventCase cases[] = {
      {"rewarded clicked", [] { Analytics::LogRewardVideoClickedEvent("Revive"); }, "Clicked", "RewardedVideo", "Revive",
       "ad_rw_clicked", true, Attribution::RwClicked},
      {"rewarded shown", [] { Analytics::LogRewardedVideoShownEvent("Revive"); }, "Show", "RewardedVideo", "Revive",
       "ad_rw_shown", true, Attribution::RwShown},
      {"rewarded watched", [] { Analytics::LogRewardVideoWatchedEvent("WinBonusGems"); }, "RewardReceived",
       "RewardedVideo", "WinBonusGems", "ad_rw_watched", true, Attribution::RwWatched},
      {"rewarded failed", [] { Analytics::LogRewardedVideoFailedEvent("Revive"); }, "FailedShow", "RewardedVideo",
       "Revive", "ad_rw_shown", true, nullptr},
      {"interstitial shown", [] { Analytics::LogInterstitialShownEvent("level_4_Win"); }, "Show", "Interstitial",
       "level_4_Win", "ad_fs_shown", true, Attribution::FsShown},
      {"interstitial failed", [] { Analytics::LogInterstitialFailedEvent("level_4_Win"); }, "FailedShow",
       "Interstitial", "level_4_Win", "ad_fs_failed", false, nullptr},
      {"interstitial clicked", [] { Analytics::LogInterstitialClickedEvent("level_4_Win"); }, "Clicked",
       "Interstitial", "level_4_Win", "ad_fs_clicked", true, nullptr},
      {"banner shown", [] { Analytics::LogBannerShownedEvent(); }, "Show", "Banner", "", "ad_bn_shown", false, nullptr},
      {"banner clicked", [] { Analytics::LogBannerClickedEvent(); }, "Clicked", "Banner", "", "ad_bn_clicked", false,
       nullptr},
      {"banner failed", [] { Analytics::LogBannerFailedEvent(); }, "FailedShow", "Banner", "", "ad_bn_failed", false,
       nullptr},
  };
  MakeReady();
  // Needed once for the whole table, since the cases share one world and one growing file; each
  // case counts the lines again before it logs.
  Attribution::Init();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    size_t before = Calls().size();
    c.log();
    auto calls = Calls();
    // Checked with ASSERT because the lookups below would otherwise run past the end of the list.
    // A case with a token adds three lines, one without adds two.
    ASSERT_EQ(calls.size(), before + (c.token ? 3 : 2));
    const Json& ad = calls[before];
    EXPECT_EQ(ad["service"], "gameplay");
    // Objects compare by content, whatever the order of their keys, and a missing or extra
    // parameter fails the check.
    EXPECT_EQ(ad["parameters"], (Json{{"action", c.action}, {"adType", c.adType}, {"network", "local"},
                                      {"placement", c.placement}}));
    const Json& ev = calls[before + 1];
    EXPECT_EQ(ev["service"], "events");
    EXPECT_EQ(ev["name"], c.eventName);
    // Json::object() gives {}, while a default Json is null and would not equal the empty
    // parameters in the file.
    Json params = c.placeParameter ? Json{{"place", c.placement}} : Json::object();
    EXPECT_EQ(ev["parameters"], params);
    if (c.token) {
      EXPECT_EQ(calls[before + 2]["name"], AnalyticsServices::Fingerprint(c.token));
    }
  }
}

TEST_F(AnalyticsTest, AnEventServiceErrorBecomesOneLogLineAndTheEventIsLost) {
  MakeReady();
  AnalyticsServices::settings().eventServiceFails = true;
  // Clears what the start-up logged, so that the count of warnings covers this one event.
  logs.Clear();
  Analytics::LogEvent("lost");
  ASSERT_EQ(logs.warnings().size(), 1u);
  EXPECT_EQ(logs.warnings()[0], "Event analytics exception: the event service is switched to fail");
  EXPECT_EQ(CallsOf("gameplay").back()["name"], "lost") << "the gameplay service still hears it";

  AnalyticsServices::settings().eventServiceFails = false;
  Analytics::LogEvent("kept");
  // The failed event is absent, so it is not sent again once the service recovers.
  EXPECT_EQ(EventNames(), std::vector<std::string>{"kept"});
}

TEST_F(AnalyticsTest, QueuedEventsThatFailAreLoggedAndTheRestStillGo) {
  GameManager::Init();
  Analytics::LogEvent("a");
  Analytics::LogEvent("b");
  // Switched on after both events are queued, so the errors arise when the queue is sent and not
  // in LogEvent.
  AnalyticsServices::settings().eventServiceFails = true;
  while (!GameManager::AnalyticsReady()) Step();
  // Both events fail with the same text, and a repeated warning is written once and then counted,
  // so one line is expected for two failures.
  EXPECT_EQ(logs.warnings(), std::vector<std::string>{"Event analytics exception: the event service is switched to fail"});
  // A failed event leaves the queue as well; it does not wait for another try.
  EXPECT_TRUE(Analytics::PendingEvents().empty());
}

TEST_F(AnalyticsTest, ARepeatedServiceErrorIsOneLineAndACountAtTheEnd) {
  MakeReady();
  logs.Clear();
  for (int i = 0; i < 30; ++i) {
    // Fails for i = 0 and 1, works for i = 2, and so on: 20 failures in 30 events. The first is
    // written and 19 are counted, and the successes in between do not restart the count.
    AnalyticsServices::settings().eventServiceFails = i % 3 != 2;  // a fault that comes and goes
    Analytics::LogEvent("event");
  }
  const std::string line = "Event analytics exception: the event service is switched to fail";
  EXPECT_EQ(logs.warnings(), std::vector<std::string>{line});
  // Replacing the world ends the run, and that is when the count is written. The captured log
  // outlives the world, so both lines can be read afterwards.
  MakeWorld();  // the run ends
  EXPECT_EQ(logs.warnings(), (std::vector<std::string>{line, line + " (19 more times)"}));
}

TEST_F(AnalyticsTest, AttributionTracksOnlyAfterItsStartAndNeverWritesTokensInTheClear) {
  // Has to exist before Attribution::Init, which takes the environment and log level from it for
  // the start line.
  auto* configured = GameObject::Create("Attribution")->AddComponent<Attribution>();
  configured->environment = AttributionEnvironment::Sandbox;
  configured->logLevel = AttributionLogLevel::Warn;
  Attribution::TrackEvent(Attribution::RwShown);
  EXPECT_TRUE(CallsOf("attribution").empty()) << "dropped before Init";
  Attribution::Init();
  auto start = CallsOf("attribution").at(0);
  EXPECT_EQ(start["kind"], "start");
  EXPECT_EQ(start["parameters"]["environment"], "Sandbox");
  EXPECT_EQ(start["parameters"]["logLevel"], "Warn");
  EXPECT_EQ(start["parameters"]["sendInBackground"], false);
  EXPECT_EQ(start["parameters"]["eventBuffering"], false);
  EXPECT_EQ(start["parameters"]["launchDeferredDeeplink"], true);
  Attribution::TrackEvent(Attribution::RwShown);
  EXPECT_EQ(CallsOf("attribution").back()["name"], AnalyticsServices::Fingerprint(Attribution::RwShown));

  // Taken after the start and a tracked event, so the search covers the lines where either token
  // could have appeared.
  std::string text = FileText();
  for (const char* secret : {build::kAttributionAppToken, build::kAttributionRwShown})
    EXPECT_EQ(text.find(secret), std::string::npos) << "a build-setting token reached the file";
}

TEST_F(AnalyticsTest, TheAdvertisingIdBecomesTheUserIdUnlessItIsEmpty) {
  for (const std::string id : {"device-ad-id-7", ""}) {
    SCOPED_TRACE("id '" + id + "'");
    MakeWorld();
    // A userId line left by the pass with an id would be counted in the pass with the empty id,
    // which expects none.
    std::filesystem::remove(dataDir() / "analytics.jsonl");
    AnalyticsServices::settings().advertisingId = id;
    Attribution::Init();
    Step(2);
    // Counted and not just looked for, so an id that is sent twice fails too.
    int userIds = 0;
    for (auto& c : CallsOf("events"))
      if (c["kind"] == "userId") {
        ++userIds;
        EXPECT_EQ(c["name"], id);
      }
    EXPECT_EQ(userIds, id.empty() ? 0 : 1);
  }
}

}  // namespace
}  // namespace sr
