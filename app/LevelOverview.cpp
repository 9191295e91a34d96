#include "LevelOverview.h"

#include "GameApp.h"
#include "GameTypes.h"
#include "OffscreenPicture.h"

#include "framework/LevelManager.h"
#include "framework/Profile.h"
#include "framework/RunRecorder.h"
#include "framework/Utility.h"
#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Physics.h"
#include "platform/RectTransform.h"
#include "platform/Spline.h"
#include "platform/Text.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "run/Char2048.h"
#include "run/Collect2048.h"
#include "run/FinishSection.h"
#include "run/GateController.h"
#include "run/Gameplay.h"
#include "run/Level.h"
#include "run/PlayerController.h"
#include "track/BaseController.h"
#include "track/GiftController.h"
#include "track/MoneyBox.h"
#include "track/ObtacleRotate.h"
#include "track/RockController.h"
#include "track/SnakeEnemy.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace sr {
namespace {

constexpr float kCameraHeight = 600;     // far up: the view is almost a plan
constexpr float kLabelHeight = 9;        // labels float above the tallest item
constexpr float kOverlap = 4;            // world units each column repeats of the one before
constexpr float kRoadMargin = 7.5f;      // world units either side of the track's centre line
constexpr float kRulerStep = 10;         // world units between the ruler's marks
constexpr int kHeaderPixels = 44;        // the column's caption band
constexpr int kGapPixels = 6;            // between columns
constexpr int kSettleFrames = 120;       // after the level is placed, before it is drawn
constexpr Color kValue{1, 1, 1};
constexpr Color kReward{1.0f, 0.86f, 0.2f};
constexpr Color kRuler{0.85f, 0.9f, 1.0f};

const char* FinishName(TypeFinish kind) {
  switch (kind) {
    case TypeFinish::Type1: return "run through";
    case TypeFinish::Type2: return "stand and fight";
    case TypeFinish::Type3: return "merge battle";
  }
  return "?";
}

// The level's place in the level list (from 1), or 0.
int32_t ListedAs(const std::string& name) {
  LevelManager::List levels = LevelManager::Levels();
  auto it = std::find(levels->begin(), levels->end(), name);
  return it == levels->end() ? 0 : static_cast<int32_t>(it - levels->begin()) + 1;
}

// A label lying flat, read from above with the track's forward (+z) up.
std::vector<OverviewLabel>* laid = nullptr;  // the labels of the annotation under way
void FlatLabel(const std::string& text, Vec3 at, Color colour, float size = 1.1f) {
  if (laid) laid->push_back({text, at});
  GameObject* go = GameObject::Create("OverviewLabel");
  go->transform()->SetPosition({at.x, kLabelHeight, at.z});
  go->transform()->SetEulerAngles({90, 0, 0});
  TextMesh* label = go->AddComponent<TextMesh>();
  label->SetText(text);
  label->SetColor(colour);
  label->characterSize = size;
  label->outline = 0.12f;
}

// The number a pickup shows (its badge), or its level when it has none. The level is read from
// the pickup's Char2048, which the pickup copies only when it starts: a gift's pickup stays
// hidden, and so unstarted, until the gift opens.
std::string PickupNumber(const Collect2048& pickup) {
  const Char2048* shooter = pickup.GetComponent<Char2048>();
  const int32_t level = shooter ? shooter->currentLevel : pickup.currentLevel;
  if (GameObject* skins = pickup.skinTheme2.get()) {
    Transform* t = skins->transform();
    if (level >= 0 && level < t->childCount())
      if (TextMesh* badge = t->GetChild(level)->gameObject()->GetComponentInChildren<TextMesh>(true))
        return badge->text();
  }
  return "level " + std::to_string(level);
}

// The pickups that obstacles hold: the run shows them (or not) on top of their obstacle, the map
// beside it, as a reward.
std::vector<Collect2048*> HeldPickups(GameObject& root) {
  std::vector<Collect2048*> held;
  for (BaseController* base : root.GetComponentsInChildren<BaseController>())
    if (base->typeObtacles == BaseController::TypeObtacles::Normal && base->collect2048) held.push_back(base->collect2048.get());
  for (RockController* rock : root.GetComponentsInChildren<RockController>())
    if (rock->typeObtacles == RockController::TypeObtacles::Normal && rock->collect2048) held.push_back(rock->collect2048.get());
  for (GiftController* gift : root.GetComponentsInChildren<GiftController>())
    if (gift->collect2048) held.push_back(gift->collect2048.get());
  return held;
}

// What the items hold, which the run pays out when they break.
void LabelRewards(GameObject& root) {
  auto below = [](Component* c) { return c->transform()->position() - Vec3(0, 0, 1.5f); };
  for (MoneyBox* box : root.GetComponentsInChildren<MoneyBox>()) {
    FlatLabel(Utility::Convert(box->hp), box->transform()->position(), kValue);  // the run shows no label on it
    FlatLabel("+" + std::to_string(MoneyBox::kCoins) + " coins", below(box), kReward, 0.8f);
  }
  for (GiftController* gift : root.GetComponentsInChildren<GiftController>()) {
    Collect2048* inside = gift->collect2048.get();
    bool gun = gift->typeGift == GiftController::TypeGift::Gun && inside;
    FlatLabel(gun ? "gift +" + PickupNumber(*inside) : std::string("gift: coins"), below(gift), kReward, 0.8f);
  }
  for (BaseController* base : root.GetComponentsInChildren<BaseController>()) {
    if (base->typeObtacles == BaseController::TypeObtacles::Goal && base->money)
      FlatLabel("coin", below(base), kReward, 0.7f);
    else if (base->typeObtacles == BaseController::TypeObtacles::Normal && base->collect2048)
      FlatLabel("+" + PickupNumber(*base->collect2048), below(base), kReward, 0.8f);
  }
  for (RockController* rock : root.GetComponentsInChildren<RockController>()) {
    Collect2048* held = rock->collect2048.get();
    if (held && rock->typeObtacles == RockController::TypeObtacles::Normal)
      FlatLabel("+" + PickupNumber(*held), below(rock), kReward, 0.7f);
  }
  for (ObtacleRotate* barrier : root.GetComponentsInChildren<ObtacleRotate>())
    FlatLabel("rotating", below(barrier), kReward, 0.7f);
  for (SnakeEnemy* snake : root.GetComponentsInChildren<SnakeEnemy>())
    FlatLabel("snake: " + std::to_string(snake->amountStack) + " pickups", below(snake), kReward, 0.8f);
}

// Every value the run shows as 3D text is laid flat instead (the standing labels are edge-on
// from above, so they are switched off); held pickups are left to LabelRewards.
void LayValuesFlat(GameObject& root) {
  const std::vector<Collect2048*> held = HeldPickups(root);
  // A gate's caption and its value ("Fire Rate", "+5") stand one over the other: one line here.
  for (GateController* gate : root.GetComponentsInChildren<GateController>()) {
    TextMesh* caption = gate->textEff.get();
    TextMesh* value = gate->fireRate.get();
    if (!caption || !caption->enabled()) continue;
    std::string text = caption->text();
    if (value && value->enabled() && value->gameObject()->activeInHierarchy() && !value->text().empty()) {
      text += (text.empty() || text.back() == ' ' ? "" : " ") + value->text();
      value->SetEnabled(false);
    }
    caption->SetEnabled(false);
    if (!text.empty()) FlatLabel(text, caption->transform()->position(), kValue);
  }
  for (TextMesh* text : root.GetComponentsInChildren<TextMesh>()) {
    if (!text->enabled() || text->text().empty()) continue;
    Collect2048* owner = text->GetComponentInParent<Collect2048>();
    text->SetEnabled(false);
    if (std::find(held.begin(), held.end(), owner) == held.end())
      FlatLabel(text->text(), text->transform()->position(), kValue);
  }
}

void LayRuler(const SplineComputer& track, float goal) {
  for (float d = 0; d <= goal + 0.01f; d += kRulerStep) {
    SplineSample s = track.Evaluate(d);
    Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), s.tangent));
    FlatLabel(std::to_string(static_cast<int>(d)), s.position - right * (kRoadMargin + 0.6f), kRuler, 0.8f);
  }
}

