// What the renderers hand to the render system for one camera: a flat list of instances, each a
// mesh with a model matrix, a colour and a texture transform. The scene pass sorts and batches it.
#pragma once

#include "platform/Material.h"
#include "platform/Math.h"

#include <vector>

namespace sr {

class Camera;
class Mesh;
class Texture;

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Texture* texture = nullptr;  // null: white
  ShaderKind shader = ShaderKind::Lit;
  bool grey = false;
  bool twoSided = false;
  bool mergeable = false;        // a small one-off mesh (a trail's ribbon) that may share a draw with its kind
  int32_t sortingOrder = 0;
  Mat4 model{1};
  Color color = Color::White();
  Vec4 uvTransform{1, 1, 0, 0};  // scale xy, offset zw
  float viewDepth = 0;           // filled by the queue: distance along the camera's forward
};

class RenderQueue {
 public:
  // pixelsPerUnit: screen pixels covered by one world unit at distance 1 in front of the camera.
  // `storage` is emptied and filled: the last frame's list passed back keeps its capacity, so
  // a frame of thousands of draws does not grow the list again from nothing.
  RenderQueue(const Camera& camera, Vec3 cameraPosition, Quat cameraRotation, float pixelsPerUnit = 1000.0f,
              std::vector<DrawItem> storage = {});
  const Camera& camera() const { return camera_; }
  Vec3 cameraPosition() const { return position_; }
  Quat cameraRotation() const { return rotation_; }
  Vec3 cameraForward() const { return forward_; }
  // Distance of a point in front of the camera along its forward (negative: behind).
  float DepthOf(Vec3 worldPosition) const;
  // Approximate on-screen size in pixels of something `worldSize` across at `worldPosition`.
  float ScreenSize(float worldSize, Vec3 worldPosition) const;

  // Adds one draw of `mesh` with the material's shader, texture, colour and offset.
  void Add(const Mesh* mesh, const Material& material, const Mat4& model, const Color& tint = Color::White(),
           int32_t sortingOrder = 0);
  void Add(const DrawItem& item);
  std::vector<DrawItem>& items() { return items_; }
  // Hands the list back for the next frame's queue.
  std::vector<DrawItem> TakeItems() { return std::move(items_); }

 private:
  const Camera& camera_;
  Vec3 position_, forward_;
  Quat rotation_;
  float pixelsPerUnit_;
  std::vector<DrawItem> items_;
};

// Multiplies two colours channel by channel.
inline Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace sr
