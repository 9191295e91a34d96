#include "platform/web/WebPlatform.h"

#include "platform/App.h"
#include "platform/Debug.h"
#include "platform/Input.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/sdl/SdlInputMap.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/web/BrowserStorage.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

namespace sr {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kStage = "#stage";  // the page's element that fills the browser window

// Browsers start a page's sound suspended until the player touches the page; Emscripten's own
// unlock listens to presses only, while some phones grant sound on the release of a touch.
EM_JS(void, sr_web_listen_for_sound_unlock, (), {
  var resume = function() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === "suspended" && !document.hidden) ctx.resume();
  };
  ["touchstart", "touchend", "mousedown", "pointerup", "keydown"].forEach(function(type) {
    document.addEventListener(type, resume, true);
  });
});

// A hidden page stops its sound as a phone app in the background does, and takes it up again
// only when it had been playing.
EM_JS(void, sr_web_suspend_sound, (int suspend), {
  var ctx = Module.SDL2 && Module.SDL2.audioContext;
  if (!ctx) return;
  if (suspend) {
    Module.squadrunSoundWasRunning = ctx.state === "running";
    ctx.suspend();
  } else if (Module.squadrunSoundWasRunning) {
    ctx.resume();
  }
});

EM_JS(void, sr_web_open_url, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener");
});

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* e, void* platform) {
  static_cast<WebPlatform*>(platform)->SetHidden(e->hidden != 0);
  return EM_FALSE;
}

}  // namespace

std::string WebPlatform::DefaultDataFolder() { return web::kDataDir; }

std::unique_ptr<WebPlatform> WebPlatform::Create(const PlatformOptions& options) {
  if (options.headless || !options.render) {
    Debug::LogError("[App] the browser page always draws on its canvas (no headless or no-render runs)");
    return nullptr;
  }
  std::unique_ptr<WebPlatform> p(new WebPlatform());
  p->options_ = options;
  WindowOptions w;
  w.title = options.title;
  w.resizable = false;  // the canvas follows the window through FitCanvas, not through SDL
  w.highDpi = false;    // FitCanvas sizes the drawing buffer in device pixels itself
  std::unique_ptr<SdlWindow> window = SdlWindow::Open(w);
  if (!window) return nullptr;
  p->window_ = std::move(window);
  p->FitCanvas(true);
  return p;
}

WebPlatform::~WebPlatform() {
  if (listening_) emscripten_set_visibilitychange_callback(this, EM_FALSE, nullptr);
  window_.reset();
}

void WebPlatform::Attach(World& world) {
  world_ = &world;
  glm::ivec2 size = window_->DrawableSize();
  world.input().SetScreenSize(size.x, size.y);
  world.AddSystem<RenderSystem>(window_, options_.renderSettings, &world);
  world.app().urlOpener = [](const std::string& address) {
    sr_web_open_url(address.c_str());
    return true;
  };
  sr_web_listen_for_sound_unlock();
  emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibilityChange);
  listening_ = true;
  EmscriptenVisibilityChangeEvent status{};
  if (emscripten_get_visibility_status(&status) == EMSCRIPTEN_RESULT_SUCCESS && status.hidden) SetHidden(true);
}

void WebPlatform::SetHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  sr_web_suspend_sound(hidden ? 1 : 0);
  if (hidden) {
    // At once: the browser may run no frame at all until the page shows again.
    showPending_ = false;
    if (world_) Application::SetPaused(true);
  } else {
    showPending_ = true;
  }
}

void WebPlatform::FitCanvas(bool force) {
  double width = 0, height = 0;
  emscripten_get_element_css_size(kStage, &width, &height);
  CanvasFit fit = FitPortraitCanvas(width, height, emscripten_get_device_pixel_ratio());
  if (!force && fit.cssWidth == fit_.cssWidth && fit.cssHeight == fit_.cssHeight &&
      fit.pixelWidth == fit_.pixelWidth && fit.pixelHeight == fit_.pixelHeight)
    return;
  fit_ = fit;
  // SDL's window is the drawing buffer; the page's layout gets the CSS size.
  SDL_SetWindowSize(window_->sdlWindow(), fit.pixelWidth, fit.pixelHeight);
  emscripten_set_element_css_size(kCanvas, fit.cssWidth, fit.cssHeight);
}

bool WebPlatform::PumpEvents(World& world) {
  FitCanvas(false);
  InputSystem& input = world.input();
  if (showPending_) {
    showPending_ = false;
    world.time().SkipSuspendedTime();
    Application::SetPaused(false);
  }
  SdlScreenMapping screen{window_->WindowSize(), window_->DrawableSize()};
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (QueueSdlMouseOrKey(e, screen, input)) continue;
    switch (e.type) {
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) input.QueueScreenSize(screen.drawable.x, screen.drawable.y);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // a mouse dressed up as a finger
        int64_t finger = e.tfinger.fingerId;
        // The game reads one finger as its pointer, as the autoplay player drives it: the first
        // finger down plays, every other is ignored until that one lifts.
        if (e.type == SDL_FINGERDOWN && !steeringFinger_) steeringFinger_ = finger;
        if (steeringFinger_ != finger) break;
        Vec2 p = screen.FromFinger(e.tfinger.x, e.tfinger.y);
        input.QueueMouseMove(p);
        if (e.type == SDL_FINGERDOWN) input.QueueMouseButton(0, true, p);
        if (e.type == SDL_FINGERUP) {
          input.QueueMouseButton(0, false, p);
          steeringFinger_.reset();
        }
        break;
      }
      default: break;
    }
  }
  return !Application::quitRequested();
}

bool WebPlatform::SaveScreenshot(World& world, const std::string& file, std::string* error) const {
  RenderSystem* rs = world.GetSystem<RenderSystem>();
  if (!rs) {
    *error = "nothing is drawn in this run";
    return false;
  }
  return rs->SaveScreenshot(file, error);
}

}  // namespace sr