struct Extent {
  float minX = 1e9f, maxX = -1e9f, minZ = 0, maxZ = 0;
  void Take(float x) {
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
  }
};

// Where the picture must reach: from the start of the track to the end of the finish section,
// across the road and whatever stands beside it.
Extent Measure(const SplineComputer& track, const FinishSection* finish, float goal) {
  Extent e;
  e.minZ = track.EvaluatePosition(0).z - 4;
  e.maxZ = track.EvaluatePosition(goal).z + 8;
  if (finish)
    for (Collider* c : finish->gameObject()->GetComponentsInChildren<Collider>()) {
      Bounds b = c->bounds();
      if (b.size().x > 60) continue;  // a floor, not a thing on it
      e.maxZ = std::max(e.maxZ, b.max().z + 2);
      e.Take(b.min().x);
      e.Take(b.max().x);
    }
  for (float d = 0; d <= track.length(); d += 2) {
    Vec3 p = track.EvaluatePosition(d);
    if (p.z > e.maxZ) break;
    e.Take(p.x - kRoadMargin - 2);
    e.Take(p.x + kRoadMargin + 1);
  }
  return e;
}

// The interface of the game is not part of a map.
void HideScreens(World& world, GameObject* keep) {
  world.ForEachLoadedObject(false, [&](GameObject& go) {
    if (&go == keep) return;
    if (Canvas* canvas = go.GetComponent<Canvas>(); canvas && canvas->renderMode() == Canvas::RenderMode::ScreenSpaceOverlay)
      canvas->SetEnabled(false);
  });
}

