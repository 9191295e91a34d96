// Rendering: a busy frame of the game drawn off-screen at 540×960 (Mesa's software GL).
#include "BenchWorld.h"

#include "platform/Camera.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Light.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/RenderSystem.h"
#include "platform/TextMesh.h"
#include "platform/Trail.h"
#include "platform/UiBatch.h"
#include "platform/sdl/DesktopPlatform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace sr {
namespace {

struct BusyScene {
  std::unique_ptr<DesktopPlatform> platform;
  std::unique_ptr<World> world;
  std::vector<Ref<GameObject>> bullets;
  std::vector<Ref<TextMesh>> labels;
  std::unique_ptr<Material> road, crate;
};

// The run as the player sees it: a road, 100 obstacles with their hit points, `bullets` bullets
// in flight (each with its own colour, as shooters tint them), `trails` of them with trails.
// Anti-aliasing of the frame: none (the default), the edge-smoothing pass, 4× multisampling.
enum AntiAliasing { kNoAa = 0, kSmoothing = 1, kMsaa4 = 2 };

std::unique_ptr<BusyScene> MakeBusyScene(int bullets, int trails, bool interface, int aa = kNoAa) {
  auto scene = std::make_unique<BusyScene>();
  PlatformOptions options;
  options.headless = true;
  options.renderSettings.smoothEdges = aa == kSmoothing;
  options.renderSettings.msaaSamples = aa == kMsaa4 ? 4 : 0;
  scene->platform = DesktopPlatform::Create(options);
  if (!scene->platform) return nullptr;
  scene->world = bench::MakeWorld();
  scene->platform->Attach(*scene->world);

  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->transform()->SetPosition({0, 7, -9});
  cam->transform()->SetEulerAngles({25, 0, 0});
  cam->AddComponent<Camera>();
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  scene->road = Material::Create(ShaderKind::Lit, {0.36f, 0.38f, 0.48f, 1});
  scene->crate = Material::Create(ShaderKind::Lit, {0.95f, 0.3f, 0.3f, 1});
  GameObject* road = GameObject::Create("Road");
  road->transform()->SetPosition({0, -0.1f, 40});
  road->transform()->SetLocalScale({6.4f, 0.2f, 100});
  road->AddComponent<MeshRenderer>()->SetSharedMaterial(scene->road.get());

  for (int i = 0; i < 100; ++i) {
    GameObject* box = GameObject::Create("Obstacle");
    float x = static_cast<float>(i % 5) * 1.3f - 2.6f, z = 2.0f + static_cast<float>(i / 5) * 3.0f;
    box->transform()->SetPosition({x, 0.5f, z});
    box->AddComponent<MeshRenderer>()->SetSharedMaterial(scene->crate.get());
    GameObject* hp = GameObject::Create("Hp", box->transform());
    hp->transform()->SetLocalPosition({0, 0.9f, -0.3f});
    auto* label = hp->AddComponent<TextMesh>();
    label->SetText(std::to_string(10 + i * 7));
    label->characterSize = 0.5f;
    label->outline = 0.06f;
    scene->labels.emplace_back(label);
  }
  for (int i = 0; i < bullets; ++i) {
    GameObject* b = GameObject::Create("Bullet");
    b->transform()->SetLocalScale(Vec3(0.2f));
    auto* r = b->AddComponent<MeshRenderer>();
    r->mesh = PrimitiveType::Sphere;
    float hue = static_cast<float>(i % 7) / 7.0f;
    r->material()->SetColor({0.6f + 0.4f * hue, 0.9f - 0.5f * hue, 0.3f, 1});
    if (i < trails) b->AddComponent<TrailRenderer>();
    scene->bullets.emplace_back(b);
  }
  if (interface) {
    // What a screen shows over the run: a coin counter, a level bar, buttons with captions.
    scene->world->GetSystem<RenderSystem>()->AddOverlayPass([](UiBatch& ui) {
      Font* font = Font::Default();
      ui.DrawRect({20, 880, 200, 60}, {0, 0, 0, 0.35f});
      ui.DrawText("12.5K", *font, 40, Color::White(), {80, 880, 140, 60}, TextAlignment::Left);
      ui.DrawRect({120, 820, 300, 24}, {0.1f, 0.1f, 0.2f, 0.6f});
      ui.DrawFilled({122, 822, 296, 20}, UiPaint{nullptr, {0, 0, 1, 1}, {1, 0.8f, 0.2f, 1}}, UiFillMethod::Horizontal, 0.6f);
      ui.DrawText("LEVEL 12", *font, 28, Color::White(), {120, 780, 300, 36}, TextAlignment::Center,
                  VerticalAlignment::Middle, 2);
      for (int k = 0; k < 3; ++k) {
        PixelRect button{40.0f + static_cast<float>(k) * 160.0f, 60, 140, 90};
        ui.DrawRect(button, {0.2f, 0.7f, 0.3f, 1});
        ui.DrawFilled({button.x + 45, button.y + 40, 50, 50}, UiPaint{nullptr, {0, 0, 1, 1}, {1, 1, 1, 0.8f}},
                      UiFillMethod::Radial360, 0.75f);
        ui.DrawText(k == 0 ? "FIRE" : k == 1 ? "DMG" : "GUN", *font, 30, Color::White(), {button.x, button.y + 4, 140, 36});
      }
    });
  }
  return scene;
}

// Bullets fly up the road in a stream, as a squad fires them.
void MoveBullets(BusyScene& s, int frame) {
  const int n = static_cast<int>(s.bullets.size());
  for (int i = 0; i < n; ++i) {
    float lane = static_cast<float>(i % 10) * 0.5f - 2.25f;
    float z = std::fmod(static_cast<float>(i) * 0.037f + static_cast<float>(frame) * 0.4f, 60.0f);
    s.bullets[static_cast<size_t>(i)]->transform()->SetPosition({lane, 0.6f, z});
  }
}

void RunFrames(benchmark::State& state, int bullets, int trails, bool interface, int aa = kNoAa) {
  auto scene = MakeBusyScene(bullets, trails, interface, aa);
  if (!scene) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  RenderSystem* rs = scene->world->GetSystem<RenderSystem>();
  int frame = 0;
  for (int i = 0; i < 5; ++i) {  // warm-up: shaders, text pictures, buffers
    MoveBullets(*scene, frame++);
    scene->world->Frame();
  }
  rs->Finish();
  for (auto _ : state) {
    MoveBullets(*scene, frame++);
    scene->world->Frame();
    rs->Finish();
  }
  state.counters["instances"] = static_cast<double>(rs->lastFrame().instances);
  state.counters["drawCalls"] = static_cast<double>(rs->lastFrame().drawCalls);
}

// The budget case: 2,000 bullets, 100 labelled obstacles and the interface, at 540×960; the
// argument is the anti-aliasing (0 none, 1 smoothing pass, 2 4× multisampling).
void BM_RenderBusyFrame(benchmark::State& state) { RunFrames(state, 2000, 0, true, static_cast<int>(state.range(0))); }
BENCHMARK(BM_RenderBusyFrame)->ArgName("aa")->Arg(kNoAa)->Arg(kSmoothing)->Arg(kMsaa4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same scene with a trail behind 200 of the bullets (each trail is its own ribbon).
void BM_RenderBusyFrameWithTrails(benchmark::State& state) { RunFrames(state, 2000, 200, true); }
BENCHMARK(BM_RenderBusyFrameWithTrails)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor of the frames above: the same off-screen frame at 540×960 with every pixel shaded once
// by the scene's lit program (one quad filling the view), the sky behind it, waited for.
void BM_RenderFillFloor(benchmark::State& state) {
  PlatformOptions options;
  options.headless = true;
  auto platform = DesktopPlatform::Create(options);
  if (!platform) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  auto world = bench::MakeWorld();
  platform->Attach(*world);
  GameObject* cam = GameObject::Create("Main Camera");
  cam->AddComponent<Camera>();
  auto material = Material::Create(ShaderKind::Lit, {0.36f, 0.38f, 0.48f, 1});
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->SetPosition({0, 0, 5});
  wall->transform()->SetLocalScale({20, 20, 0.1f});
  wall->AddComponent<MeshRenderer>()->SetSharedMaterial(material.get());
  RenderSystem* rs = world->GetSystem<RenderSystem>();
  for (int i = 0; i < 5; ++i) world->Frame();
  rs->Finish();
  for (auto _ : state) {
    world->Frame();
    rs->Finish();
  }
  state.counters["drawCalls"] = static_cast<double>(rs->lastFrame().drawCalls);
}
BENCHMARK(BM_RenderFillFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// Labels whose text changes every frame (hit points falling under fire): 20 of the 100.
void BM_RenderLabelsChanging(benchmark::State& state) {
  auto scene = MakeBusyScene(0, 0, false);
  if (!scene) {
    state.SkipWithError("no off-screen GL context");
    return;
  }
  RenderSystem* rs = scene->world->GetSystem<RenderSystem>();
  int frame = 0;
  for (auto _ : state) {
    for (int i = 0; i < 20; ++i) scene->labels[static_cast<size_t>(i * 5)]->SetText(std::to_string(1000 - frame));
    ++frame;
    scene->world->Frame();
    rs->Finish();
  }
}
BENCHMARK(BM_RenderLabelsChanging)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace sr
