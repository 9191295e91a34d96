#include "platform/RenderSystem.h"

#include "platform/Camera.h"
#include "platform/Debug.h"
#include "platform/Font.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Light.h"
#include "platform/Renderer.h"
#include "platform/UiBatch.h"
#include "platform/render/FrameTarget.h"
#include "platform/render/RenderQueue.h"
#include "platform/render/ScenePass.h"

#include <algorithm>
#include <cmath>

namespace sr {

struct RenderSystem::Impl {
  Impl() : ui(text, &waits) {}
  gl::StateChangeWaits waits;  // the frame's, shared by the scene and the interface
  FrameTarget target;
  ScenePass scene;
  TextCache text;
  UiBatch ui;
  std::vector<DrawItem> queueStorage;  // the last camera's list, reused
  World* world = nullptr;
};

RenderSystem::RenderSystem(std::shared_ptr<GraphicsContext> context, RenderSettings settings, World* world)
    : context_(std::move(context)), settings_(settings), impl_(std::make_unique<Impl>()) {
  impl_->world = world ? world : World::Current();
}

RenderSystem::~RenderSystem() {
  // GL objects are deleted in their own context.
  if (context_) context_->MakeCurrent();
  impl_.reset();
}

RenderSystem* RenderSystem::Instance() {
  World* w = World::Current();
  return w ? w->GetSystem<RenderSystem>() : nullptr;
}

int RenderSystem::AddOverlayPass(OverlayPass pass, int order) {
  int id = nextPassId_++;
  passes_.push_back({id, order, std::move(pass)});
  std::stable_sort(passes_.begin(), passes_.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
  return id;
}

void RenderSystem::RemoveOverlayPass(int id) {
  std::erase_if(passes_, [id](const Pass& p) { return p.id == id; });
}

TextCache& RenderSystem::textCache() { return impl_->text; }

namespace {
std::vector<Camera*> CamerasOf(World* world) {
  std::vector<Camera*> cameras = Camera::allEnabled(*world);
  std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return cameras;
}

Light* LightOf(World* world) { return Light::main(*world); }
}  // namespace

void RenderSystem::Render() {
  if (!context_) return;
  context_->MakeCurrent();
  // Off-screen nothing paces the frames as a window's buffer swap does: the driver would queue
  // frame after frame faster than it draws them and hold the data of each (about 2 MiB a frame
  // of the game, 100+ MiB before its queue is full). The last frame is drawn while this one's
  // logic runs and waited for before this one is put together: one frame's data at a time
  // (20 MiB less at the peak than with a frame still drawing while the next is built).
  if (!context_->presentsToWindow()) glFinish();
  impl_->waits.BeginFrame(context_->presentsToWindow() ? 0 : settings_.stateChangesPerWait);
  impl_->scene.BeginFrame(&impl_->waits);
  World* world = impl_->world;
  size_ = glm::max(context_->DrawableSize(), glm::ivec2(1));
  // The game's screen size follows the surface (cameras' aspect, interface scale).
  InputSystem& input = world->input();
  if (input.screenWidth() != size_.x || input.screenHeight() != size_.y) input.SetScreenSize(size_.x, size_.y);

  impl_->target.Prepare(size_, settings_.msaaSamples, settings_.smoothEdges);
  impl_->target.BindForDrawing();
  stats_ = {};

  std::vector<Camera*> cameras = CamerasOf(world);
  if (cameras.empty()) {
    glClearColor(0.08f, 0.09f, 0.12f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  SceneLighting lighting = SceneLighting::From(LightOf(world));
  const bool covered = coverQuery_ && coverQuery_();
  bool first = true;
  for (Camera* camera : cameras) {
    Color bg = camera->backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(first ? (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT) : GL_DEPTH_BUFFER_BIT);
    bool sky = first && settings_.skyGradient;
    first = false;

    const Transform* t = camera->transform();
    float pixelsPerUnit = static_cast<float>(size_.y) / (2.0f * std::tan(0.5f * camera->fieldOfView * kDeg2Rad));
    RenderQueue queue(*camera, t->position(), t->rotation(), pixelsPerUnit, std::move(impl_->queueStorage));
    for (Renderer* r : Renderer::Live(*world)) {
      GameObject* go = r->gameObject();
      if (!(camera->cullingMask & (1 << go->layer()))) continue;
      r->Submit(queue);
    }
    auto [calls, instances] = impl_->scene.Draw(queue, camera->ViewProjection(), lighting, settings_, sky ? &bg : nullptr, covered);
    stats_.drawCalls += calls;
    stats_.instances += instances;
    ++stats_.cameras;
    impl_->queueStorage = queue.TakeItems();
  }
  impl_->target.Resolve();
  DrawOverlays();
  // Off-screen the frame is handed to the rasteriser now and waited for when the next one starts
  // (see the start of Render).
  if (context_->presentsToWindow()) impl_->target.BlitToWindow(context_->DrawableSize());
  else glFlush();
  impl_->text.EndFrame();
  gl::EndFrameOfCompiler();
  gl::CheckErrors("RenderSystem::Render");
}

void RenderSystem::DrawOverlays() {
  if (passes_.empty()) return;
  UiBatch& ui = impl_->ui;
  ui.Begin(size_.x, size_.y);
  // A pass may add or remove passes; run over a copy of the list.
  std::vector<Pass> passes = passes_;
  for (const Pass& p : passes) {
    try {
      p.draw(ui);
    } catch (const std::exception& e) {
      Debug::LogError(std::string("[Render] an overlay pass failed: ") + e.what());
    }
  }
  ui.Flush();
  stats_.drawCalls += ui.drawCalls();
}

void RenderSystem::Finish() const {
  if (!context_) return;
  context_->MakeCurrent();
  glFinish();
}

PixelBuffer RenderSystem::ReadFrame() const {
  if (!context_) return {};
  context_->MakeCurrent();
  return impl_->target.Read();
}

Color RenderSystem::ReadPixel(int x, int y) const {
  PixelBuffer frame = ReadFrame();
  return frame.At(x, frame.height - 1 - y);
}

bool RenderSystem::SaveScreenshot(const std::string& file, std::string* error) const {
  PixelBuffer frame = ReadFrame();
  if (frame.empty()) {
    *error = "no frame has been drawn";
    return false;
  }
  for (size_t i = 3; i < frame.rgba.size(); i += 4) frame.rgba[i] = 255;  // the screen is opaque
  return SavePng(frame, file, error);
}

}  // namespace sr
