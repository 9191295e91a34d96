/*
 * Boots the game on a level list written to a temporary content folder, then reads the running
 * game's state and feeds it mouse input as a player would. Each boot method writes its files,
 * makes the world over that folder, calls OnWorldMade and loads the boot layout last; WaitForLevel
 * then steps until the level stands ready. The readers start from the Gameplay instance on each
 * call and give zero or an empty list while a link of the chain is null. SteerTo closes the loop:
 * it reads HeadX, swipes and reads again.
 */
#include "GameRun.h"

#include "ResultScreenPlayer.h"
#include "ScreenTapper.h"

#include "platform/GameObject.h"
#include "platform/Layouts.h"
#include "platform/Spline.h"
#include "platform/Time.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/DataConfig.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"
#include "screens/LoadingUI.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace sr::test {
namespace {

constexpr float kSwipeY = 300;
constexpr float kMaxSwipe = 200;  // pixels one swipe moves, so the finger stays on the screen

}  // namespace

void GameRunTest::BootOnLevel(const std::vector<LevelItem>& items, float finishAt) {
  nlohmann::json children = nlohmann::json::array();
  for (size_t i = 0; i < items.size(); ++i) {
    const LevelItem& item = items[i];
    // The extra braces round a component make a one-element array; without them the JSON library
    // would build a plain object.
    nlohmann::json node = {{"prefab", item.prefab},
                           {"name", "Item" + std::to_string(i)},
                           {"components", {{{"type", "TrackItem"}, {"distance", item.distance}, {"offset", item.offset}}}}};
    // Malformed override text throws here, before a world is made.
    if (!item.set.empty()) node["set"] = nlohmann::json::parse(item.set);
    children.push_back(node);
  }
  // The spline runs on 150 units past the finish: with the default finishAt of 70 it ends at z =
  // 220.
  nlohmann::json track = {{"name", "Track"},
                          {"components", {{{"type", "SplineComputer"}, {"points", {{0, 0, 0}, {0, 0, finishAt + 150}}}}}}};
  nlohmann::json road = {{"prefab", "Levels/Parts/Road"}, {"name", "Road"}};
  // The level's finishTransform refers to this node by name, so the two strings must stay equal.
  nlohmann::json finish = {{"name", "FinishPoint"}, {"transform", {{"position", {0, 0, finishAt}}}}};
  nlohmann::json itemsNode = {{"name", "Items"}, {"children", children}};
  nlohmann::json level = {{"name", "TestRun"},
                          {"components", {{{"type", "Level"}, {"finishTransform", "FinishPoint"}}}},
                          {"children", {track, road, finish, itemsNode}}};
  content_.Write("Levels.csv", "Level\nTestRun\n");
  content_.Write("Levels/TestRun.json", level.dump(2));
  MakeWorld({content_.path().string()});
  OnWorldMade();
  world().layouts().LoadNow("GameManager");
}

void GameRunTest::BootOnShippedLevel(const std::string& name, int width, int height, float frameDt) {
  content_.Write("Levels.csv", "Level\n" + name + "\n");
  MakeWorld({content_.path().string()}, frameDt);
  input().SetScreenSize(width, height);
  OnWorldMade();
  world().layouts().LoadNow("GameManager");
}

bool GameRunTest::WaitForLevel(int frames) {
  for (int i = 0; i < frames; ++i) {
    Gameplay* g = Screen();
    // A run that has already left Init does not count as ready.
    if (g && g->Level() && g->playerController && g->state() == Gameplay::State::Init) {
      StepSeconds(0.5f);  // the loading shield fades out
      // On the first level the boot screen's cover stands until its bar is full.
      for (int j = 0; j < frames && FindObjectOfType<LoadingUI>(true); ++j) Step();
      return true;
    }
    Step();
  }
  return false;
}

Gameplay* GameRunTest::Screen() { return Gameplay::Instance(); }

// Zero also means that there is no runner or head yet, so wait for the level before trusting it.
float GameRunTest::HeadX() {
  PlayerController* runner = Screen() ? Screen()->playerController.get() : nullptr;
  GameObject* head = runner ? runner->headRun.get() : nullptr;
  return head ? head->transform()->localPosition().x : 0.0f;
}

float GameRunTest::Travelled() {
  PlayerController* runner = Screen() ? Screen()->playerController.get() : nullptr;
  SplineFollower* follower = runner ? runner->splineFollower.get() : nullptr;
  return follower ? follower->distance() : 0.0f;
}

std::vector<Char2048*> GameRunTest::Squad() {
  std::vector<Char2048*> out;
  PlayerController* runner = Screen() ? Screen()->playerController.get() : nullptr;
  ChildController* squad = runner ? runner->childController.get() : nullptr;
  if (!squad) return out;
  for (const Ref<Char2048>& c : squad->listChar2048s)
    if (c && !c->isDead) out.push_back(c.get());
  return out;
}

std::vector<std::string> GameRunTest::AnalyticsEvents() const {
  std::vector<std::string> names;
  std::ifstream in(dataDir() / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    // Parsing without exceptions turns a broken or half-written line into a non-object, which the
    // next check skips.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.value("service", "") == "events" && j.value("kind", "") == "event")
      names.push_back(j.value("name", ""));
  }
  return names;
}

void GameRunTest::Swipe(float pixels, int frames) {
  const Vec2 from(static_cast<float>(input().screenWidth()) / 2, kSwipeY);
  MouseDown(from);
  Step();
  for (int i = 1; i <= frames; ++i) {
    // Each position is measured from the press point, so rounding does not add up: 60 pixels over
    // 8 frames move 7.5 a frame.
    MouseMove(from + Vec2(pixels * static_cast<float>(i) / static_cast<float>(frames), 0));
    Step();
  }
  MouseUp(from + Vec2(pixels, 0));
  Step();
}

void GameRunTest::SteerTo(float x) {
  // One pixel of drag moves the head by the steering gain times the pixel's reference units.
  const float unitsPerPixel = Gameplay::Tuning().playerModelHorizontalSpeed * PlayerController::ReferenceUnits(1.0f);
  // At 0.02 units a pixel, going from 0 to 5 needs 250 pixels: the first swipe is cut to 200 and
  // reaches about 4, the second covers the rest.
  for (int attempt = 0; attempt < 4 && std::abs(x - HeadX()) > 0.1f; ++attempt) {
    float pixels = std::clamp((x - HeadX()) / unitsPerPixel, -kMaxSwipe, kMaxSwipe);
    Swipe(pixels);
  }
}

bool GameRunTest::LeaveResultScreen(int frames) {
  std::optional<Vec2> tap;
  // Each poll overwrites `tap`, so once the wait succeeds it holds the point found on that same
  // frame.
  auto ready = [&] { return (tap = ScreenTapper::TapPoint(ResultScreenPlayer::PlainButton())).has_value(); };
  if (!StepUntil(ready, frames)) return false;
  MouseDown(*tap);
  Step();
  MouseUp(*tap);
  Step();
  return true;
}

}  // namespace sr::test
