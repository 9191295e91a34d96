#include "platform/Trail.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/render/RenderQueue.h"

#include <algorithm>

namespace sr {

TrailRenderer::TrailRenderer() = default;
TrailRenderer::~TrailRenderer() = default;

Material* TrailRenderer::DefaultMaterial() const {
  static Material* material = Material::Create(ShaderKind::Transparent, Color::White(), "Default-Trail").release();
  return material;
}

void TrailRenderer::Reflect(FieldVisitor& v) {
  Renderer::Reflect(v);
  v("time", time);
  v("startWidth", startWidth);
  v("endWidth", endWidth);
  v("startColor", startColor);
  v("endColor", endColor);
  v("minVertexDistance", minVertexDistance);
  v("emitting", emitting);
}

void TrailRenderer::Points::push_back(const Point& p) {
  if (count_ == ring_.size()) {  // full: twice the room, the points unrolled oldest first
    decltype(ring_) grown(std::max<size_t>(16, ring_.size() * 2));
    for (size_t i = 0; i < count_; ++i) grown[i] = (*this)[i];
    ring_ = std::move(grown);
    first_ = 0;
  }
  ring_[(first_ + count_) & (ring_.size() - 1)] = p;
  ++count_;
}

void TrailRenderer::Clear() { points_.clear(); }

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  Clear();
}

void TrailRenderer::LateUpdate() {
  double now = Time::time();
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  if (!emitting) return;
  Vec3 here = transform()->position();
  // The newest point follows the object until it is far enough to leave a new one behind.
  if (points_.size() >= 2) {
    const Point& previous = points_[points_.size() - 2];
    if (glm::distance(previous.position, here) < minVertexDistance) {
      points_.back() = {here, now};
      return;
    }
  }
  points_.push_back({here, now});
}

void TrailRenderer::Submit(RenderQueue& queue) const {
  if (points_.size() < 2 || time <= 0) return;
  double now = Time::time();
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;
  vertices.reserve(points_.size() * 2);
  Vec3 eye = queue.cameraPosition();
  const size_t n = points_.size();
  for (size_t i = 0; i < n; ++i) {
    // Age 0 at the object, 1 at the oldest end.
    float age = mathf::Clamp01(static_cast<float>((now - points_[i].born) / time));
    Vec3 p = points_[i].position;
    Vec3 along = points_[std::min(i + 1, n - 1)].position - points_[i > 0 ? i - 1 : 0].position;
    Vec3 side = glm::cross(along, eye - p);
    float len = glm::length(side);
    side = len > 1e-6f ? side / len : Vec3(1, 0, 0);
    float width = mathf::LerpUnclamped(startWidth, endWidth, age) * 0.5f;
    Color c = Lerp(startColor, endColor, age);
    float u = static_cast<float>(i) / static_cast<float>(n - 1);
    vertices.push_back({p - side * width, {0, 0, 1}, {u, 0}, c});
    vertices.push_back({p + side * width, {0, 0, 1}, {u, 1}, c});
    if (i > 0) {
      uint32_t a = static_cast<uint32_t>(2 * i - 2);
      indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
  }
  if (!ribbon_) ribbon_ = std::make_unique<Mesh>();
  ribbon_->SetData(std::move(vertices), std::move(indices));
  const Material& m = *sharedMaterial();
  DrawItem item;
  item.mesh = ribbon_.get();
  item.texture = m.mainTexture();
  item.shader = m.shader() == ShaderKind::Additive ? ShaderKind::Additive : ShaderKind::Transparent;
  item.twoSided = true;
  item.mergeable = true;
  item.sortingOrder = sortingOrder;
  item.model = Mat4(1);
  item.color = m.color();
  queue.Add(item);
  // Sort by the trail's head, not the world origin.
  queue.items().back().viewDepth = glm::dot(points_.back().position - eye, queue.cameraForward());
}

}  // namespace sr
