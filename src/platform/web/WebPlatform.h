// The browser backend of the game program: the page's canvas with its WebGL 2 context (through
// SDL's browser video driver), fitted to the window; SDL's events turned into InputSystem events;
// the page's visibility turned into the app's pause; sound that starts with the first touch.
// The same interface as the desktop backend, so the game session drives either.
//
// Input mapping: the first finger down is the finger of the game (mouse button 0, as the desktop's
// left button and the autoplay player); further fingers are ignored until it lifts, so a second
// touch neither steers nor jumps the squad. The mouse works as on the desktop; Escape is the
// back key. The canvas's drawing buffer is in device pixels (up to a density cap), positions in
// those pixels with y up from the bottom edge.
//
// While the page is hidden the game is paused at once (adverts' countdowns too) and the main
// loop runs no frame (hidden()); when it shows again the next frame leaves the hidden time out.
#pragma once

#include "platform/CanvasFit.h"
#include "platform/RenderSystem.h"
#include "platform/sdl/DesktopPlatform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace sr {

class SdlWindow;
class World;

class WebPlatform {
 public:
  // Opens the canvas's context; null after logging why (no WebGL 2 ...). The page always draws:
  // options asking for no window or no drawing are refused.
  static std::unique_ptr<WebPlatform> Create(const PlatformOptions& options);
  // The data folder the page keeps in the browser's storage (see web/BrowserStorage.h).
  static std::string DefaultDataFolder();
  ~WebPlatform();
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;

  // Adds the render system, follows the page's visibility and lets the first touch start sound.
  void Attach(World& world);
  // Fits the canvas to the window and moves SDL's pending events into the world's input queue.
  // False once the game asked to quit.
  bool PumpEvents(World& world);
  // Nothing to do: the browser shows the canvas when the frame callback returns.
  void Present() {}
  bool SaveScreenshot(World& world, const std::string& file, std::string* error) const;

  bool rendering() const { return window_ != nullptr; }
  const PlatformOptions& options() const { return options_; }
  // The page is in the background: no frame should run.
  bool hidden() const { return hidden_; }

  // Called by the page's visibility events.
  void SetHidden(bool hidden);

 private:
  WebPlatform() = default;
  void FitCanvas(bool force);

  PlatformOptions options_;
  std::shared_ptr<SdlWindow> window_;
  World* world_ = nullptr;
  CanvasFit fit_;
  std::optional<int64_t> steeringFinger_;  // SDL's id of the finger that plays
  bool hidden_ = false;
  bool showPending_ = false;  // shown again; the next pump resumes the game
  bool listening_ = false;
};

}  // namespace sr
