#include "platform/Spline.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sr {
namespace {

// Spacing of the arc-length table: fine enough that interpolating the parameter between two knots
// misplaces a point by far less than a millimetre on a track of world-unit scale.
constexpr float kKnotSpacing = 0.25f;
constexpr int kMinKnotsPerSegment = 8;
constexpr int kMaxKnotsPerSegment = 512;

// Five-point Gauss-Legendre nodes and weights on [-1, 1]: exact for the speed of a straight or
// gently curved cubic, so the table's lengths are accurate without a dense sampling.
constexpr float kGaussNodes[5] = {0.0f, -0.5384693101f, 0.5384693101f, -0.9061798459f, 0.9061798459f};
constexpr float kGaussWeights[5] = {0.5688888889f, 0.4786286705f, 0.4786286705f, 0.2369268851f, 0.2369268851f};

// Centripetal knot interval between two points (the square root of their distance).
float KnotInterval(const Vec3& a, const Vec3& b) {
  float d = std::sqrt(glm::length(b - a));
  return d > 1e-6f ? d : 1.0f;
}

bool SameMatrix(const Mat4& a, const Mat4& b) {
  for (int c = 0; c < 4; ++c)
    if (a[c] != b[c]) return false;
  return true;
}

}  // namespace

// ---- SplineCurve ----------------------------------------------------------------------------------

SplineCurve::SplineCurve(const std::vector<Vec3>& points, bool closed) {
  for (const Vec3& p : points)
    if (points_.empty() || glm::length(p - points_.back()) > 1e-6f) points_.push_back(p);
  while (points_.size() > 1 && glm::length(points_.back() - points_.front()) <= 1e-6f && closed) points_.pop_back();
  closed_ = closed && points_.size() >= 3;
  BuildSegments();
  BuildTable();
}

void SplineCurve::BuildSegments() {
  const int n = static_cast<int>(points_.size());
  if (n < 2) return;
  // Open ends get a phantom neighbour mirrored through the end point, so the curve leaves its
  // first point heading for the second and a two-point curve is a straight line.
  auto at = [&](int i) -> Vec3 {
    if (closed_) return points_[static_cast<size_t>((i % n + n) % n)];
    if (i < 0) return 2.0f * points_[0] - points_[1];
    if (i >= n) return 2.0f * points_[static_cast<size_t>(n - 1)] - points_[static_cast<size_t>(n - 2)];
    return points_[static_cast<size_t>(i)];
  };
  const int count = closed_ ? n : n - 1;
  segments_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    Vec3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    float t0 = KnotInterval(p0, p1), t1 = KnotInterval(p1, p2), t2 = KnotInterval(p2, p3);
    // Tangents of the non-uniform Catmull-Rom segment, rescaled to the unit parameter range.
    Vec3 m1 = ((p1 - p0) / t0 - (p2 - p0) / (t0 + t1) + (p2 - p1) / t1) * t1;
    Vec3 m2 = ((p2 - p1) / t1 - (p3 - p1) / (t1 + t2) + (p3 - p2) / t2) * t1;
    Segment s;
    s.a = 2.0f * p1 - 2.0f * p2 + m1 + m2;
    s.b = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
    s.c = m1;
    s.d = p1;
    segments_.push_back(s);
  }
}

void SplineCurve::BuildTable() {
  float total = 0;
  for (size_t si = 0; si < segments_.size(); ++si) {
    const Segment& s = segments_[si];
    float chord = glm::length(s.At(1) - s.d);
    int knots = std::clamp(static_cast<int>(std::ceil(chord / kKnotSpacing)), kMinKnotsPerSegment, kMaxKnotsPerSegment);
    for (int k = 0; k < knots; ++k) {
      float t0 = static_cast<float>(k) / static_cast<float>(knots);
      float t1 = static_cast<float>(k + 1) / static_cast<float>(knots);
      table_.push_back({total, t0, static_cast<int>(si), s.At(t0)});
      float half = 0.5f * (t1 - t0), mid = 0.5f * (t1 + t0), piece = 0;
      for (int g = 0; g < 5; ++g) piece += kGaussWeights[g] * glm::length(s.Derivative(mid + half * kGaussNodes[g]));
      total += piece * half;
    }
  }
  if (!segments_.empty())
    table_.push_back({total, 1.0f, static_cast<int>(segments_.size() - 1), segments_.back().At(1)});
  length_ = total;
}

float SplineCurve::ClampDistance(float distance) const {
  if (!(distance == distance)) return 0;  // NaN
  if (closed_ && length_ > 0) {
    float d = std::fmod(distance, length_);
    return d < 0 ? d + length_ : d;
  }
  return std::clamp(distance, 0.0f, length_);
}

const SplineCurve::Knot* SplineCurve::KnotBefore(float distance) const {
  // The last knot at or before `distance`, never the final one (so that a next knot exists).
  auto it = std::upper_bound(table_.begin(), table_.end() - 1, distance,
                             [](float d, const Knot& k) { return d < k.distance; });
  return &*std::prev(it == table_.begin() ? std::next(it) : it);
}

