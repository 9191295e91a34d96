// The level list: the "Level" column of the level-list table, its errors, and when it is read.
#include "support/TestWorld.h"

#include "framework/LevelManager.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

using V = std::vector<std::string>;

TEST(LevelListTest, ReadsTheLevelColumn) {
  struct Case {
    const char* what;
    const char* text;
    V levels;
  } cases[] = {
      {"three columns", "Id,Level,Note\n1,L01,first\n2,L02,second\n", {"L01", "L02"}},
      {"only the column", "Level\nL01\nL02", {"L01", "L02"}},
      {"no levels", "Level\n", {}},
      {"last column, Windows line ends", "Note,Level\r\nx,L01\r\ny,L02\r\n", {"L01", "L02"}},
      {"quoted cells", "Level,Note\n\"L,01\",\"say \"\"hi\"\"\"\nL02,\"two\nlines\"\n", {"L,01", "L02"}},
      {"empty header cells ignored", ",Level,\na,L01,b\n", {"L01"}},
      {"longer lines", "Level\nL01,extra,cells\n", {"L01"}},
      {"blank line skipped", "Level\nL01\n\nL03\n", {"L01", "L03"}},
      {"empty cell skipped", "Id,Level\n1,L01\n2,\n3,L03\n", {"L01", "L03"}},
  };
  for (const auto& c : cases) EXPECT_EQ(LevelManager::ParseLevels(c.text), c.levels) << c.what;
}

TEST(LevelListTest, BrokenTablesNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"Id,Name\n1,L01\n", "line 1: the header has no \"Level\" column"},
      {"", "line 1: the text is empty"},
      {"\nLevel\nL01\n", "line 1: the header has no \"Level\" column"},
      {"Level,Id,Level\nL01,1,L01\n", "line 1: the header names the column \"Level\" twice"},
      {"Id,Level\n1,L01\n2\n", "line 3: the line has 1 cells and does not reach the \"Level\" column"},
      {"Level\n\"L01\nL02\n", "line 2: a quoted cell is never closed"},
  };
  for (const auto& c : cases) {
    try {
      LevelManager::ParseLevels(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const LevelListError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

class LevelManagerTest : public test::WorldTest {
 protected:
  // A world whose "Levels" resource is `text`.
  void WithLevels(const std::string& text) {
    content.Write("Levels.csv", text);
    MakeWorld({content.path().string()});
  }
  test::TempDir content;
};

TEST_F(LevelManagerTest, TheGameShipsALevelList) {
  auto levels = LevelManager::Levels();
  ASSERT_FALSE(levels->empty());
  for (const auto& name : *levels) EXPECT_FALSE(name.empty());
  EXPECT_TRUE(logs.errors().empty());
}

TEST_F(LevelManagerTest, LoadsOnFirstUseAndReloadsIntoAFreshList) {
  WithLevels("Id,Level,Note\n1,L01,a\n2,L02,b\n");
  auto first = LevelManager::Levels();
  EXPECT_EQ(*first, (V{"L01", "L02"}));
  EXPECT_EQ(LevelManager::Levels(), first);  // loaded once
  LevelManager::LoadLevels();
  auto second = LevelManager::Levels();
  EXPECT_NE(second, first);
  EXPECT_EQ(*first, (V{"L01", "L02"}));  // the old holder keeps its entries
  EXPECT_EQ(*second, *first);
}

TEST_F(LevelManagerTest, ANewWorldReadsItsOwnResource) {
  WithLevels("Level\nA1\n");
  EXPECT_EQ(*LevelManager::Levels(), V{"A1"});
  WithLevels("Level\nB1\nB2\n");
  EXPECT_EQ(*LevelManager::Levels(), (V{"B1", "B2"}));
}

TEST_F(LevelManagerTest, ABrokenResourceGivesAnEmptyListAndOneErrorLine) {
  WithLevels("Id,Level\n1,L01\n2\n");
  EXPECT_TRUE(LevelManager::Levels()->empty());
  ASSERT_EQ(logs.errors().size(), 1u);
  EXPECT_NE(logs.errors()[0].find("Levels: line 3"), std::string::npos) << logs.errors()[0];
}

TEST_F(LevelManagerTest, AnEmptyLevelNameIsSkippedWithAWarning) {
  WithLevels("Level\nL01\n\nL02\n");
  EXPECT_EQ(*LevelManager::Levels(), (V{"L01", "L02"}));
  EXPECT_TRUE(logs.Contains("line 3: empty level name; the line is skipped"));
  auto list = LevelManager::ReadList("Level\nL01\n\nL02\n");
  ASSERT_EQ(list.levels.size(), 2u);
  EXPECT_EQ(list.levels[1].textLine, 4u);
  EXPECT_EQ(list.warnings, V{"line 3: empty level name; the line is skipped"});
}

TEST_F(LevelManagerTest, AByteOrderMarkBeforeTheHeaderIsNotPartOfIt) {
  WithLevels("\xEF\xBB\xBFLevel,Note\r\nL01,first\r\n");
  EXPECT_EQ(*LevelManager::Levels(), V{"L01"});
  EXPECT_TRUE(logs.errors().empty());
}

}  // namespace
}  // namespace sr
