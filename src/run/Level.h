// The root component of a level template: the level's track spline and the point where its
// finish section is placed.
#pragma once

#include "platform/Component.h"

#include <string>

namespace sr {

class SplineComputer;

class Level final : public Behaviour {
  SR_COMPONENT(Level)

  static constexpr float kMinTrackLength = 1.0f;  // world units

  Ref<SplineComputer> splineComputer;  // the track, found among the level's children by Init
  bool hardLevel = false;              // bought guns are stronger on hard levels
  Ref<Transform> finishTransform;      // where the finish section goes

  // Finds the track spline among the level's children and gives back finishTransform (null,
  // with an error naming the level, when the template has none).
  void Init(Transform*& finishTf);

  // What makes the template unplayable, or "": no track among its children, a track without
  // length (a runner on it would never move), no finish point. The gameplay screen refuses such a
  // level and the asset check reports it, with the same words.
  std::string Problem() const;

  void Reflect(FieldVisitor& v) override;
};

}  // namespace sr
