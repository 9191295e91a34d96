// The player profile: new-player values, the write rules of each property, repairs of loaded
// records, one save per frame, and what happens to the file when things go wrong.
#include "support/TestWorld.h"

#include "BuildSettings.h"
#include "framework/EventManager.h"
#include "framework/Profile.h"
#include "framework/Security.h"
#include "platform/FileUtil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace sr {
namespace {

class ProfileTest : public test::WorldTest {
 protected:
  ~ProfileTest() override { Profile::SetFileWriter({}); }

  std::filesystem::path SaveFile() const { return dataDir() / "save.dat"; }
  std::optional<std::string> FileText() const { return ReadFileText(SaveFile()); }
  // The JSON inside the save file.
  std::string SavedJson() const { return Security::Decrypt(FileText().value(), build::kSavePassphrase); }
  void WriteSave(const std::string& json, const char* passphrase = build::kSavePassphrase) const {
    ASSERT_TRUE(WriteFileAtomic(SaveFile(), Security::Encrypt(json, passphrase)));
  }
  // Counts the profile's writes (and still writes).
  void CountWrites() {
    Profile::SetFileWriter([this](const std::filesystem::path& f, std::string_view text, std::string* error) {
      ++writes;
      return WriteFileAtomic(f, text, error);
    });
  }
  // Records the events of a type from now on.
  std::vector<EventType>& Listen(EventType type) {
    listeners.emplace_back([this, type](const std::any&) { heard.push_back(type); });
    EventManager::Subscribe(type, listeners.back());
    return heard;
  }

  int writes = 0;
  std::vector<EventType> heard;
  std::vector<EventManager::Listener> listeners;
};

TEST_F(ProfileTest, FirstLaunchIsANewPlayerWhoseFileAppearsAfterOneFrame) {
  auto before = Now();
  EXPECT_EQ(Profile::Level(), 1);
  EXPECT_EQ(Profile::LevelFinish(), 1);
  EXPECT_EQ(Profile::CoinAmount(), 0);
  EXPECT_EQ(Profile::PlayCount(), 0);
  EXPECT_EQ(Profile::LevelFireRate(), 1);
  EXPECT_EQ(Profile::LevelDmg(), 1);
  EXPECT_EQ(Profile::MaxIndexLevelCard(), -1);
  EXPECT_EQ(Profile::BaseMoneyBuyGun(), 0);
  EXPECT_EQ(Profile::CurrentStage(), 0);
  EXPECT_EQ(Profile::Skins(), std::vector<std::string>{"Boy"});
  EXPECT_EQ(Profile::CurrentSkinIndex(), 0);
  EXPECT_EQ(Profile::Instance()->CurrentSkin(), "Boy");
  EXPECT_FALSE(Profile::Vip());
  EXPECT_FALSE(FileText());

  Step();
  std::string json = SavedJson();
  // Exactly this text, with the first launch as "MM/dd/yyyy HH:mm:ss".
  std::string firstTime = nlohmann::json::parse(json).at("firstTime").get<std::string>();
  std::string shape = firstTime;
  for (char& ch : shape)
    if (ch >= '0' && ch <= '9') ch = 'd';
  EXPECT_EQ(shape, "dd/dd/dddd dd:dd:dd") << firstTime;
  EXPECT_EQ(json, R"({"nCoins":0,"level":1,"playCount":0,"levelFinish":1,"firstTime":")" + firstTime +
                      R"(","skins":["Boy"],"currentSkin":0,"levelFireRate":1,"levelDmg":1,"maxIndexLevelCard":-1,)"
                      R"("baseMoneyBuyGun":0,"currentStage":0})");
  auto first = Profile::FirstOpenTime();
  EXPECT_GE(first, std::chrono::floor<std::chrono::seconds>(before));
  EXPECT_LE(first, Now());
}

