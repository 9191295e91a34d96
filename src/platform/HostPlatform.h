// The backend the game program runs on: the browser page in a WebAssembly build, SDL's window (or
// off-screen surface) everywhere else. Both have the same interface (see their headers).
#pragma once

#ifdef __EMSCRIPTEN__
#include "platform/web/WebPlatform.h"
namespace sr {
using HostPlatform = WebPlatform;
}
#else
#include "platform/sdl/DesktopPlatform.h"
namespace sr {
using HostPlatform = DesktopPlatform;
}
#endif
