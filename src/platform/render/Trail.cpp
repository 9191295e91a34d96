#include "platform/Trail.h"

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/RenderQueue.h"

#include <algorithm>

namespace sr {

// The live trails of a world, recorded after the frame's LateUpdate callbacks. Thousands of
// pooled bullets carry one, and the pool switches hundreds on and off a frame, so the callback
// list holds them in no useful order: here each trail keeps the place it was first given, which
// is the order the pool made its copies in, and so the order they lie in memory. Walking them
// that way reads the trails, their objects and their points front to back.
class TrailPass {
 public:
  static TrailPass& Of(World& world) {
    TrailPass& pass = world.Local<TrailPass>();
    if (!pass.step_) pass.step_ = &world.AddSystem<Step>(pass);
    return pass;
  }

  void Enter(TrailRenderer* trail) {
    if (trail->passSlot_ < 0) {
      if (free_.empty()) {
        trail->passSlot_ = static_cast<int32_t>(slots_.size());
        slots_.push_back(nullptr);
      } else {
        trail->passSlot_ = free_.back();
        free_.pop_back();
      }
    }
    slots_[static_cast<size_t>(trail->passSlot_)] = trail;
  }
  void Leave(TrailRenderer* trail) {
    if (trail->passSlot_ >= 0) slots_[static_cast<size_t>(trail->passSlot_)] = nullptr;
  }
  void Release(TrailRenderer* trail) {
    if (trail->passSlot_ < 0) return;
    Leave(trail);
    free_.push_back(trail->passSlot_);
    trail->passSlot_ = -1;
  }

 private:
  // The world calls systems after its LateUpdate callbacks; trails are recorded then.
  class Step final : public WorldSystem {
   public:
    explicit Step(TrailPass& pass) : pass_(pass) {}
    void LateStep() override { pass_.Record(); }

   private:
    TrailPass& pass_;
  };

  void Record() {
    // A trail as the callbacks treat one: live (in its slot), started and not on its way out.
    // Recording calls nothing, so no trail enters or leaves during the walk.
    constexpr size_t kTrailAhead = 12, kStateAhead = 8, kPointsAhead = 4;
    const size_t n = slots_.size();
    auto ahead = [&](size_t i, size_t k) -> const TrailRenderer* { return i + k < n ? slots_[i + k] : nullptr; };
    for (size_t i = 0; i < n; ++i) {
      if (const TrailRenderer* t = ahead(i, kTrailAhead)) t->Prefetch();
      if (const TrailRenderer* t = ahead(i, kStateAhead)) {
        t->PrefetchRecord(0);
        t->gameObject()->transform()->PrefetchPlacement();
      }
      if (const TrailRenderer* t = ahead(i, kPointsAhead)) {
        t->PrefetchRecord(1);
        t->gameObject()->transform()->PrefetchRelatives();
      }
      TrailRenderer* trail = slots_[i];
      if (!trail || !trail->hasStarted() || trail->isBeingDestroyed()) continue;
      World::Invoke(trail, "Record", [trail] { trail->Record(); });
    }
  }

  std::vector<TrailRenderer*> slots_;  // null where the trail is not live
  std::vector<int32_t> free_;          // slots of trails that are gone
  Step* step_ = nullptr;
};

TrailRenderer::TrailRenderer() = default;
TrailRenderer::~TrailRenderer() {
  if (passSlot_ >= 0) gameObject()->world()->Local<TrailPass>().Release(this);
}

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
  TrailPass::Of(*gameObject()->world()).Enter(this);
}

void TrailRenderer::OnDisable() {
  Renderer::OnDisable();
  gameObject()->world()->Local<TrailPass>().Leave(this);
}

void TrailRenderer::Record() {
  double now = Time::time();
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  if (!emitting) return;
  Vec3 here = transform()->position();
  // The newest point follows the object until it is far enough to leave a new one behind.
  if (points_.size() >= 2 && glm::distance(beforeNewest_, here) < minVertexDistance) {
    points_.back() = {here, now};
    return;
  }
  if (!points_.empty()) beforeNewest_ = points_.back().position;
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
