#include "platform/Renderer.h"

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace sr {

namespace {
// A world's live renderers.
struct LiveRenderers {
  std::vector<Renderer*> renderers;
};
std::vector<Renderer*>& LiveList(World& world) { return world.Local<LiveRenderers>().renderers; }
}  // namespace

// ---- RenderQueue ----

RenderQueue::RenderQueue(const Camera& camera, Vec3 cameraPosition, Quat cameraRotation, float pixelsPerUnit,
                         std::vector<DrawItem> storage)
    : camera_(camera),
      position_(cameraPosition),
      forward_(cameraRotation * kVecForward),
      rotation_(cameraRotation),
      pixelsPerUnit_(pixelsPerUnit),
      items_(std::move(storage)) {
  items_.clear();
}

float RenderQueue::DepthOf(Vec3 worldPosition) const { return glm::dot(worldPosition - position_, forward_); }

float RenderQueue::ScreenSize(float worldSize, Vec3 worldPosition) const {
  float depth = DepthOf(worldPosition);
  return depth > 1e-3f ? worldSize * pixelsPerUnit_ / depth : 1e9f;
}

void RenderQueue::Add(const Mesh* mesh, const Material& material, const Mat4& model, const Color& tint,
                      int32_t sortingOrder) {
  if (!mesh) return;
  DrawItem& item = items_.emplace_back();
  item.mesh = mesh;
  item.texture = material.mainTexture();
  item.shader = material.shader();
  item.grey = material.grey();
  item.twoSided = false;  // closed meshes: back faces would blend twice
  item.sortingOrder = sortingOrder;
  item.model = model;
  item.color = material.color() * tint;
  Vec2 s = material.mainTextureScale(), o = material.mainTextureOffset();
  item.uvTransform = {s.x, s.y, o.x, o.y};
  item.viewDepth = DepthOf(Vec3(item.model[3]));
}

void RenderQueue::Add(const DrawItem& item) {
  if (!item.mesh) return;
  items_.push_back(item);
  items_.back().viewDepth = DepthOf(Vec3(item.model[3]));
}

// ---- Renderer ----

Renderer::~Renderer() { Renderer::OnDisable(); }

const std::vector<Renderer*>& Renderer::Live() { return LiveList(*World::Current()); }
const std::vector<Renderer*>& Renderer::Live(World& world) { return LiveList(world); }

void Renderer::OnEnable() {
  if (liveIndex_ >= 0) return;
  auto& live = LiveList(*gameObject()->world());
  liveIndex_ = static_cast<int32_t>(live.size());
  live.push_back(this);
}

void Renderer::OnDisable() {
  if (liveIndex_ < 0) return;
  auto& live = LiveList(*gameObject()->world());
  Renderer* last = live.back();
  live[static_cast<size_t>(liveIndex_)] = last;
  last->liveIndex_ = liveIndex_;
  live.pop_back();
  liveIndex_ = -1;
}

Material* Renderer::sharedMaterial() const {
  if (own_) return own_.get();
  if (hasAssigned_) {
    if (Material* m = assigned_.get()) return m;
    return DefaultMaterial();
  }
  if (Material* m = authored_.get()) return m;
  return DefaultMaterial();
}

void Renderer::SetSharedMaterial(Material* material) {
  own_.reset();
  assigned_ = material;
  hasAssigned_ = material != nullptr;
}

Material* Renderer::material() {
  if (!own_) own_ = sharedMaterial()->Clone();
  return own_.get();
}

void Renderer::SetMaterial(const Material* material) {
  own_ = (material ? material : DefaultMaterial())->Clone();
}

void Renderer::Reflect(FieldVisitor& v) {
  v("material", authored_);
  v("sortingOrder", sortingOrder);
}

// ---- MeshRenderer ----

const Mesh* MeshRenderer::drawnMesh() const { return custom_ ? custom_.get() : Mesh::Primitive(mesh); }

void MeshRenderer::Reflect(FieldVisitor& v) {
  Renderer::Reflect(v);
  v("mesh", mesh);
}

void MeshRenderer::Submit(RenderQueue& queue) const {
  const Mat4& model = transform()->localToWorldMatrix();
  const Mesh* m = custom_.get();
  if (!m) {
    float across = std::sqrt(std::max({glm::dot(Vec3(model[0]), Vec3(model[0])), glm::dot(Vec3(model[1]), Vec3(model[1])),
                                       glm::dot(Vec3(model[2]), Vec3(model[2]))}));
    // A primitive lies within a sphere of `across` about its centre (the plane: 10 × that).
    float reach = across * (mesh == PrimitiveType::Plane ? 7.1f : mesh == PrimitiveType::Capsule ? 1.0f : 0.87f);
    if (queue.DepthOf(Vec3(model[3])) < -reach) return;  // wholly behind the camera
    m = Mesh::PrimitiveForScreenSize(mesh, queue.ScreenSize(across, Vec3(model[3])));
  }
  if (!m) return;
  queue.Add(m, *sharedMaterial(), model, Color::White(), sortingOrder);
}

// ---- SpriteRenderer ----

Material* SpriteRenderer::DefaultMaterial() const {
  static Material* material = Material::Create(ShaderKind::Transparent, Color::White(), "Default-Sprite").release();
  return material;
}

void SpriteRenderer::SetSprite(Sprite* s) {
  runtimeSprite_ = s;
  hasRuntimeSprite_ = true;
}

void SpriteRenderer::Reflect(FieldVisitor& v) {
  Renderer::Reflect(v);
  v("sprite", sprite_);
  v("color", color_);
  v("flipX", flipX);
  v("flipY", flipY);
}

void SpriteRenderer::Submit(RenderQueue& queue) const {
  const Sprite* s = sprite();
  if (!s || !s->texture()) return;
  const Material& m = *sharedMaterial();
  Vec2 size = s->worldSize();
  // The quad is centred on its origin; move it so the sprite's pivot sits on the object.
  Vec2 centre = (Vec2(0.5f) - s->pivot()) * size;
  Mat4 local = glm::translate(Mat4(1), Vec3(centre, 0)) *
               glm::scale(Mat4(1), Vec3(size.x * (flipX ? -1.f : 1.f), size.y * (flipY ? -1.f : 1.f), 1));
  DrawItem item;
  item.mesh = Mesh::Primitive(PrimitiveType::Quad);
  item.texture = s->texture();
  item.shader = m.shader() == ShaderKind::Additive ? ShaderKind::Additive : ShaderKind::Transparent;
  item.grey = m.grey();
  item.twoSided = true;
  item.sortingOrder = sortingOrder;
  item.model = transform()->localToWorldMatrix() * local;
  item.color = m.color() * color_;
  Vec4 uv = s->uvRect();
  item.uvTransform = {uv.z - uv.x, uv.w - uv.y, uv.x, uv.y};
  queue.Add(item);
}

}  // namespace sr
