// The desktop backend of the game program: the window (or off-screen surface) with its GL
// context, the render system, and SDL's events turned into InputSystem events.
//
//   PlatformOptions options{.headless = cl.headless, .render = !cl.noRender, .width = cl.width, .height = cl.height};
//   options.renderSettings.smoothEdges = !cl.screenshot.empty();  // smooth edges where looks count
//   auto platform = DesktopPlatform::Create(options);
//   World world(config);
//   platform->Attach(world);            // adds the RenderSystem when drawing
//   while (platform->PumpEvents(world)) { world.Frame(); platform->Present(); }
//   std::string error;
//   platform->SaveScreenshot(world, "out.png", &error);
//
// Input mapping: the left mouse button is the finger (button 0; right and middle are 1 and 2),
// positions in drawable pixels with y up from the bottom edge; SDL finger events become touches;
// Escape is the back key; window resizes queue the new drawable size. Nothing else in the game
// reads SDL. Without rendering (--no-render) no window and no GL context are made at all.
#pragma once

#include "platform/RenderSystem.h"

#include <memory>
#include <string>

namespace sr {

class SdlWindow;
class World;

struct PlatformOptions {
  bool headless = false;  // no window: draw off-screen (SDL's offscreen driver, EGL, no display)
  bool render = true;     // false: no drawing at all
  bool takeInput = true;  // false: the mouse, touches, keys, resizes and backgrounding are dropped
                          // (a replay brings its own); closing the window still quits
  int width = 540, height = 960;
  std::string title = "Squad Runner";
  bool vsync = true;
  RenderSettings renderSettings;
};

class DesktopPlatform {
 public:
  // Opens what the options ask for; null after logging why (no GL, no display ...).
  static std::unique_ptr<DesktopPlatform> Create(const PlatformOptions& options);
  // This user's data folder of the game (created when missing; on Linux
  // ~/.local/share/SquadRunner/squadrun/), or "" when the system has none.
  static std::string DefaultDataFolder();
  ~DesktopPlatform();

  // Adds the render system to the world (when drawing) and sets its screen size.
  void Attach(World& world);
  // Moves SDL's pending events into the world's input queue. False once the window was closed.
  bool PumpEvents(World& world);
  // Shows the frame drawn by the world's last Frame() (a no-op off-screen).
  void Present();
  // Writes the world's last frame as a PNG. False with `error` set when nothing was drawn.
  bool SaveScreenshot(World& world, const std::string& file, std::string* error) const;

  bool rendering() const { return window_ != nullptr; }
  const PlatformOptions& options() const { return options_; }

 private:
  DesktopPlatform() = default;
  PlatformOptions options_;
  std::shared_ptr<SdlWindow> window_;
  bool eventsStarted_ = false;
};

}  // namespace sr
