/*
 * Asks the page's storage object to flush, if the page has one.
 */
#include "platform/web/BrowserStorage.h"

#include <emscripten.h>

namespace sr::web {

void FlushStorage() {
  EM_ASM({
    if (Module.squadrunStorage) Module.squadrunStorage.flush();
  });
}

}  // namespace sr::web
