// Trail renderers: a ribbon left behind a moving object (bullets), facing the camera, fading
// from `startColor` at the object to `endColor` at its oldest point over `time` seconds.
//
// Points are recorded on scaled time whether or not anything is drawn, once a frame after every
// LateUpdate (so a point is where the object ends the frame's movement). A trail starts empty
// whenever it is enabled (a pooled bullet shown somewhere else must not draw a streak from where
// it was), and Clear() empties it at once.
#pragma once

#include "platform/ObjectHeap.h"
#include "platform/Renderer.h"

#include <memory>
#include <stdexcept>
#include <vector>

namespace sr {

class TrailRenderer final : public Renderer {
  SR_COMPONENT(TrailRenderer)
 private:
  struct Point {
    Vec3 position;
    double born;
  };
  // The points, oldest first, in one block used as a ring: thousands of bullets each push a
  // point and drop one every frame, so no allocation per point and one place in memory per trail.
  class Points {
   public:
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    void clear() { first_ = count_ = 0; }
    const Point& operator[](size_t i) const { return ring_[(first_ + i) & (ring_.size() - 1)]; }
    Point& operator[](size_t i) { return ring_[(first_ + i) & (ring_.size() - 1)]; }
    const Point& front() const { return (*this)[0]; }
    const Point& back() const { return (*this)[count_ - 1]; }
    Point& back() { return (*this)[count_ - 1]; }
    void pop_front() {
      first_ = (first_ + 1) & static_cast<uint32_t>(ring_.size() - 1);
      --count_;
    }
    void push_back(const Point& p);
    void Prefetch() const {
      if (ring_.empty()) return;
      const size_t mask = ring_.size() - 1;
      __builtin_prefetch(&ring_[first_]);
      __builtin_prefetch(&ring_[(first_ + count_ + mask) & mask]);  // the newest
      __builtin_prefetch(&ring_[(first_ + count_) & mask]);         // where the next one goes
    }

   private:
    std::vector<Point, object_heap::Allocator<Point>> ring_;  // a power of two long, or empty; beside the objects
    uint32_t first_ = 0, count_ = 0;
  };
  // First of the fields and beside the settings Record reads (time, minVertexDistance,
  // emitting): components start on a cache line, so these share the third.
  Points points_;
  // The position of the point before the newest while there are two or more: each frame
  // compares the object with it, and in the ring it mostly lies on another line than the one
  // the frame writes.
  Vec3 beforeNewest_{0};

 public:
  TrailRenderer();
  ~TrailRenderer() override;

  float time = 0.4f;               // seconds a point lives
  float minVertexDistance = 0.1f;  // world units between recorded points
  bool emitting = true;            // false: no new points, the old ones fade away
  float startWidth = 0.2f, endWidth = 0.0f;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};

  void Clear();
  int positionCount() const { return static_cast<int>(points_.size()); }
  // World position of point `index` (0 = oldest).
  Vec3 GetPosition(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= points_.size()) throw std::out_of_range("TrailRenderer::GetPosition");
    return points_[static_cast<size_t>(index)].position;
  }

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Submit(RenderQueue& queue) const override;

 protected:
  Material* DefaultMaterial() const override;

 private:
  friend class TrailPass;
  // Drops the points older than `time` and follows the object with the newest (the pass calls
  // it once a frame for every live, started trail).
  void Record();
  // Record reads the line of the points and the settings, then the oldest point, and writes the
  // newest or the next one: asked for in two steps some trails apart.
  void PrefetchRecord(int step) const {
    if (step == 0) __builtin_prefetch(&points_);
    else points_.Prefetch();
  }

  mutable std::unique_ptr<Mesh> ribbon_;
  int32_t passSlot_ = -1;  // this trail's place in the world's pass (TrailPass), for its life
};

}  // namespace sr
