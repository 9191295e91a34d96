// What a navigation surface is made of: the static solid colliders under it.
#include "platform/nav/NavInternal.h"

#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace sr::nav {
namespace {

// How the boxes of an object count, decided on the way down the tree.
enum class Use { ByLayer, Walkable, Blocking, Skip };

Use OverrideOf(const GameObject& go, Use inherited) {
  auto* modifier = go.GetComponent<NavMeshModifier>();
  if (!modifier || !modifier->enabled()) return inherited;
  switch (modifier->mode) {
    case NavMeshModifier::Mode::Walkable: return Use::Walkable;
    case NavMeshModifier::Mode::NotWalkable: return Use::Blocking;
    case NavMeshModifier::Mode::Ignore: return Use::Skip;
  }
  return inherited;
}

// Level geometry only: enabled, solid, and not moved by physics.
bool Counts(const Collider& c) { return c.enabled() && !c.isTrigger() && !c.attachedRigidbody(); }

void AddMesh(const MeshCollider& mesh, bool walkable, Geometry& out) {
  if (!mesh.hasShape()) return;
  const Mat4& toWorld = mesh.transform()->localToWorldMatrix();
  int base = out.vertexCount();
  for (const Vec3& v : mesh.vertices()) {
    Vec3 w = Vec3(toWorld * Vec4(v, 1));
    out.verts.insert(out.verts.end(), {w.x, w.y, w.z});
  }
  const auto& tris = mesh.triangles();
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    out.tris.insert(out.tris.end(), {base + tris[i], base + tris[i + 1], base + tris[i + 2]});
    out.walkable.push_back(static_cast<uint8_t>(walkable));
  }
}

void Collect(const GameObject& go, const NavMeshSurface& surface, Use inherited, Geometry& out) {
  if (!go.activeInHierarchy()) return;
  if (go.GetComponent<NavMeshAgent>()) return;  // an agent and what it carries never block its way
  Use use = OverrideOf(go, inherited);
  if (use == Use::Skip) return;
  bool walkable = use == Use::Walkable ||
                  (use == Use::ByLayer && ((static_cast<uint32_t>(surface.walkableLayers) >> go.layer()) & 1u));
  for (const auto& c : go.components()) {
    if (auto* box = c->As<BoxCollider>(); box && Counts(*box)) {
      OrientedBox b = box->worldBox();
      Mat4 toWorld = glm::translate(Mat4(1), b.center) * glm::mat4_cast(b.rotation);
      out.AddBox(toWorld, Vec3(0), b.halfExtents * 2.0f, walkable);
    } else if (auto* mesh = c->As<MeshCollider>(); mesh && Counts(*mesh)) {
      AddMesh(*mesh, walkable, out);
    }
  }
  for (Transform* child : go.transform()->children()) Collect(*child->gameObject(), surface, use, out);
}

}  // namespace

void CollectSurfaceGeometry(const NavMeshSurface& surface, Geometry& geometry) {
  Collect(*surface.gameObject(), surface, Use::ByLayer, geometry);
}

}  // namespace sr::nav