TEST_F(ProfileTest, WritesFollowTheirRules) {
  struct Case {
    const char* what;
    std::function<void(int32_t)> set;
    std::function<int32_t()> get;
    int32_t value, stored;
  };
  const Case cases[] = {
      {"Level 0", Profile::SetLevel, Profile::Level, 0, 1},
      {"Level -3", Profile::SetLevel, Profile::Level, -3, 1},
      {"Level 2", Profile::SetLevel, Profile::Level, 2, 2},
      {"LevelFinish 0", Profile::SetLevelFinish, Profile::LevelFinish, 0, 1},
      {"LevelFinish -3", Profile::SetLevelFinish, Profile::LevelFinish, -3, 1},
      {"LevelFinish 7", Profile::SetLevelFinish, Profile::LevelFinish, 7, 7},
      {"CoinAmount -10", Profile::SetCoinAmount, Profile::CoinAmount, -10, -10},
      {"BaseMoneyBuyGun -1", Profile::SetBaseMoneyBuyGun, Profile::BaseMoneyBuyGun, -1, 0},
      {"BaseMoneyBuyGun 250", Profile::SetBaseMoneyBuyGun, Profile::BaseMoneyBuyGun, 250, 250},
      {"IndexMaxLevelCard -1", Profile::SetIndexMaxLevelCard, Profile::MaxIndexLevelCard, -1, 0},
      {"IndexMaxLevelCard 4", Profile::SetIndexMaxLevelCard, Profile::MaxIndexLevelCard, 4, 4},
      {"LevelFireRate 0", Profile::SetLevelFireRate, Profile::LevelFireRate, 0, 0},
      {"LevelDmg 9", Profile::SetLevelDmg, Profile::LevelDmg, 9, 9},
      {"CurrentStage 3", Profile::SetCurrentStage, Profile::CurrentStage, 3, 3},
      {"PlayCount 12", Profile::SetPlayCount, Profile::PlayCount, 12, 12},
  };
  for (const auto& c : cases) {
    c.set(c.value);
    EXPECT_EQ(c.get(), c.stored) << c.what;
  }
}

TEST_F(ProfileTest, CoinChangesAndVipChangesAreAnnounced) {
  Listen(EventType::CoinAmountChanged);
  Listen(EventType::VipChanged);
  Profile::SetCoinAmount(-10);  // announced even below zero
  Profile::SetVip(false);       // unchanged: nothing
  Profile::SetVip(true);
  Profile::SetVip(true);
  Profile::SetLevel(4);         // not announced
  Step(5);
  EXPECT_EQ(heard, (std::vector<EventType>{EventType::CoinAmountChanged, EventType::VipChanged}));
  EXPECT_TRUE(Profile::Vip());
}

TEST_F(ProfileTest, ChangesOfOneFrameMakeOneWrite) {
  CountWrites();
  Profile::Level();
  Step();
  EXPECT_EQ(writes, 1);  // the new player
  Step(3);
  EXPECT_EQ(writes, 1);  // nothing changed

  Profile::SetLevel(5);
  Profile::SetCoinAmount(120);
  Profile::SetLevelDmg(3);
  EXPECT_EQ(writes, 1);  // nothing is written at the call
  Step();
  EXPECT_EQ(writes, 2);
  Step(3);
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(UserDataFromJson(SavedJson()).nCoins, 120);
}

TEST_F(ProfileTest, TwoSavesOfTheSameDataDifferButDecryptAlike) {
  Profile::SetCoinAmount(7);
  Step();
  std::string first = FileText().value();
  Profile::SetCoinAmount(7);
  Step();
  std::string second = FileText().value();
  EXPECT_NE(first, second);
  EXPECT_EQ(Security::Decrypt(first, build::kSavePassphrase), Security::Decrypt(second, build::kSavePassphrase));
  EXPECT_EQ(first.find('\n'), std::string::npos);  // one line, no line break
}

TEST_F(ProfileTest, ProgressSurvivesARestartButVipDoesNot) {
  Profile::SetLevel(6);
  Profile::SetCoinAmount(345);
  Profile::UnlockSkin("Ninja");
  Profile::SetVip(true);
  Step();
  auto firstOpen = Profile::FirstOpenTime();

  MakeWorld();
  EXPECT_EQ(Profile::Level(), 6);
  EXPECT_EQ(Profile::CoinAmount(), 345);
  EXPECT_EQ(Profile::Skins(), (std::vector<std::string>{"Boy", "Ninja"}));
  EXPECT_EQ(Profile::Instance()->CurrentSkin(), "Ninja");
  EXPECT_EQ(Profile::FirstOpenTime(), firstOpen);
  EXPECT_FALSE(Profile::Vip());
}

TEST_F(ProfileTest, AChangeMadeJustBeforeQuittingIsWritten) {
  Profile::SetCoinAmount(10);
  Step();
  Profile::SetCoinAmount(99);  // no frame follows
  MakeWorld();
  EXPECT_EQ(Profile::CoinAmount(), 99);
}

