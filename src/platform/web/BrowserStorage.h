// The browser's lasting store of the data folder. The page's start-up script mounts the folder
// on IndexedDB (Emscripten's IDBFS) and reads it back before the game starts (web/pre.js); files
// written afterwards live in memory until they are flushed.
#pragma once

namespace sr::web {

// The data folder, as the page mounts it.
inline constexpr const char* kDataDir = "/save";

// Hands the data folder's changed files to IndexedDB. Returns at once; the store completes the
// write in the background, and a flush asked for while one runs is done after it.
void FlushStorage();

}  // namespace sr::web
