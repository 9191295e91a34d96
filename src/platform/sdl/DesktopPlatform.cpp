#include "platform/sdl/DesktopPlatform.h"

#include "platform/App.h"
#include "platform/Debug.h"
#include "platform/Input.h"
#include "platform/World.h"
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

namespace sr {

namespace {

KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_AC_BACK: return KeyCode::Escape;  // Android's back button
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    default: return KeyCode::None;
  }
}

int MapButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

}  // namespace

std::string DesktopPlatform::DefaultDataFolder() {
  char* pref = SDL_GetPrefPath("SquadRunner", "squadrun");
  if (!pref) return "";
  std::string dir = pref;
  SDL_free(pref);
  return dir;
}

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
  world.input().SetScreenSize(size.x, size.y);
  world.AddSystem<RenderSystem>(window_, options_.renderSettings, &world);
}

bool DesktopPlatform::PumpEvents(World& world) {
  if (!eventsStarted_ && !window_) return !Application::quitRequested();
  InputSystem& input = world.input();
  glm::ivec2 drawable = window_ ? window_->DrawableSize() : glm::ivec2(options_.width, options_.height);
  glm::ivec2 points = window_ ? window_->WindowSize() : drawable;
  // Window points → drawable pixels, y up from the bottom edge.
  auto toScreen = [&](float x, float y) {
    float sx = points.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(points.x) : 1.0f;
    float sy = points.y > 0 ? static_cast<float>(drawable.y) / static_cast<float>(points.y) : 1.0f;
    return Vec2(x * sx, static_cast<float>(drawable.y) - y * sy);
  };
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (!options_.takeInput && e.type != SDL_QUIT) continue;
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
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as finger events too
        input.QueueMouseMove(toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        int button = MapButton(e.button.button);
        if (button >= 0)
          input.QueueMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                                 toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions are normalised 0..1 from the top-left corner.
        Vec2 p(e.tfinger.x * static_cast<float>(drawable.x), (1.0f - e.tfinger.y) * static_cast<float>(drawable.y));
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                         : e.type == SDL_FINGERUP   ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        input.QueueTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), phase, p);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        if (e.key.repeat) break;
        KeyCode key = MapKey(e.key.keysym.sym);
        if (key != KeyCode::None) input.QueueKey(key, e.type == SDL_KEYDOWN);
        break;
      }
      default: break;
    }
  }
  return open && !Application::quitRequested();
}

void DesktopPlatform::Present() {
  if (window_) window_->Swap();
}

bool DesktopPlatform::SaveScreenshot(World& world, const std::string& file, std::string* error) const {
  RenderSystem* rs = world.GetSystem<RenderSystem>();
  if (!rs) {
    *error = "nothing is drawn in this run (--no-render)";
    return false;
  }
  return rs->SaveScreenshot(file, error);
}

}  // namespace sr
