#include "run/Level.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Spline.h"

namespace sr {

void Level::Init(Transform*& finishTf) {
  splineComputer = GetComponentInChildren<SplineComputer>(true);
  if (!splineComputer) Debug::LogError("[Level] '" + name() + "' has no track spline (SplineComputer) among its children");
  finishTf = finishTransform.get();
  if (!finishTf) Debug::LogError("[Level] '" + name() + "' has no finishTransform: the finish section stays at the level's origin");
}

std::string Level::Problem() const {
  const SplineComputer* track = GetComponentInChildren<SplineComputer>(true);
  if (!track || track->points().size() < 2)
    return "Level: no track among its children (a SplineComputer with two points or more)";
  if (track->length() < kMinTrackLength)
    return "Level: the track '" + track->name() + "' has no length (its points are all the same)";
  if (!finishTransform) return "Level.finishTransform: not set, there is no point to place the finish at";
  return {};
}

void Level::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("splineComputer", splineComputer);
  v("hardLevel", hardLevel);
  v("finishTransform", finishTransform);
}

}  // namespace sr
