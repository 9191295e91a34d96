#include "platform/physics/Shapes.h"

#include "platform/GameObject.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

// Bullet keeps a margin inside convex shapes; a box thinner than twice the margin needs a
// smaller one to keep its real size.
std::unique_ptr<btCollisionShape> MakeBox(const Vec3& halfExtents) {
  Vec3 h = glm::max(halfExtents, Vec3(1e-4f));
  auto box = std::make_unique<btBoxShape>(ToBt(h));
  float smallest = std::min({h.x, h.y, h.z});
  if (smallest < 2 * box->getMargin()) box->setMargin(smallest * 0.5f);  // keeps the outer size
  return box;
}

ShapeOwner MakeMesh(const MeshCollider& mesh, const Vec3& scale, bool onBody) {
  ShapeOwner out;
  if (!mesh.hasShape()) return out;
  const auto& verts = mesh.vertices();
  if (mesh.convex() || onBody) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vec3& v : verts) hull->addPoint(ToBt(v * scale), false);
    hull->recalcLocalAabb();
    out.shape = std::move(hull);
    return out;
  }
  auto data = std::make_unique<MeshData>();
  data->vertices.reserve(verts.size() * 3);
  for (const Vec3& v : verts) {
    Vec3 s = v * scale;
    data->vertices.insert(data->vertices.end(), {s.x, s.y, s.z});
  }
  data->indices.assign(mesh.triangles().begin(), mesh.triangles().end());
  data->array = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(data->indices.size() / 3), data->indices.data(), static_cast<int>(3 * sizeof(int)),
      static_cast<int>(verts.size()), data->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
  out.shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
  out.mesh = std::move(data);
  return out;
}

}  // namespace

ShapeOwner MakeColliderShape(const Collider& collider, const Vec3& scale, bool onBody) {
  if (auto* box = collider.As<BoxCollider>()) {
    ShapeOwner out;
    out.shape = MakeBox(glm::abs(box->size()) * 0.5f * scale);
    return out;
  }
  if (auto* mesh = collider.As<MeshCollider>()) return MakeMesh(*mesh, scale, onBody);
  return {};
}

Vec3 ShapeOffset(const Collider& collider, const Vec3& scale) {
  if (auto* box = collider.As<BoxCollider>()) return box->center() * scale;
  return Vec3(0);
}

btTransform ColliderPlacement(const Collider& collider, const Vec3& scale) {
  const Transform* t = collider.transform();
  btTransform placement = MakeBtTransform(t->position(), t->rotation());
  return placement * btTransform(btQuaternion::getIdentity(), ToBt(ShapeOffset(collider, scale)));
}

Vec3 BakedScale(const Collider& collider) { return glm::abs(collider.transform()->lossyScale()); }

}  // namespace sr
