#include "platform/Mesh.h"

#include "platform/render/Gl.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace sr {

struct Mesh::Gpu {
  gl::IndexedVertices arrays;
};

Mesh::Mesh() { LiveObjects<Mesh>::Add(this); }
Mesh::~Mesh() { LiveObjects<Mesh>::Remove(this); }

MemoryUse Mesh::MemoryInUse() {
  MemoryUse use;
  LiveObjects<Mesh>::ForEach([&](const Mesh& m) {
    ++use.count;
    use.cpuBytes += m.vertices_.capacity() * sizeof(MeshVertex) + m.indices_.capacity() * sizeof(uint32_t);
    if (m.gpu_ && m.gpu_->arrays.vao.IsFromCurrentContext()) use.glBytes += m.glBytes_;
  });
  return use;
}

void Mesh::SetData(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  min_ = max_ = vertices_.empty() ? Vec3(0) : vertices_[0].position;
  for (const MeshVertex& v : vertices_) {
    min_ = glm::min(min_, v.position);
    max_ = glm::max(max_, v.position);
  }
  stale_ = true;
}

void Mesh::Bind() const {
  if (!gpu_) gpu_ = std::make_unique<Gpu>();
  if (!gpu_->arrays.vao.IsFromCurrentContext()) {
    gpu_->arrays = gl::MakeIndexedVertices(sizeof(MeshVertex), {{0, 3, offsetof(MeshVertex, position)},
                                                                {1, 3, offsetof(MeshVertex, normal)},
                                                                {2, 2, offsetof(MeshVertex, uv)},
                                                                {3, 4, offsetof(MeshVertex, color)}});
    stale_ = true;
  } else {
    glBindVertexArray(gpu_->arrays.vao.get());
  }
  if (stale_) {
    glBindBuffer(GL_ARRAY_BUFFER, gpu_->arrays.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(MeshVertex)), vertices_.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
                 GL_STATIC_DRAW);
    glBytes_ = vertices_.size() * sizeof(MeshVertex) + indices_.size() * sizeof(uint32_t);
    stale_ = false;
  }
}

// ---- Primitives ----

const Mesh* Mesh::PrimitiveForScreenSize(PrimitiveType type, float screenPixels) {
  if (type != PrimitiveType::Sphere && type != PrimitiveType::Capsule && type != PrimitiveType::Cylinder)
    return Primitive(type);
  if (screenPixels > 96.0f) return Primitive(type);
  // Built once, never freed, like the primitives: [shape][0 coarse, 1 medium].
  // [shape][0 dot-sized, 1 small, 2 medium].
  static const std::array<std::array<const Mesh*, 3>, 3> lods = [] {
    std::array<std::array<const Mesh*, 3>, 3> m{};
    m[0] = {Octahedron().release(), Icosphere(0).release(), Sphere(12, 8).release()};
    m[1] = {Capsule(6, 1).release(), Capsule(8, 2).release(), Capsule(12, 4).release()};
    m[2] = {Cylinder(6).release(), Cylinder(8).release(), Cylinder(12).release()};
    return m;
  }();
  size_t shape = type == PrimitiveType::Sphere ? 0 : type == PrimitiveType::Capsule ? 1 : 2;
  return lods[shape][screenPixels > 24.0f ? 2 : screenPixels > 10.0f ? 1 : 0];
}

const Mesh* Mesh::Primitive(PrimitiveType type) {
  // Built once, never freed (they may be drawn until the very end of the process).
  static const std::array<const Mesh*, 7> meshes = [] {
    std::array<const Mesh*, 7> m{};
    m[static_cast<int>(PrimitiveType::Cube)] = Cube().release();
    m[static_cast<int>(PrimitiveType::Sphere)] = Sphere().release();
    m[static_cast<int>(PrimitiveType::Cylinder)] = Cylinder().release();
    m[static_cast<int>(PrimitiveType::Capsule)] = Capsule().release();
    m[static_cast<int>(PrimitiveType::Plane)] = Plane().release();
    m[static_cast<int>(PrimitiveType::Quad)] = Quad().release();
    return m;
  }();
  int i = static_cast<int>(type);
  return i > 0 && i < static_cast<int>(meshes.size()) ? meshes[static_cast<size_t>(i)] : nullptr;
}

