// The level list of the developer menu: rows named after the level list, the current level's row
// disabled, reopening at the current level, and a tapped row becoming the next level.
#include "DevMenuFixture.h"

#include "framework/Profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace sr {
namespace {

class LevelSelectorTest : public test::DevMenuTest {
 protected:
  void OpenList() {
    if (!menu->revealed()) Reveal();
    Tap(menu->levelButton.get());
    ASSERT_TRUE(list()->gameObject()->activeSelf());
    Step();  // the list starts (builds its rows) before its first frame
  }
  LevelSelector* list() { return menu->levelSelector.get(); }

  // The shown row views, top first.
  std::vector<LevelButton*> ShownRows() {
    std::vector<LevelButton*> rows;
    for (OptimizedScrollItem* view : list()->PoolViews())
      if (view->gameObject()->activeSelf()) rows.push_back(static_cast<LevelButton*>(view));
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->index() < b->index(); });
    return rows;
  }

  // Every shown row is labelled with its level and only the current level's row is disabled.
  void ExpectRowsMatchTheirLevels() {
    for (LevelButton* row : ShownRows()) {
      int32_t level = row->index() + 1;
      char name[16];
      std::snprintf(name, sizeof name, "L%03d", level);
      EXPECT_EQ(row->text->text(), std::to_string(level) + " - " + name);
      EXPECT_EQ(row->button->interactable(), level != Profile::Level()) << "row of level " << level;
    }
  }
};

TEST_F(LevelSelectorTest, OpensAtTheTopWithOneRowPerLevel) {
  Profile::SetLevel(2);
  OpenList();
  EXPECT_EQ(list()->itemCount(), 300);
  ASSERT_FALSE(ShownRows().empty());
  EXPECT_EQ(ShownRows().front()->index(), 0);
  EXPECT_EQ(ShownRows().front()->text->text(), "1 - L001");
  ExpectRowsMatchTheirLevels();
  EXPECT_FALSE(ShownRows()[1]->button->interactable()) << "level 2 is the current one";
}

TEST_F(LevelSelectorTest, ReopeningJumpsToTheCurrentLevel) {
  OpenList();
  Tap(menu->levelButton.get());  // close
  Profile::SetLevel(150);
  Tap(menu->levelButton.get());  // open again
  ASSERT_FALSE(ShownRows().empty());
  EXPECT_EQ(ShownRows().front()->index(), 149);
  ExpectRowsMatchTheirLevels();
}

TEST_F(LevelSelectorTest, TappingARowAfterScrollingMakesItTheNextLevel) {
  Profile::SetLevel(1);
  OpenList();
  // Drag the list up by 1600 units: more than a screen of rows scrolled past, views recycled.
  Vec2 from = kCentre - Vec2(0, 300);
  Drag(from, from + Vec2(0, 1600), 40);
  StepSeconds(2);  // let it glide to a stop
  std::vector<LevelButton*> rows = ShownRows();
  ASSERT_GE(rows.size(), 4u);
  EXPECT_GT(rows.front()->index(), 8);
  ExpectRowsMatchTheirLevels();

  LevelButton* chosen = rows[2];
  int32_t level = chosen->index() + 1;
  Tap(chosen->button.get());
  EXPECT_EQ(Profile::Level(), level);
  EXPECT_FALSE(list()->gameObject()->activeSelf()) << "the list closes";
  EXPECT_TRUE(GameplayReloaded());
}

TEST_F(LevelSelectorTest, TheCurrentLevelsRowCannotBeChosen) {
  Profile::SetLevel(3);
  OpenList();
  LevelButton* current = ShownRows()[2];
  ASSERT_EQ(current->index(), 2);
  Tap(current->button.get());
  EXPECT_EQ(Profile::Level(), 3);
  EXPECT_TRUE(list()->gameObject()->activeSelf());
  EXPECT_FALSE(GameplayReloaded());
}

}  // namespace
}  // namespace sr
