// Renderers: components that draw their object through the main camera. The base class holds
// the material; MeshRenderer draws a mesh, SpriteRenderer a sprite on a quad.
//
// Materials, shared and own: a renderer names a material asset (its shared material). The first
// call of material() gives the renderer its own copy and from then on the renderer draws with
// it, so material()->SetColor(red) recolours this object only; sharedMaterial() is what the
// renderer draws with now (the own copy once made). Renderers draw only while enabled and active
// in the hierarchy, and only for cameras whose cullingMask has their object's layer.
#pragma once

#include "platform/Component.h"
#include "platform/Material.h"
#include "platform/Mesh.h"
#include "platform/Texture.h"

#include <memory>
#include <vector>

namespace sr {

class RenderQueue;
class World;

class Renderer : public Behaviour {
 public:
  ~Renderer() override;

  // What the renderer draws with now: its own copy, else the assigned or authored material,
  // else the type's default. Never null.
  Material* sharedMaterial() const;
  // Assigns a shared material (dropping the own copy). The material must outlive its use; null
  // returns to the type's default.
  void SetSharedMaterial(Material* material);
  // The renderer's own copy of its material, made from the shared one on the first call.
  Material* material();
  // Makes `material`'s settings the renderer's own copy (the argument itself is not kept).
  void SetMaterial(const Material* material);
  bool hasOwnMaterial() const { return own_ != nullptr; }

  int32_t sortingOrder = 0;  // transparent draws: higher draws later (on top)

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // ---- Drawing (called by the render system) ----
  // Adds this renderer's draws for the camera of `queue`.
  virtual void Submit(RenderQueue& queue) const = 0;
  // Every renderer of the current world, or of `world`, that is live now (order not meaningful).
  static const std::vector<Renderer*>& Live();
  static const std::vector<Renderer*>& Live(World& world);

 protected:
  virtual Material* DefaultMaterial() const { return Material::DefaultLit(); }

 private:
  AssetRef<Material> authored_;
  Ref<Material> assigned_;
  bool hasAssigned_ = false;
  std::unique_ptr<Material> own_;
  int32_t liveIndex_ = -1;  // position in Live(), for removal in constant time (pools toggle often)
};

class MeshRenderer final : public Renderer {
  SR_COMPONENT(MeshRenderer)
  PrimitiveType mesh = PrimitiveType::Cube;

  // A mesh built at run time (a road strip ...) replaces the primitive while set.
  void SetMesh(std::shared_ptr<const Mesh> custom) { custom_ = std::move(custom); }
  const Mesh* drawnMesh() const;

  void Reflect(FieldVisitor& v) override;
  void Submit(RenderQueue& queue) const override;

 private:
  std::shared_ptr<const Mesh> custom_;
};

class SpriteRenderer final : public Renderer {
  SR_COMPONENT(SpriteRenderer)
  Sprite* sprite() const { return hasRuntimeSprite_ ? runtimeSprite_.get() : sprite_.get(); }
  // A sprite asset or one made at run time (read as none once it is freed); null hides it.
  void SetSprite(Sprite* s);
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  bool flipX = false, flipY = false;

  void Reflect(FieldVisitor& v) override;
  void Submit(RenderQueue& queue) const override;

 protected:
  Material* DefaultMaterial() const override;

 private:
  AssetRef<Sprite> sprite_;
  Ref<Sprite> runtimeSprite_;
  bool hasRuntimeSprite_ = false;
  Color color_ = Color::White();
};

}  // namespace sr