TEST_F(ProfileTest, UnreadableFilesGiveANewPlayerAndAreKeptAside) {
  auto saved = [](const std::string& json) { return Security::Encrypt(json, build::kSavePassphrase); };
  const std::string texts[] = {
      Security::Encrypt(R"({"nCoins":500,"level":9})", "Other999"),
      saved("level 9, 500 coins"),
      saved("[1,2,3]"),
      saved(R"({"nCoins":"500"})"),
      saved(R"({"nCoins":1e999})"),                                       // beyond a double
      saved(std::string(100000, '[') + std::string(100000, ']')),        // nested 100,000 deep
      "",
      "%%%not base64%%%",
      "QUJD"};
  for (const std::string& text : texts) {
    ASSERT_TRUE(WriteFileAtomic(SaveFile(), text));
    MakeWorld();
    logs.Clear();
    EXPECT_EQ(Profile::Level(), 1) << text;
    EXPECT_EQ(Profile::CoinAmount(), 0) << text;
    EXPECT_EQ(Profile::Skins(), std::vector<std::string>{"Boy"});
    EXPECT_TRUE(logs.Contains("save.dat cannot be read")) << text;
    EXPECT_TRUE(logs.Contains("kept as save.dat.bad")) << text;
    EXPECT_EQ(ReadFileText(dataDir() / "save.dat.bad"), text) << "the last unreadable file is kept as it was";
    Step();
    EXPECT_EQ(UserDataFromJson(SavedJson()).nCoins, 0) << "not replaced: " << text;
  }
}

TEST_F(ProfileTest, AnUnreadableFileThatCannotBeMovedAsideIsNeverOverwritten) {
  ASSERT_TRUE(WriteFileAtomic(SaveFile(), "%%%hand edited%%%"));
  // A folder in the way of the copy: the rename cannot replace it.
  std::filesystem::create_directories(dataDir() / "save.dat.bad" / "inside");
  MakeWorld();
  CountWrites();
  EXPECT_EQ(Profile::Level(), 1);
  EXPECT_TRUE(logs.Contains("nor moved aside"));
  Profile::SetCoinAmount(30);
  Step(3);
  EXPECT_EQ(Profile::CoinAmount(), 30) << "the new player plays on in memory";
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(FileText(), "%%%hand edited%%%");
}

TEST_F(ProfileTest, LoadedRecordsAreRepairedAndRewritten) {
  struct Case {
    const char* json;
    int32_t level;
    std::vector<std::string> skins;
    int32_t currentSkin;
    bool rewritten;
  };
  const Case cases[] = {
      {R"({"level":4,"skins":["Boy","Ninja"],"currentSkin":1})", 4, {"Boy", "Ninja"}, 1, false},
      {R"({"level":4,"currentSkin":3})", 4, {"Boy"}, 0, true},               // no skins
      {R"({"level":4,"skins":[],"currentSkin":3})", 4, {"Boy"}, 0, true},    // empty skins
      {R"({"level":4,"skins":null,"currentSkin":3})", 4, {"Boy"}, 0, true},  // null skins
      {R"({"level":0,"skins":["Boy"]})", 1, {"Boy"}, 0, true},
      {R"({"level":-5,"skins":["Boy"]})", 1, {"Boy"}, 0, true},
  };
  for (const auto& c : cases) {
    WriteSave(c.json);
    MakeWorld();
    CountWrites();
    EXPECT_EQ(Profile::Level(), c.level) << c.json;
    EXPECT_EQ(Profile::Skins(), c.skins) << c.json;
    EXPECT_EQ(Profile::CurrentSkinIndex(), c.currentSkin) << c.json;
    writes = 0;
    Step();
    EXPECT_EQ(writes, c.rewritten ? 1 : 0) << c.json;
  }
}

TEST_F(ProfileTest, AbsentKeysKeepTheNewPlayerValues) {
  WriteSave(R"({"nCoins":50,"skins":["Boy"]})");
  EXPECT_EQ(Profile::CoinAmount(), 50);
  EXPECT_EQ(Profile::Level(), 1);
  EXPECT_EQ(Profile::LevelFinish(), 1);
  EXPECT_EQ(Profile::LevelFireRate(), 1);
  EXPECT_EQ(Profile::LevelDmg(), 1);
  EXPECT_EQ(Profile::MaxIndexLevelCard(), -1);
  // No stored first launch: the current time stands in.
  auto now = Now();
  EXPECT_LE(std::chrono::abs(Profile::FirstOpenTime() - now), std::chrono::seconds(2));
}