// The caption band over the top of every column: the level, its finish and the column.
Text* MakeCaption(int width, GameObject*& canvasObject) {
  canvasObject = GameObject::Create("OverviewCaption");
  Canvas* canvas = canvasObject->AddComponent<Canvas>();
  canvas->SetSortingOrder(1000);
  canvas->SetKeepReferenceWidth(true);  // the band's height below is worked out from the width
  const float band = static_cast<float>(kHeaderPixels) * Canvas::kReferenceWidth / static_cast<float>(width);
  auto topBand = [&](const char* name, float inset) {
    GameObject* go = GameObject::Create(name, canvasObject->transform());
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({-2 * inset, band});
    rt->SetAnchoredPosition({0, 0});
    return go;
  };
  topBand("Band", 0)->AddComponent<Image>()->SetColor({0.05f, 0.06f, 0.08f, 1});
  Text* text = topBand("Caption", band * 0.3f)->AddComponent<Text>();
  text->SetAlignment(TextAnchor::MiddleLeft);
  text->SetResizeTextForBestFit(true);
  text->SetResizeTextMinSize(8);
  text->SetResizeTextMaxSize(static_cast<int>(band * 0.6f));
  return text;
}

void Blit(const PixelBuffer& from, PixelBuffer& to, int atX) {
  for (int y = 0; y < from.height && y < to.height; ++y)
    for (int x = 0; x < from.width && atX + x < to.width; ++x) {
      const size_t s = (static_cast<size_t>(y) * from.width + x) * 4, d = (static_cast<size_t>(y) * to.width + atX + x) * 4;
      std::copy_n(&from.rgba[s], 4, &to.rgba[d]);
    }
}

// The gameplay screen with the level placed, in the current world: the profile (in memory, the
// world has no data folder) is set to the level's place in the list, so the game loads it with
// the finish section it meets there.
Gameplay* PlaceLevel(World& world, int32_t listed, const std::function<void()>& step) {
  world.layouts().LoadNow("GameManager");
  Profile::SetLevel(listed);
  Profile::SetLevelFinish(listed);
  for (int i = 0; i < 1200; ++i) {
    Gameplay* g = Gameplay::Instance();
    if (g && g->Level() && g->Level()->splineComputer && g->playerController && g->state() == Gameplay::State::Init)
      return g;
    step();
  }
  return nullptr;
}

float GoalDistance(const SplineComputer& track, const FinishSection* finish) {
  return finish ? track.Project(finish->transform()->position()) : track.length();
}

}  // namespace

std::vector<OverviewLabel> AnnotateForOverview(Gameplay& gameplay) {
  std::vector<OverviewLabel> labels;
  laid = &labels;
  const SplineComputer* track = gameplay.Level() ? gameplay.Level()->splineComputer.get() : nullptr;
  const FinishSection* finish = gameplay.finishController.get();
  GameObject* screen = gameplay.gameObject();
  LayValuesFlat(*screen);
  LabelRewards(*screen);
  if (track) LayRuler(*track, GoalDistance(*track, finish));
  if (finish)
    FlatLabel(std::string("GOAL: ") + FinishName(finish->typeFinish), finish->transform()->position() + Vec3(0, 0, -1.5f),
              kReward, 1.6f);
  laid = nullptr;
  return labels;
}

