// The render system: draws the scene of its world every frame through each enabled camera (in
// increasing depth), then the overlay passes (the interface) on top, into an off-screen frame
// that can be read back, saved as a PNG and shown in the window.
//
// Seams:
// - GraphicsContext is where drawing goes: a window or an off-screen surface with a current
//   OpenGL ES 3 context (the SDL backend makes one, see sdl/DesktopPlatform.h). The system keeps
//   it alive as long as it needs it.
// - Overlay passes run after the 3D pass in increasing `order` (ties: the order they were added)
//   and draw through UiBatch in screen pixels. The interface adds one pass per canvas or one for
//   all of them.
// Only drawing happens here: particles, trails and animations advance in their components'
// callbacks, so headless runs without a render system simulate the same.
#pragma once

#include "platform/Math.h"
#include "platform/Texture.h"
#include "platform/World.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sr {

class TextCache;
class UiBatch;

class GraphicsContext {
 public:
  virtual ~GraphicsContext() = default;
  // Makes the context current on this thread.
  virtual void MakeCurrent() = 0;
  // Size of the drawing surface in pixels (high-DPI windows: larger than the window's points).
  virtual glm::ivec2 DrawableSize() const = 0;
  // True when the frame is shown in a window (copied to the default framebuffer after drawing).
  virtual bool presentsToWindow() const = 0;
};

struct RenderSettings {
  // Anti-aliasing: multisampling (clamped to what the driver offers), or with 0 samples the
  // edge-smoothing pass. Both are off by default because software GL cannot afford them within
  // the off-screen frame budget on few cores: a busy 540×960 frame takes 8.5 / 10.5 / 16 ms
  // (none / pass / 4 samples) with llvmpipe's threads on 15 cores, 12 / 23 ms (none / pass) on
  // two and 20 / 35 ms on one (bench BM_RenderBusyFrame/aa). Turn the pass on for screenshots
  // and windows; on real GPUs 4 samples cost next to nothing.
  int msaaSamples = 0;
  bool smoothEdges = false;
  bool skyGradient = true;     // the camera's background colour fades lighter towards the horizon
  Color fogColor{0.82f, 0.90f, 0.98f, 1.0f};
  float fogStart = 45.0f;      // world units from the camera; fogEnd <= fogStart switches fog off
  float fogEnd = 140.0f;
  // Off-screen, where a software rasteriser draws headless runs, a frame waits for the rasteriser
  // after this many changes of draw state (program, picture, blending, culling); 0: never. Mesa's
  // llvmpipe keeps a copy of the whole draw state (about 60 KiB: every texture slot's description)
  // for each change until the frame is drawn, so a frame of 200 transparent draws of alternating
  // pictures held 13 MiB; after a wait it reuses that memory. The pixels are the same.
  int stateChangesPerWait = 48;
};

class RenderSystem final : public WorldSystem {
 public:
  // Draws `world` (the current one when null) into `context`.
  explicit RenderSystem(std::shared_ptr<GraphicsContext> context, RenderSettings settings = {}, World* world = nullptr);
  ~RenderSystem() override;

  // The render system of the current world, or null (headless runs without drawing).
  static RenderSystem* Instance();

  using OverlayPass = std::function<void(UiBatch&)>;
  // Adds a pass drawn after the scene every frame; returns its id.
  int AddOverlayPass(OverlayPass pass, int order = 0);
  void RemoveOverlayPass(int id);
  // Asked before the cameras draw: does an overlay pass paint the whole screen opaque this frame
  // (so that nothing of the world under it can be seen)? One query; setting another replaces it.
  using CoverQuery = std::function<bool()>;
  void SetCoverQuery(CoverQuery query) { coverQuery_ = std::move(query); }

  RenderSettings& settings() { return settings_; }
  TextCache& textCache();

  // Draws the frame (called by the world after LateUpdate and layout notifications).
  void Render() override;
  // Waits until the drawing of the last frame is complete (GL queues work; benchmarks wait here).
  void Finish() const;

  // ---- Reading the last frame ----
  int width() const { return size_.x; }
  int height() const { return size_.y; }
  // Rows from the top of the screen down; empty before the first frame.
  PixelBuffer ReadFrame() const;
  // One pixel in screen coordinates (y up from the bottom, like Input).
  Color ReadPixel(int x, int y) const;
  // Writes the last frame as a PNG. False with `error` set when it cannot.
  bool SaveScreenshot(const std::string& file, std::string* error) const;

  struct Stats {
    size_t drawCalls = 0;   // scene and overlay
    size_t instances = 0;   // scene instances drawn
    size_t cameras = 0;
  };
  const Stats& lastFrame() const { return stats_; }

 private:
  struct Impl;
  struct Pass {
    int id, order;
    OverlayPass draw;
  };
  void DrawOverlays();

  std::shared_ptr<GraphicsContext> context_;
  RenderSettings settings_;
  std::unique_ptr<Impl> impl_;
  std::vector<Pass> passes_;
  CoverQuery coverQuery_;
  int nextPassId_ = 1;
  glm::ivec2 size_{0};
  Stats stats_;
};

}  // namespace sr
