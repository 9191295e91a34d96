// An SDL window (or an off-screen surface) with an OpenGL ES 3.0 context: the GraphicsContext
// of the desktop backend. Owns its share of SDL's video subsystem; move-only through unique_ptr.
#pragma once

#include "platform/RenderSystem.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace sr {

struct WindowOptions {
  bool offscreen = false;  // SDL's offscreen driver with EGL: no display needed
  int width = 540, height = 960;
  std::string title = "Squad Runner";
  bool resizable = true;
  bool vsync = true;
  // Drawable pixels at the screen's density. The browser backend sizes its canvas itself (with a
  // cap on the density) and turns this off.
  bool highDpi = true;
};

class SdlWindow final : public GraphicsContext {
 public:
  // Opens the window and its context, or returns null after logging why.
  static std::unique_ptr<SdlWindow> Open(const WindowOptions& options);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  void MakeCurrent() override;
  glm::ivec2 DrawableSize() const override;
  bool presentsToWindow() const override { return !offscreen_; }

  // Shows the drawn frame (swaps buffers; nothing off-screen).
  void Swap();
  glm::ivec2 WindowSize() const;  // in the window system's points
  uint32_t windowId() const;
  SDL_Window* sdlWindow() const { return window_; }

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  uint64_t serial_ = 0;      // of the GL context (see render/Gl.h)
  bool offscreen_ = false;
  bool videoStarted_ = false;
};

}  // namespace sr
