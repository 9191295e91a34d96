// A picture drawn by the game's own renderer without a window: tools build a scene or an
// interface in its world, and it draws a frame and writes it as a PNG (the balance chart, the
// level overviews).
#pragma once

#include "platform/Texture.h"

#include <memory>
#include <string>

namespace sr {

class DesktopPlatform;
class World;

class OffscreenPicture {
 public:
  // An off-screen surface of `width` × `height` pixels with a world on it that reads the assets
  // in `assetsDir` and writes nothing. Null with `error` set when no surface could be made.
  static std::unique_ptr<OffscreenPicture> Open(int width, int height, const std::string& assetsDir, std::string* error);
  ~OffscreenPicture();

  // The world to build the picture in; it is the current world while the picture lives.
  World& world() { return *world_; }

  // Runs `frames` frames of the world: not drawn until the first Draw (setting a scene up costs
  // nothing on the surface), drawn after it.
  void Step(int frames = 1);
  // Runs `frames` frames, each drawn.
  void Draw(int frames = 1);
  // The last frame drawn, rows from the top.
  PixelBuffer ReadFrame() const;
  // Runs `frames` frames (layouts and widgets settle) and writes the last one to `file`.
  bool Save(const std::string& file, int frames, std::string* error);

 private:
  OffscreenPicture();
  std::unique_ptr<DesktopPlatform> platform_;
  std::unique_ptr<World> world_;
  bool attached_ = false;  // the renderer has joined the world
};

}  // namespace sr
