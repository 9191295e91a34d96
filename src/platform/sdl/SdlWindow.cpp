#include "platform/sdl/SdlWindow.h"

#include "platform/Debug.h"
#include "platform/render/Gl.h"

#include <SDL.h>

#ifdef SR_SANITIZE_BUILD
#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <string>
#endif

namespace sr {

#ifdef SR_SANITIZE_BUILD
namespace {
// Sanitizer builds only: the GL driver keeps a few allocations for the life of the process and
// is unloaded before the leak check runs, so its frames cannot be named (or suppressed). Pinning
// the driver's libraries keeps them mapped; the leak check's suppression file then names them.
void PinGlDriverForLeakCheck() {
  static bool pinned = false;
  if (pinned) return;
  pinned = true;
  std::string libDir;
  for (const char* lib : {"libEGL.so.1", "libEGL_mesa.so.0", "libGLESv2.so.2", "libglapi.so.0", "libgbm.so.1",
                          "libLLVM-15.so.1"}) {
    void* handle = dlopen(lib, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
    link_map* map = nullptr;
    if (handle && libDir.empty() && dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
      libDir = std::filesystem::path(map->l_name).parent_path().string();
  }
  // The software rasteriser lives beside the GL libraries, in their dri/ folder.
  if (!libDir.empty()) dlopen((libDir + "/dri/swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
}
}  // namespace
#endif

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options) {
  std::unique_ptr<SdlWindow> w(new SdlWindow());
  w->offscreen_ = options.offscreen;
  // Headless runs must not need a display: the offscreen driver draws through EGL alone.
  if (options.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  else SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // back to the environment's choice
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Debug::LogError(std::string("[Render] cannot start SDL video: ") + SDL_GetError());
    return nullptr;
  }
  w->videoStarted_ = true;
#ifdef SR_SANITIZE_BUILD
  PinGlDriverForLeakCheck();
#endif
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // drawing goes to our own frame; the window only shows it
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (options.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, options.width), std::max(1, options.height), flags);
  if (!w->window_) {
    Debug::LogError(std::string("[Render] cannot open the window: ") + SDL_GetError());
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    Debug::LogError(std::string("[Render] cannot create an OpenGL ES 3.0 context: ") + SDL_GetError());
    return nullptr;
  }
  w->serial_ = gl::NewContextSerial();
  w->MakeCurrent();
#ifndef __EMSCRIPTEN__
  // (A browser paces the frames itself: its animation frames drive the main loop.)
  if (!options.offscreen) SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
#endif
  Debug::Log(std::string("[Render] ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", " +
             reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  return w;
}

SdlWindow::~SdlWindow() {
  if (context_) {
    // Owners of GL names made in this context delete them only while it is current.
    if (gl::ContextSerial() == serial_) gl::SetContextSerial(0);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  }
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::MakeCurrent() {
  if (gl::ContextSerial() == serial_ && SDL_GL_GetCurrentContext() == context_) return;
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  gl::SetContextSerial(serial_);
}

glm::ivec2 SdlWindow::DrawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 SdlWindow::WindowSize() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

uint32_t SdlWindow::windowId() const { return SDL_GetWindowID(window_); }

void SdlWindow::Swap() {
  if (!offscreen_) SDL_GL_SwapWindow(window_);
}

}  // namespace sr