namespace {

struct Builder {
  std::vector<MeshVertex> v;
  std::vector<uint32_t> i;
  uint32_t Add(Vec3 p, Vec3 n, Vec2 uv) {
    v.push_back({p, n, uv, Color::White()});
    return static_cast<uint32_t>(v.size() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) { i.insert(i.end(), {a, b, c}); }
  void QuadIdx(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { Tri(a, b, c); Tri(a, c, d); }
  std::unique_ptr<Mesh> Done() {
    auto m = std::make_unique<Mesh>();
    m->SetData(std::move(v), std::move(i));
    return m;
  }
};

// A ring of `segments`+1 vertices (the seam is doubled for texture coordinates) at height y.
void Ring(Builder& b, int segments, float radius, float y, Vec3 normalScale, float v, float normalY) {
  for (int s = 0; s <= segments; ++s) {
    float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    Vec3 dir(std::sin(a), 0, std::cos(a));
    Vec3 n = glm::normalize(Vec3(dir.x * normalScale.x, normalY, dir.z * normalScale.z));
    b.Add(Vec3(dir.x * radius, y, dir.z * radius), n, Vec2(static_cast<float>(s) / static_cast<float>(segments), v));
  }
}

void StitchRings(Builder& b, uint32_t lower, uint32_t upper, int segments) {
  for (int s = 0; s < segments; ++s) {
    uint32_t a = lower + static_cast<uint32_t>(s), c = upper + static_cast<uint32_t>(s);
    b.QuadIdx(a, c, c + 1, a + 1);
  }
}

void Cap(Builder& b, int segments, float radius, float y, bool up) {
  Vec3 n(0, up ? 1.0f : -1.0f, 0);
  uint32_t centre = b.Add(Vec3(0, y, 0), n, Vec2(0.5f));
  uint32_t first = static_cast<uint32_t>(b.v.size());
  for (int s = 0; s <= segments; ++s) {
    float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
    b.Add(Vec3(std::sin(a) * radius, y, std::cos(a) * radius), n, Vec2(0.5f + std::sin(a) * 0.5f, 0.5f + std::cos(a) * 0.5f));
  }
  for (int s = 0; s < segments; ++s) {
    uint32_t a = first + static_cast<uint32_t>(s);
    if (up) b.Tri(centre, a + 1, a);
    else b.Tri(centre, a, a + 1);
  }
}

}  // namespace

std::unique_ptr<Mesh> Mesh::Cube() {
  Builder b;
  // Each face: normal, then two axes spanning it (u right, v up as seen from outside).
  const Vec3 faces[6][3] = {
      {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
  };
  for (const auto& f : faces) {
    Vec3 n = f[0], u = f[1], v = f[2];
    uint32_t base = b.Add((n - u - v) * 0.5f, n, {0, 0});
    b.Add((n + u - v) * 0.5f, n, {1, 0});
    b.Add((n + u + v) * 0.5f, n, {1, 1});
    b.Add((n - u + v) * 0.5f, n, {0, 1});
    b.QuadIdx(base, base + 1, base + 2, base + 3);
  }
  return b.Done();
}

std::unique_ptr<Mesh> Mesh::Sphere(int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  Builder b;
  for (int r = 0; r <= rings; ++r) {
    float phi = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the bottom pole
    float y = -std::cos(phi) * 0.5f, radius = std::sin(phi) * 0.5f;
    uint32_t ring = static_cast<uint32_t>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 p(std::sin(a) * radius, y, std::cos(a) * radius);
      b.Add(p, glm::normalize(p + Vec3(0, 1e-6f * (y >= 0 ? 1.f : -1.f), 0)),
            Vec2(static_cast<float>(s) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(rings)));
    }
    if (r > 0) StitchRings(b, ring - static_cast<uint32_t>(segments + 1), ring, segments);
  }
  return b.Done();
}

std::unique_ptr<Mesh> Mesh::Octahedron() {
  Builder b;
  const Vec3 p[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& v : p) b.Add(v * 0.5f, v, Vec2(0.5f + v.x * 0.5f, 0.5f + v.y * 0.5f));
  // Around the top and bottom vertices, counter-clockwise on screen seen from outside.
  const uint32_t ring[4] = {4, 0, 5, 1};  // +z, +x, −z, −x
  for (int k = 0; k < 4; ++k) {
    uint32_t a = ring[k], c = ring[(k + 1) % 4];
    b.Tri(2, c, a);
    b.Tri(3, a, c);
  }
  return b.Done();
}

std::unique_ptr<Mesh> Mesh::Icosphere(int subdivisions) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<Vec3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                         {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
  std::vector<uint32_t> tris = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6,
                                7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7,
                                9, 8, 1};
  for (Vec3& v : p) v = glm::normalize(v);
  for (int s = 0; s < std::clamp(subdivisions, 0, 4); ++s) {
    std::vector<uint32_t> next;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mid;
    auto midpoint = [&](uint32_t a, uint32_t b) {
      auto key = std::minmax(a, b);
      auto [it, inserted] = mid.try_emplace(key, static_cast<uint32_t>(p.size()));
      if (inserted) p.push_back(glm::normalize(p[a] + p[b]));
      return it->second;
    };
    for (size_t k = 0; k < tris.size(); k += 3) {
      uint32_t a = tris[k], b = tris[k + 1], c = tris[k + 2];
      uint32_t ab = midpoint(a, b), bc = midpoint(b, c), ca = midpoint(c, a);
      next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    tris = std::move(next);
  }
  Builder b;
  for (const Vec3& v : p)
    b.Add(v * 0.5f, v, Vec2(0.5f + std::atan2(v.x, v.z) / (2 * kPi), 0.5f + std::asin(std::clamp(v.y, -1.0f, 1.0f)) / kPi));
  // The table above winds the other way round for this engine's screen convention.
  for (size_t k = 0; k < tris.size(); k += 3) b.Tri(tris[k], tris[k + 2], tris[k + 1]);
  return b.Done();
}

std::unique_ptr<Mesh> Mesh::Cylinder(int segments) {
  segments = std::max(segments, 3);
  Builder b;
  // Two units tall like the capsule, radius 0.5.
  uint32_t lower = static_cast<uint32_t>(b.v.size());
  Ring(b, segments, 0.5f, -1.0f, Vec3(1), 0, 0);
  uint32_t upper = static_cast<uint32_t>(b.v.size());
  Ring(b, segments, 0.5f, 1.0f, Vec3(1), 1, 0);
  StitchRings(b, lower, upper, segments);
  Cap(b, segments, 0.5f, 1.0f, true);
  Cap(b, segments, 0.5f, -1.0f, false);
  return b.Done();
}

std::unique_ptr<Mesh> Mesh::Capsule(int segments, int ringsPerCap) {
  segments = std::max(segments, 3);
  ringsPerCap = std::max(ringsPerCap, 2);
  Builder b;
  uint32_t previous = 0;
  bool first = true;
  auto addRing = [&](float y, float radius, Vec3 normalDirY, float v) {
    uint32_t ring = static_cast<uint32_t>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
      float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 n = glm::normalize(Vec3(std::sin(a) * normalDirY.x, normalDirY.y, std::cos(a) * normalDirY.x));
      b.Add(Vec3(std::sin(a) * radius, y, std::cos(a) * radius), n, Vec2(static_cast<float>(s) / static_cast<float>(segments), v));
    }
    if (!first) StitchRings(b, previous, ring, segments);
    previous = ring;
    first = false;
  };
  // Bottom hemisphere (centre y = −0.5), then the top one (centre y = +0.5).
  for (int r = 0; r <= ringsPerCap; ++r) {
    float phi = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(ringsPerCap);
    float s = std::sin(phi), c = std::cos(phi);
    addRing(-0.5f - c * 0.5f, s * 0.5f, Vec3(s + 1e-6f, -c, 0), 0.25f * static_cast<float>(r) / static_cast<float>(ringsPerCap));
  }
  for (int r = 0; r <= ringsPerCap; ++r) {
    float phi = 0.5f * kPi * static_cast<float>(r) / static_cast<float>(ringsPerCap);
    float s = std::cos(phi), c = std::sin(phi);
    addRing(0.5f + c * 0.5f, s * 0.5f, Vec3(s + 1e-6f, c, 0), 0.75f + 0.25f * static_cast<float>(r) / static_cast<float>(ringsPerCap));
  }
  return b.Done();
}

std::unique_ptr<Mesh> Mesh::Plane(int cells) {
  cells = std::max(cells, 1);
  Builder b;
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      float u = static_cast<float>(x) / static_cast<float>(cells), v = static_cast<float>(z) / static_cast<float>(cells);
      b.Add(Vec3((u - 0.5f) * 10.0f, 0, (v - 0.5f) * 10.0f), Vec3(0, 1, 0), Vec2(u, v));
    }
  uint32_t row = static_cast<uint32_t>(cells + 1);
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      uint32_t a = static_cast<uint32_t>(z) * row + static_cast<uint32_t>(x);
      b.QuadIdx(a, a + 1, a + row + 1, a + row);
    }
  return b.Done();
}

