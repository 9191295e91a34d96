// What a numbered level gives a shooter: the run's shooters and the merge battle's units carry
// the same fields, and a level changes both the same way.
#pragma once

#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Transform.h"
#include "run/DataConfig.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sr::shooter_level {

inline constexpr float kMaxBulletGrowth = 1.5f;  // bullets grow from scale 1 to at most 2.5

// Seconds between volleys at `shotsPerSecond`; no volley at all at zero or less.
inline float IntervalFor(float shotsPerSecond) {
  return shotsPerSecond > 0 ? 1.0f / shotsPerSecond : std::numeric_limits<float>::infinity();
}

inline constexpr float kFireStep = 1.0f / 60;  // the longest piece of a frame the fire timer takes at once

// Runs a volley timer over a frame of `dt` seconds: `delay` counts down, and when it reaches 0 or
// less `fire()` is called and `delay` becomes `interval`. The frame is taken in equal pieces of
// at most kFireStep, each able to fire once, so a long frame fires the volleys that the frames of
// a 60-frames-a-second game would (tied to the frame, a unit could fire at most once a frame and
// lose volleys whenever its interval is shorter than the frame); a frame of 1/60 s or less is
// one piece, one chance, as before. `fire()` returns false when the volley must wait (no target
// in range): the timer stays due and the rest of the frame is not tried again.
template <class Fire>
void RunVolleyTimer(float& delay, float interval, float dt, Fire&& fire) {
  const int pieces = std::max(1, static_cast<int>(std::ceil(dt / kFireStep - 1e-3f)));
  const float piece = dt / static_cast<float>(pieces);
  for (int i = 0; i < pieces; ++i) {
    delay -= piece;
    if (delay > 0) continue;
    if (!fire()) return;
    delay = interval;
  }
}

// Gives `unit` level `level`: bullet size and damage always; with the level's tuning entry also
// the bullet colour, the level's own fire rate and the volley interval, the body colour and the
// numbered model. Returns that entry, or null for an unlisted level, which keeps its look and rate.
template <class Unit>
const ColorConfigByLevel* Apply(Unit& unit, int32_t level) {
  const ColorConfigByLevel* entry = unit.dataConfig().FindColorConfig(level);
  float s = unit.scaleCoeff() * static_cast<float>(level);
  unit.scaleBullet = s >= 0 ? 1 + std::min(s, kMaxBulletGrowth) : 1;
  unit.dmgBase = level + 1;
  if (!entry) return nullptr;

  unit.colorBullet = entry->color;
  unit.baseFireRate = entry->fireRatePerLv;
  if (MeshRenderer* body = unit.skinBase.get()) body->material()->SetColor(entry->color);
  unit.lastTimeSpawn = IntervalFor(unit.baseFireRate + unit.fireRate);
  if (GameObject* skins = unit.skinTheme2.get()) {
    Transform* group = skins->transform();
    for (Transform* child : group->children()) child->gameObject()->SetActive(false);
    if (Transform* look = group->GetChild(entry->id)) look->gameObject()->SetActive(true);
  }
  return entry;
}

}  // namespace sr::shooter_level
