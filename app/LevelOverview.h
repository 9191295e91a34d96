// `squadrun --overview LEVELNAME --screenshot FILE.png`: a level drawn from above, as a designer's
// map. The game places the level and the finish section it meets in the level list exactly as
// for a run (the profile set to that level, in memory only), then a camera looks straight down
// on it and every value the run shows on the track is laid flat beside its item: gate captions,
// hit points, pickup numbers, the rewards of coin boxes, gifts and obstacles, and the goal with
// the finish kind. A ruler of distances along the track runs down the road's left side.
//
// The track is cut into stretches of kStretch world units along z, drawn side by side from left
// (the start) to right (the finish), each overlapping the next by a few units.
#pragma once

#include "CommandLine.h"

#include "platform/Math.h"

#include <string>
#include <vector>

namespace sr {

inline constexpr float kOverviewPixelsPerUnit = 22.0f;
inline constexpr float kOverviewStretch = 96.0f;  // world units of track per column

class Gameplay;

struct OverviewLabel {
  std::string text;
  Vec3 at;  // world position of what it labels (the label floats above it)
};

// Lays the values of the level `gameplay` has placed flat over it, for a camera above, and
// switches the standing 3D labels off. Returns the labels laid.
std::vector<OverviewLabel> AnnotateForOverview(Gameplay& gameplay);

// Returns the process exit code.
int RunOverview(const CommandLine& cl, const char* argv0);

}  // namespace sr
