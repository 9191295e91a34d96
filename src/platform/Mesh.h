// Triangle meshes: the procedural primitives (cube, sphere, cylinder, capsule, plane, quad) and a
// road strip along a path, with the GL buffers made lazily on the first draw.
//
// Vertices carry position, normal, texture coordinate and colour (multiplied with the
// material's). Front faces wind counter-clockwise on screen, seen from outside.
// Primitives are one unit across, centred on the origin (the plane is 10×10 on
// y = 0, facing up; the quad is 1×1 in the xy plane facing −z, towards a camera looking +z).
#pragma once

#include "platform/Math.h"
#include "platform/MemoryUse.h"
#include "platform/Reflect.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sr {

SR_ENUM(PrimitiveType, None, Cube, Sphere, Cylinder, Capsule, Plane, Quad)

struct MeshVertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0};
  Color color = Color::White();
};

// A sample of a path: a point and the unit direction of travel there.
struct PathSample {
  Vec3 position{0};
  Vec3 tangent{0, 0, 1};
};

class Mesh {
 public:
  Mesh();
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // Every live mesh of the process.
  static MemoryUse MemoryInUse();

  // ---- Built-in primitives (shared, never freed) ----
  static const Mesh* Primitive(PrimitiveType type);  // null for None
  // The primitive with as many facets as a size of `screenPixels` on screen needs: round shapes
  // seen small (bullets) get coarser versions, since vertices are what software GL pays for.
  static const Mesh* PrimitiveForScreenSize(PrimitiveType type, float screenPixels);

  // ---- Builders (the caller owns the result) ----
  static std::unique_ptr<Mesh> Cube();
  static std::unique_ptr<Mesh> Sphere(int segments = 24, int rings = 16);
  // A sphere from a subdivided icosahedron: 20 triangles × 4^subdivisions, smooth normals. The
  // cheapest round shape for small things.
  static std::unique_ptr<Mesh> Icosphere(int subdivisions = 0);
  static std::unique_ptr<Mesh> Octahedron();  // the roundest 8 triangles: dot-sized spheres
  static std::unique_ptr<Mesh> Cylinder(int segments = 24);
  static std::unique_ptr<Mesh> Capsule(int segments = 24, int ringsPerCap = 8);  // 2 tall, radius 0.5
  static std::unique_ptr<Mesh> Plane(int cells = 10);
  static std::unique_ptr<Mesh> Quad();
  // A flat strip `width` wide through the samples (at least two), its normal up and across the
  // path; texture v grows by 1 every `uvLength` units of travel, u runs 0..1 left to right.
  static std::unique_ptr<Mesh> RoadStrip(std::span<const PathSample> samples, float width, float uvLength = 4.0f);
  // The same from a path evaluated by travelled distance (0..length) every `step` units.
  static std::unique_ptr<Mesh> RoadStrip(const std::function<PathSample(float distance)>& path, float length,
                                         float width, float step = 1.0f, float uvLength = 4.0f);

  // ---- Data ----
  const std::vector<MeshVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  // Replaces the data (the GL copy is refreshed on the next draw). Indices are triangles.
  void SetData(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);
  // Axis-aligned bounds in the mesh's space.
  Vec3 boundsMin() const { return min_; }
  Vec3 boundsMax() const { return max_; }

  // ---- Drawing (render code only) ----
  // Binds the vertex array in the current context, uploading first if needed.
  void Bind() const;
  size_t indexCount() const { return indices_.size(); }

 private:
  struct Gpu;
  std::vector<MeshVertex> vertices_;
  std::vector<uint32_t> indices_;
  Vec3 min_{0}, max_{0};
  mutable std::unique_ptr<Gpu> gpu_;
  mutable bool stale_ = true;
  mutable size_t glBytes_ = 0;  // of the last upload
};

}  // namespace sr