TEST_F(ProfileTest, SkinsUnlockInOrderAndSelectOnlyWhatIsUnlocked) {
  Profile* profile = Profile::Instance();
  Profile::UnlockSkin("Ninja");
  EXPECT_EQ(Profile::Skins(), (std::vector<std::string>{"Boy", "Ninja"}));
  EXPECT_EQ(Profile::CurrentSkinIndex(), 1);
  Profile::UnlockSkin("Ninja");
  Profile::UnlockSkin("");
  EXPECT_EQ(Profile::Skins().size(), 2u);
  EXPECT_EQ(Profile::CurrentSkinIndex(), 1);

  Profile::SetCurrentSkinIndex(5);
  Profile::SetCurrentSkinIndex(-1);
  Profile::SetCurrentSkinIndex(2);
  EXPECT_EQ(Profile::CurrentSkinIndex(), 1);
  Profile::SetCurrentSkinIndex(0);
  EXPECT_EQ(profile->CurrentSkin(), "Boy");

  profile->SetCurrentSkin("Ninja");
  EXPECT_EQ(Profile::CurrentSkinIndex(), 1);
  profile->SetCurrentSkin("Pirate");  // not unlocked
  EXPECT_EQ(profile->CurrentSkin(), "Ninja");
}

TEST_F(ProfileTest, AStoredSkinIndexOutOfRangeReadsAsNoSkin) {
  WriteSave(R"({"skins":["Boy"],"currentSkin":4})");
  EXPECT_EQ(Profile::CurrentSkinIndex(), 4);
  EXPECT_EQ(Profile::Instance()->CurrentSkin(), "");
}

TEST_F(ProfileTest, AFailedWriteKeepsTheOldFileAndWaitsForTheNextChange) {
  Profile::SetCoinAmount(10);
  Step();
  const std::string good = FileText().value();

  bool failing = true;
  Profile::SetFileWriter([&](const std::filesystem::path& f, std::string_view text, std::string* error) {
    ++writes;
    if (failing) {
      *error = "No space left on device";
      return false;
    }
    return WriteFileAtomic(f, text, error);
  });
  Profile::SetCoinAmount(20);
  Step();
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(FileText(), good);
  EXPECT_EQ(logs.warnings().size(), 1u);

  // Not tried every frame: the next change writes the whole record, warning only once.
  Step(90);
  EXPECT_EQ(writes, 1);
  Profile::SetLevel(3);
  Step();
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(logs.warnings().size(), 1u);

  failing = false;
  Profile::SetLevel(4);
  Step();
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(UserDataFromJson(SavedJson()).nCoins, 20);
  EXPECT_EQ(UserDataFromJson(SavedJson()).level, 4);
  Step(90);
  EXPECT_EQ(writes, 3);
}

TEST_F(ProfileTest, AChangeWhoseWriteFailedIsWrittenOnShutdown) {
  bool failing = true;
  Profile::SetFileWriter([&](const std::filesystem::path& f, std::string_view text, std::string* error) {
    if (failing) {
      *error = "No space left on device";
      return false;
    }
    return WriteFileAtomic(f, text, error);
  });
  Profile::SetCoinAmount(77);
  Step();
  failing = false;
  MakeWorld();  // the old world shuts down
  EXPECT_EQ(Profile::CoinAmount(), 77);
}

TEST_F(ProfileTest, AWriteCutShortByAFullDiskLeavesTheOldFileWhole) {
  Profile::SetCoinAmount(10);
  Step();
  const std::string good = FileText().value();

  // Files may not grow past 16 bytes while the frame runs: the write fails half-way, as on a
  // full disk.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Profile::SetCoinAmount(20);
  Step();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_TRUE(logs.Contains("cannot write save.dat"));
  EXPECT_EQ(FileText(), good);
  for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
    EXPECT_TRUE(entry.path().filename() == "save.dat" || entry.path().filename() == "prefs.json") << entry.path();
  Profile::SetLevel(2);  // the next change writes the whole record
  Step();
  EXPECT_EQ(UserDataFromJson(SavedJson()).nCoins, 20);
}

TEST_F(ProfileTest, WithoutADataFolderProgressLivesInMemoryOnly) {
  CountWrites();
  WorldConfig config = world().config();
  config.dataDir.clear();
  World memoryOnly(config);
  Profile::SetCoinAmount(42);
  memoryOnly.Frame();
  memoryOnly.Frame();
  EXPECT_EQ(Profile::CoinAmount(), 42);
  EXPECT_EQ(writes, 0);
}

}  // namespace
}  // namespace sr
