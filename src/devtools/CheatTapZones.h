// The corner zones of the developer menu's reveal taps, and the reveal sequence read from the
// build setting SR_CHEAT_SEQUENCE ("TL TL TR ..."; TL, TR, BL, BR for the four corners).
//
// Zones are measured on a screen scaled to 1080 units wide (y up from the bottom edge): the side
// bands are x < 100 and x > 980, the bottom and top bands y < 100 and y > 1820, all bounds
// strict; a corner zone is where a side band meets the bottom or top band.
#pragma once

#include "platform/Math.h"
#include "platform/Reflect.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace sr {

SR_ENUM(TapZone, None, BottomLeft, BottomRight, TopLeft, TopRight)

// Ten taps in four runs (a run: consecutive taps in one corner, the next run in another).
inline constexpr size_t kRevealTaps = 10;
inline constexpr int kRevealRuns = 4;
using RevealSequence = std::array<TapZone, kRevealTaps>;

// The zone of a tap at screen pixel `position` (y up) on a screen of `screenSize` pixels: a
// corner is the outer 100 reference units of the screen's width and of its height, in the units
// the interface is laid out in.
TapZone ZoneOf(Vec2 position, Vec2 screenSize);

// The sequence written as ten corner names separated by blanks or commas; false when the text is
// not ten corner names in exactly four runs.
constexpr bool ParseRevealSequence(std::string_view text, RevealSequence& out) {
  size_t count = 0;
  int runs = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == ',') {
      ++i;
      continue;
    }
    if (i + 2 > text.size() || count == kRevealTaps) return false;
    std::string_view word = text.substr(i, 2);
    if (i + 2 < text.size() && text[i + 2] != ' ' && text[i + 2] != ',') return false;
    TapZone zone = word == "TL"   ? TapZone::TopLeft
                   : word == "TR" ? TapZone::TopRight
                   : word == "BL" ? TapZone::BottomLeft
                   : word == "BR" ? TapZone::BottomRight
                                  : TapZone::None;
    if (zone == TapZone::None) return false;
    if (count == 0 || out[count - 1] != zone) ++runs;
    out[count++] = zone;
    i += 2;
  }
  return count == kRevealTaps && runs == kRevealRuns;
}

}  // namespace sr
