/*
 * Pairs a headless platform surface with a world of the same size and advances the two together.
 * Open makes the surface first and gives up with a message if that fails, before a world exists.
 * Step pumps events and then runs the world's frame; Draw and Save both go through it, after
 * joining the renderer to the world.
 */
#include "OffscreenPicture.h"

#include "platform/RenderSystem.h"
#include "platform/World.h"
#include "platform/sdl/DesktopPlatform.h"

#include <algorithm>

namespace sr {

OffscreenPicture::OffscreenPicture() = default;
OffscreenPicture::~OffscreenPicture() {
  world_.reset();  // the world's objects go before the surface they were drawn on
  platform_.reset();
}

std::unique_ptr<OffscreenPicture> OffscreenPicture::Open(int width, int height, const std::string& assetsDir,
                                                         std::string* error) {
  PlatformOptions options;
  options.headless = true;
  options.width = width;
  options.height = height;
  options.renderSettings.smoothEdges = true;
  options.renderSettings.fogEnd = 0;  // a picture shows everything at its own colour
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<OffscreenPicture> picture(new OffscreenPicture());
  picture->platform_ = DesktopPlatform::Create(options);
  if (!picture->platform_) {
    *error = "cannot open an off-screen surface (see the log above)";
    return nullptr;
  }
  WorldConfig config;
  config.headless = true;
  config.assetRoots = {assetsDir};
  config.screenWidth = width;
  config.screenHeight = height;
  picture->world_ = std::make_unique<World>(config);
  return picture;
}

void OffscreenPicture::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    platform_->PumpEvents(*world_);
    world_->Frame();
  }
}

void OffscreenPicture::Draw(int frames) {
  // The flag keeps Attach to a single call, however often Draw runs.
  if (!attached_) {
    platform_->Attach(*world_);
    attached_ = true;
  }
  Step(frames);
}

PixelBuffer OffscreenPicture::ReadFrame() const {
  const RenderSystem* renderer = world_->GetSystem<RenderSystem>();
  // A world with no RenderSystem gives a default-constructed buffer instead of a failure.
  return renderer ? renderer->ReadFrame() : PixelBuffer();
}

bool OffscreenPicture::Save(const std::string& file, int frames, std::string* error) {
  // A count of zero or less still draws one frame, so the renderer is attached before the
  // screenshot is taken.
  Draw(std::max(1, frames));
  return platform_->SaveScreenshot(*world_, file, error);
}

}  // namespace sr
