// The game program in a browser page: the session of `squadrun` driven by the browser's
// animation frames instead of a loop of its own.
#pragma once

#include "CommandLine.h"

namespace sr {

// Starts the game on the page's canvas with the save in the page's store, and hands the frames to
// the browser: returns at once (0), or 1 after showing why the game could not start. When a limit
// of the command line is reached or the game quits, the frames stop and the report is published
// (see platform/web/WebPage.h). While the page is hidden no frame runs.
//
// For tools and tests the page also answers window.squadrunProbe(): an object with the frame
// count, the clocks, whether the game is paused or hidden, the gameplay screen's state, the squad's
// place across the track, and the saved level and coins.
int RunGameInPage(const CommandLine& cl);

}  // namespace sr
