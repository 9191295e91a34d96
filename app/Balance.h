// `squadrun --balance SEEDS --levels N --report FILE.json`: plays each of the first N levels
// SEEDS times with the autoplay player at one fixed skill, each play a first try from a fresh
// profile (BalanceProfile.h says which), and writes the per-level summary as JSON to FILE, as CSV
// beside it (FILE.csv) and as a chart of the win rate by level (FILE.png).
//
// Every play runs in a process of its own: this program again, headless and without drawing, in
// a temporary data folder that holds the starting profile's save file, with `--levels 1` and a
// report of its own. Up to --jobs plays run at a time; the plays of a level all finish before
// the next level starts, since its starting profile is worked out from them. The same seeds give
// the same report, however many run at a time.
#pragma once

#include "CommandLine.h"

namespace sr {

// Returns the process exit code: 0 when every play ran and the files were written.
int RunBalance(const CommandLine& cl, const char* argv0);

}  // namespace sr