namespace {

// A camera straight above the level; the game's own cameras are switched off.
GameObject* LookDown(int height) {
  for (Camera* c : std::vector<Camera*>(Camera::allEnabled())) c->gameObject()->SetActive(false);
  GameObject* eye = GameObject::Create("OverviewCamera");
  eye->transform()->SetEulerAngles({90, 0, 0});
  Camera* camera = eye->AddComponent<Camera>();
  camera->backgroundColor = {0.12f, 0.14f, 0.17f, 1};
  camera->nearClipPlane = kCameraHeight - 40;
  camera->farClipPlane = kCameraHeight + 20;
  // The view spans the whole surface; the caption band covers the top of it.
  const float viewHeight = static_cast<float>(height) / kOverviewPixelsPerUnit;
  camera->fieldOfView = 2 * std::atan(viewHeight / 2 / kCameraHeight) * 180 / 3.14159265f;
  return eye;
}

}  // namespace

int RunOverview(const CommandLine& cl, const char* argv0) {
  RegisterAllTypes();
  RunRecorder::Reset();
  const std::string assets = AssetsDirFor(cl, argv0);
  auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "squadrun: --overview %s: %s\n", cl.overview.c_str(), why.c_str());
    return 1;
  };
  WorldConfig config;
  config.assetRoots = {assets};

  // First without drawing: where the level reaches, which sizes the columns.
  int32_t listed = 0;
  Extent extent;
  {
    World world(config);
    listed = ListedAs(cl.overview);
    if (listed == 0) return fail("no level of that name in the level list (Levels.csv)");
    Gameplay* gameplay = PlaceLevel(world, listed, [&] { world.Frame(); });
    if (!gameplay) return fail("the game did not place the level (see the log above)");
    const SplineComputer& track = *gameplay->Level()->splineComputer;
    extent = Measure(track, gameplay->finishController.get(), GoalDistance(track, gameplay->finishController.get()));
  }
  const int width = static_cast<int>(std::ceil((extent.maxX - extent.minX) * kOverviewPixelsPerUnit));
  const int height = static_cast<int>(std::ceil(kOverviewStretch * kOverviewPixelsPerUnit)) + kHeaderPixels;

  // Then on a surface of one column, column by column.
  std::string error;
  auto picture = OffscreenPicture::Open(width, height, assets, &error);
  if (!picture) return fail(error);
  World& world = picture->world();
  Gameplay* gameplay = PlaceLevel(world, listed, [&] { picture->Step(); });
  if (!gameplay) return fail("the game did not place the level (see the log above)");
  const FinishSection* finish = gameplay->finishController.get();
  picture->Step(kSettleFrames);  // the screens over the level open and settle, to be hidden
  AnnotateForOverview(*gameplay);
  GameObject* eye = LookDown(height);
  GameObject* captionCanvas = nullptr;
  Text* caption = MakeCaption(width, captionCanvas);
  const std::string title = cl.overview + ": " + (finish ? FinishName(finish->typeFinish) : "no finish section");

  const float viewHeight = static_cast<float>(height) / kOverviewPixelsPerUnit;
  const float step = kOverviewStretch - kOverlap;
  const int columns = std::max(1, static_cast<int>(std::ceil((extent.maxZ - extent.minZ - kOverlap) / step)));
  PixelBuffer map(columns * width + (columns - 1) * kGapPixels, height);
  for (int k = 0; k < columns; ++k) {
    const float zFrom = extent.minZ + static_cast<float>(k) * step;
    eye->transform()->SetPosition({(extent.minX + extent.maxX) / 2, kCameraHeight, zFrom + viewHeight / 2});
    caption->SetText(title + "   " + std::to_string(k + 1) + "/" + std::to_string(columns));
    HideScreens(world, captionCanvas);
    picture->Draw(2);
    Blit(picture->ReadFrame(), map, k * (width + kGapPixels));
  }
  if (!SavePng(map, cl.screenshot, &error)) return fail("cannot write " + cl.screenshot + ": " + error);
  std::printf("overview of %s written to %s\n", cl.overview.c_str(), cl.screenshot.c_str());
  return 0;
}

}  // namespace sr