SplineSample SplineCurve::Evaluate(float distance) const {
  if (points_.empty()) return {};
  if (segments_.empty()) return {points_.front(), kVecForward};
  float d = ClampDistance(distance);
  const Knot* k = KnotBefore(d);
  const Knot* next = k + 1;
  float tNext = next->segment == k->segment ? next->t : 1.0f;
  float span = next->distance - k->distance;
  float f = span > 0 ? (d - k->distance) / span : 0.0f;
  float t = k->t + (tNext - k->t) * std::clamp(f, 0.0f, 1.0f);
  const Segment& s = segments_[static_cast<size_t>(k->segment)];
  Vec3 tangent = s.Derivative(t);
  float len = glm::length(tangent);
  if (len < 1e-6f) {
    tangent = next->position - k->position;
    len = glm::length(tangent);
  }
  return {s.At(t), len > 1e-6f ? tangent / len : kVecForward};
}

float SplineCurve::Project(const Vec3& point) const {
  if (table_.size() < 2) return 0;
  float bestDistance = 0, bestSq = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i + 1 < table_.size(); ++i) {
    const Knot& a = table_[i];
    const Knot& b = table_[i + 1];
    Vec3 ab = b.position - a.position;
    float lenSq = glm::dot(ab, ab);
    float f = lenSq > 0 ? std::clamp(glm::dot(point - a.position, ab) / lenSq, 0.0f, 1.0f) : 0.0f;
    Vec3 closest = a.position + ab * f;
    float sq = glm::dot(point - closest, point - closest);
    if (sq < bestSq) {
      bestSq = sq;
      bestDistance = a.distance + (b.distance - a.distance) * f;
    }
  }
  return bestDistance;
}

// ---- SplineComputer ---------------------------------------------------------------------------------

void SplineComputer::SetPoints(std::vector<Vec3> localPoints) {
  points_ = std::move(localPoints);
  stale_ = true;
}

void SplineComputer::SetClosed(bool closed) {
  closed_ = closed;
  stale_ = true;
}

const SplineCurve& SplineComputer::Curve() const {
  const Mat4& world = transform()->localToWorldMatrix();
  if (stale_ || !SameMatrix(world, builtFor_)) {
    std::vector<Vec3> worldPoints;
    worldPoints.reserve(points_.size());
    for (const Vec3& p : points_) worldPoints.push_back(Vec3(world * Vec4(p, 1)));
    curve_ = SplineCurve(worldPoints, closed_);
    builtFor_ = world;
    stale_ = false;
  }
  return curve_;
}

float SplineComputer::length() const { return Curve().length(); }

SplineSample SplineComputer::Evaluate(float distance) const {
  const SplineCurve& c = Curve();
  // A spline without points stands for its own object.
  if (c.empty()) return {transform()->position(), transform()->forward()};
  return c.Evaluate(distance);
}

Quat SplineComputer::EvaluateRotation(float distance) const {
  return QuatLookRotation(Evaluate(distance).tangent, kVecUp);
}

float SplineComputer::Project(const Vec3& worldPoint) const { return Curve().Project(worldPoint); }

void SplineComputer::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("points", points_);
  v("closed", closed_);
}

// ---- SplineFollower ---------------------------------------------------------------------------------

bool SplineFollower::SyncSpline() {
  SplineComputer* s = spline.get();
  if (!s) {
    followed_ = {};
    return false;
  }
  if (s->handle() != followed_) {
    followed_ = s->handle();
    atEnd_ = false;
    distance_ = 0;
    SetDistance(startDistance);
  }
  return true;
}

void SplineFollower::SetDistance(float distance) {
  SplineComputer* s = spline.get();
  if (!s) {
    distance_ = distance;
    return;
  }
  if (s->handle() != followed_) {
    followed_ = s->handle();
    atEnd_ = false;
  }
  float len = s->length();
  if (!(distance == distance)) distance = 0;
  if (s->closed() && len > 0) {
    distance_ = std::fmod(distance, len);
    if (distance_ < 0) distance_ += len;
  } else {
    distance_ = std::clamp(distance, 0.0f, len);
  }
  Place(*s);
}

void SplineFollower::FixedUpdate() {
  const float seconds = travel_.Step();
  if (seconds > 0 && SyncSpline()) Travel(seconds);
}

void SplineFollower::Update() {
  const float seconds = travel_.Rest();
  if (SyncSpline()) Travel(seconds);
}

void SplineFollower::Travel(float seconds) {
  SplineComputer& s = *spline.get();
  float len = s.length();
  float step = followSpeed * seconds;
  if (s.closed() && len > 0) {
    SetDistance(distance_ + step);
    return;
  }
  bool wasAtEnd = atEnd_;
  SetDistance(distance_ + step);
  // Standing still keeps the verdict, so a pause at the end does not count as a second arrival.
  if (followSpeed > 0) atEnd_ = len > 0 && distance_ >= len;
  else if (followSpeed < 0) atEnd_ = len > 0 && distance_ <= 0;
  if (atEnd_ && !wasAtEnd && onEndReached) onEndReached();
}

void SplineFollower::Place(const SplineComputer& s) {
  SplineSample sample = s.Evaluate(distance_);
  if (applyRotation) transform()->SetPositionAndRotation(sample.position, QuatLookRotation(sample.tangent, kVecUp));
  else transform()->SetPosition(sample.position);
}

void SplineFollower::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("spline", spline);
  v("followSpeed", followSpeed);
  v("startDistance", startDistance);
  v("applyRotation", applyRotation);
}

}  // namespace sr
