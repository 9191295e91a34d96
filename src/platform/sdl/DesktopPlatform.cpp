/*
 * Connects the game to SDL on a desktop: it opens the window, passes events on as input and shows
 * finished frames. Create sets up only what the options ask for, so window and event queue may
 * each be missing and the other methods check for that. Attach joins a world to the window; after
 * that PumpEvents feeds its input and tells whether to go on, and Present swaps the buffers.
 */
#include "platform/sdl/DesktopPlatform.h"

#include "platform/App.h"
#include "platform/Debug.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "platform/sdl/SdlInputMap.h"
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

namespace sr {

// SDL allocates the path, so it is copied and then released with SDL_free. An empty string means
// that SDL found no folder.
std::string DesktopPlatform::DefaultDataFolder() {
  char* pref = SDL_GetPrefPath("SquadRunner", "squadrun");
  if (!pref) return "";
  std::string dir = pref;
  SDL_free(pref);
  return dir;
}

// Returns null if a requested part cannot start; what was already opened is then cleaned up by the
// destructor. Headless with render gives an offscreen window and no events.
std::unique_ptr<DesktopPlatform> DesktopPlatform::Create(const PlatformOptions& options) {
  std::unique_ptr<DesktopPlatform> p(new DesktopPlatform());
  p->options_ = options;
  if (options.render) {
    WindowOptions w;
    w.offscreen = options.headless;
    w.width = options.width;
    w.height = options.height;
    w.title = options.title;
    w.vsync = options.vsync;
    std::unique_ptr<SdlWindow> window = SdlWindow::Open(w);
    if (!window) return nullptr;
    p->window_ = std::move(window);
  }
  if (!options.headless) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
      Debug::LogError(std::string("[App] cannot start SDL events: ") + SDL_GetError());
      return nullptr;
    }
    // Set only after success, so the destructor does not stop a subsystem that this object never
    // started.
    p->eventsStarted_ = true;
  }
  return p;
}

DesktopPlatform::~DesktopPlatform() {
  window_.reset();  // the render system may keep the context a little longer
  if (eventsStarted_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void DesktopPlatform::Attach(World& world) {
  if (!window_) return;
  glm::ivec2 size = window_->DrawableSize();
  // Gives input the right size before the first resize event arrives.
  world.input().SetScreenSize(size.x, size.y);
  world.AddSystem<RenderSystem>(window_, options_.renderSettings, &world);
}

bool DesktopPlatform::PumpEvents(World& world) {
  if (!eventsStarted_ && !window_) return !Application::quitRequested();
  InputSystem& input = world.input();
  SdlScreenMapping screen;
  // Sizes in pixels and in window points can differ on high density displays, so the mapping gets
  // both. Without a window the size from the options serves for both.
  screen.drawable = window_ ? window_->DrawableSize() : glm::ivec2(options_.width, options_.height);
  screen.points = window_ ? window_->WindowSize() : screen.drawable;
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Events are still taken off the queue when input is off, but all except the quit request are
    // dropped, including resizing and minimising.
    if (!options_.takeInput && e.type != SDL_QUIT) continue;
    if (QueueSdlMouseOrKey(e, screen, input)) continue;
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window_) {
          glm::ivec2 size = window_->DrawableSize();
          input.QueueScreenSize(size.x, size.y);
        }
        // A minimised window is the desktop's way of sending the app to the background.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) Application::SetPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) Application::SetPaused(false);
        break;
      case SDL_APP_WILLENTERBACKGROUND: Application::SetPaused(true); break;
      case SDL_APP_DIDENTERFOREGROUND: Application::SetPaused(false); break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL reports fingers as fractions of the window, not as pixels, hence a conversion of
        // their own.
        Vec2 p = screen.FromFinger(e.tfinger.x, e.tfinger.y);
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP   ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        // SDL's finger ids have 64 bits; the mask keeps the low 31, so the result fits an int and
        // is not negative.
        input.QueueTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), phase, p);
        break;
      }
      default: break;
    }
  }
  // A quit event does not end the loop early: the rest of the queue is handled first.
  return open && !Application::quitRequested();
}

void DesktopPlatform::Present() {
  if (window_) window_->Swap();
}

bool DesktopPlatform::SaveScreenshot(World& world, const std::string& file, std::string* error) const {
  // The render system exists only if Attach ran with a window.
  RenderSystem* rs = world.GetSystem<RenderSystem>();
  if (!rs) {
    *error = "nothing is drawn in this run (--no-render)";
    return false;
  }
  return rs->SaveScreenshot(file, error);
}

}  // namespace sr