std::unique_ptr<Mesh> Mesh::Quad() {
  Builder b;
  Vec3 n(0, 0, -1);
  b.Add({-0.5f, -0.5f, 0}, n, {0, 0});
  b.Add({-0.5f, 0.5f, 0}, n, {0, 1});
  b.Add({0.5f, 0.5f, 0}, n, {1, 1});
  b.Add({0.5f, -0.5f, 0}, n, {1, 0});
  b.QuadIdx(0, 3, 2, 1);
  return b.Done();
}

std::unique_ptr<Mesh> Mesh::RoadStrip(std::span<const PathSample> samples, float width, float uvLength) {
  Builder b;
  if (samples.size() < 2) return b.Done();
  uvLength = uvLength > 0 ? uvLength : 1.0f;
  float travelled = 0;
  for (size_t k = 0; k < samples.size(); ++k) {
    if (k > 0) travelled += glm::length(samples[k].position - samples[k - 1].position);
    Vec3 t = samples[k].tangent;
    if (glm::dot(t, t) < 1e-12f) t = k > 0 ? samples[k].position - samples[k - 1].position : samples[1].position - samples[0].position;
    t = glm::dot(t, t) > 1e-12f ? glm::normalize(t) : Vec3(0, 0, 1);
    Vec3 side = glm::cross(kVecUp, t);
    side = glm::dot(side, side) > 1e-12f ? glm::normalize(side) : Vec3(1, 0, 0);
    Vec3 n = glm::normalize(glm::cross(t, side));
    float v = travelled / uvLength;
    b.Add(samples[k].position - side * (width * 0.5f), n, {0, v});
    b.Add(samples[k].position + side * (width * 0.5f), n, {1, v});
    if (k > 0) {
      uint32_t a = static_cast<uint32_t>(2 * k - 2);
      b.QuadIdx(a, a + 1, a + 3, a + 2);
    }
  }
  return b.Done();
}

std::unique_ptr<Mesh> Mesh::RoadStrip(const std::function<PathSample(float)>& path, float length, float width,
                                      float step, float uvLength) {
  std::vector<PathSample> samples;
  step = step > 0.01f ? step : 0.01f;
  int count = std::max(1, static_cast<int>(std::ceil(length / step)));
  for (int k = 0; k <= count; ++k) samples.push_back(path(std::min(length, static_cast<float>(k) * step)));
  return RoadStrip(samples, width, uvLength);
}

}  // namespace sr
