// The track: a smooth curve through authored control points, evaluated by travelled distance, and
// the follower that carries an object along it.
//
// Design note: the curve is a centripetal Catmull-Rom spline (it passes through every control
// point, never forms cusps or loops between close points, and a straight run of points stays a
// straight line). Game code thinks in world units travelled, not in curve parameters, so every
// curve keeps a table of arc length against parameter; a query is a binary search in it.
// SplineComputer keeps its control points in its object's local space and its table in world
// space; the table is rebuilt lazily when the points or the object's placement change.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Time.h"

#include <functional>
#include <vector>

namespace sr {

struct SplineSample {
  Vec3 position{0};
  Vec3 tangent{0, 0, 1};  // unit direction of travel
};

// A curve through points (any space; the results are in the same space). A plain value.
class SplineCurve {
 public:
  SplineCurve() = default;
  // Consecutive duplicate points are dropped; a closed curve needs 3 distinct points, with fewer
  // it is treated as open.
  SplineCurve(const std::vector<Vec3>& points, bool closed);

  float length() const { return length_; }  // 0 with fewer than 2 distinct points
  bool closed() const { return closed_; }
  bool empty() const { return points_.empty(); }
  // Position and tangent `distance` along the curve; clamped to [0, length] when open, wrapped when
  // closed. One point: that point, tangent +z. No point: the origin.
  SplineSample Evaluate(float distance) const;
  // Travelled distance of the point of the curve nearest to `point`.
  float Project(const Vec3& point) const;

 private:
  struct Segment {
    Vec3 a, b, c, d;  // p(t) = a t³ + b t² + c t + d, t in [0, 1]
    Vec3 At(float t) const { return ((a * t + b) * t + c) * t + d; }
    Vec3 Derivative(float t) const { return (3.0f * a * t + 2.0f * b) * t + c; }
  };
  struct Knot {
    float distance;  // from the start of the curve
    float t;         // parameter within its segment
    int segment;
    Vec3 position;
  };
  void BuildSegments();
  void BuildTable();
  float ClampDistance(float distance) const;
  const Knot* KnotBefore(float distance) const;

  std::vector<Vec3> points_;
  bool closed_ = false;
  std::vector<Segment> segments_;
  std::vector<Knot> table_;  // increasing distance; the last knot is at length_
  float length_ = 0;
};

// The authored track spline of a level.
class SplineComputer final : public Behaviour {
  SR_COMPONENT(SplineComputer)

  // Control points in this object's local space, in track order.
  const std::vector<Vec3>& points() const { return points_; }
  void SetPoints(std::vector<Vec3> localPoints);
  bool closed() const { return closed_; }
  void SetClosed(bool closed);

  // ---- Queries (world space, distances in world units) ----
  float length() const;
  SplineSample Evaluate(float distance) const;
  Vec3 EvaluatePosition(float distance) const { return Evaluate(distance).position; }
  Vec3 EvaluateTangent(float distance) const { return Evaluate(distance).tangent; }
  // Facing along the tangent with world up as up.
  Quat EvaluateRotation(float distance) const;
  // Travelled distance of the point of the track nearest to a world point.
  float Project(const Vec3& worldPoint) const;

  void Reflect(FieldVisitor& v) override;
  void OnValidate() override { stale_ = true; }

 private:
  const SplineCurve& Curve() const;

  std::vector<Vec3> points_;
  bool closed_ = false;
  mutable SplineCurve curve_;
  mutable Mat4 builtFor_{0};  // the object's world matrix the curve was built with
  mutable bool stale_ = true;
};

// Moves its object along a spline at `followSpeed` world units per second of scaled time, facing
// along the tangent. Speed 0 waits where it is; a negative speed runs backwards. An open spline
// stops the object at its ends, a closed one carries it round.
//
// It moves once a frame; in a frame longer than a physics step it also moves with each of the
// frame's steps to where it is at that step's time, so that the colliders it carries meet the
// triggers on their way (a long frame would otherwise carry them over a gate between two
// steps). Frames up to a physics step long place it exactly as the once-a-frame move does.
class SplineFollower final : public Behaviour {
  SR_COMPONENT(SplineFollower)

  Ref<SplineComputer> spline;   // changing it restarts the travel at `startDistance`
  float followSpeed = 0;        // world units per second
  float startDistance = 0;      // where the travel starts on a newly followed spline
  bool applyRotation = true;    // face along the tangent (world up as up)

  // Called once each time the object arrives at the end (or, backwards, the start) of an open spline.
  std::function<void()> onEndReached;

  // World units travelled from the start of the followed spline.
  float distance() const { return distance_; }
  // Jumps to a travelled distance (clamped or wrapped like the spline) and places the object there.
  void SetDistance(float distance);
  // True while the object stands at the end it is heading for on an open spline.
  bool isAtEnd() const { return atEnd_; }

  void Reflect(FieldVisitor& v) override;
  void FixedUpdate() override;
  void Update() override;

 private:
  bool SyncSpline();  // false when there is nothing to follow
  void Travel(float seconds);
  void Place(const SplineComputer& s);

  ObjectHandle followed_;
  float distance_ = 0;
  bool atEnd_ = false;
  LongFrameShare travel_;
};

}  // namespace sr
