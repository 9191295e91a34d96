// The Recast pipeline for one tile: voxelise the boxes, keep the spans an agent can stand in,
// partition them into regions, trace their outlines into polygons, and pack those for Detour.
#include "platform/nav/NavInternal.h"

#include "platform/Debug.h"

#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sr::nav {
namespace {

// Sends Recast's own warnings and errors to the game's log.
class LogContext final : public rcContext {
 public:
  explicit LogContext(std::string_view label) : rcContext(true), label_(label) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_PROGRESS) return;
    std::string line = "[Navigation] " + label_ + ": " + std::string(msg, static_cast<size_t>(std::max(len, 0)));
    if (category == RC_LOG_ERROR) Debug::LogError(line);
    else Debug::LogWarning(line);
  }

 private:
  std::string label_;
};

bool Fail(std::string_view label, const char* what) {
  Debug::LogError("[Navigation] " + std::string(label) + ": " + what);
  return false;
}

rcConfig MakeConfig(const Geometry& g, const NavMeshBuildSettings& s) {
  rcConfig cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = std::max(s.cellSize, 0.01f);
  cfg.ch = std::max(s.cellHeight, 0.01f);
  cfg.walkableSlopeAngle = std::clamp(s.agentSlope, 0.0f, 89.0f);
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
  cfg.walkableClimb = std::max(0, static_cast<int>(std::floor(s.agentClimb / cfg.ch)));
  cfg.walkableRadius = std::max(0, static_cast<int>(std::ceil(s.agentRadius / cfg.cs)));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = std::max(0, static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs)));
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(g.verts.data(), g.vertexCount(), cfg.bmin, cfg.bmax);
  // A margin of one agent radius keeps floor edges inside the grid.
  for (int i : {0, 2}) {
    cfg.bmin[i] -= s.agentRadius + cfg.cs;
    cfg.bmax[i] += s.agentRadius + cfg.cs;
  }
  cfg.bmax[1] += s.agentHeight;
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  return cfg;
}

}  // namespace

// ---- Geometry ------------------------------------------------------------------------------------

void Geometry::AddBox(const Mat4& toWorld, const Vec3& centre, const Vec3& size, bool isWalkable) {
  int base = vertexCount();
  Vec3 h = size * 0.5f;
  Vec3 world[8];
  for (int i = 0; i < 8; ++i) {
    Vec3 corner = centre + Vec3((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    world[i] = Vec3(toWorld * Vec4(corner, 1));
    verts.insert(verts.end(), {world[i].x, world[i].y, world[i].z});
  }
  AddSolid(world, isWalkable);
  // Faces wound so that, seen from outside, Recast's slope test finds the top facing up. A
  // mirroring placement (negative scale) flips the winding back.
  static const int kFaces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  bool mirrored = glm::determinant(glm::mat3(toWorld)) < 0;
  for (const auto& f : kFaces) {
    int q[4] = {f[0], f[1], f[2], f[3]};
    if (mirrored) std::swap(q[1], q[3]);
    tris.insert(tris.end(), {base + q[0], base + q[1], base + q[2], base + q[0], base + q[2], base + q[3]});
    walkable.insert(walkable.end(), {static_cast<uint8_t>(isWalkable), static_cast<uint8_t>(isWalkable)});
  }
}

namespace {

// Convex hull of points on the xz plane (monotone chain), counter-clockwise.
std::vector<Vec2> Hull(std::vector<Vec2> p) {
  std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<Vec2> h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  h.resize(k > 1 ? k - 1 : k);
  return h;
}

}  // namespace

void Geometry::AddSolid(const Vec3* corners, bool isWalkable) {
  // A tilted floor (a ramp) has no flat top to keep: only upright floors and blocks get a volume.
  bool upright = true;  // the box's own up is the world's: corners of a face level with each other
  for (int i = 0; i < 8; ++i) upright = upright && std::fabs(corners[i].y - corners[i & 2].y) < 1e-4f;
  if (isWalkable && !upright) return;
  std::vector<Vec2> flat;
  float lo = corners[0].y, hi = corners[0].y;
  for (int i = 0; i < 8; ++i) {
    flat.push_back({corners[i].x, corners[i].z});
    lo = std::min(lo, corners[i].y);
    hi = std::max(hi, corners[i].y);
  }
  Volume v{{}, lo, hi, isWalkable};
  for (Vec2 c : Hull(flat)) v.outline.insert(v.outline.end(), {c.x, lo, c.y});
  if (v.outline.size() >= 9) volumes.push_back(std::move(v));
}

bool Geometry::hasWalkable() const {
  return std::find(walkable.begin(), walkable.end(), 1) != walkable.end();
}

// ---- Pipeline ------------------------------------------------------------------------------------

NavMeshPtr BuildTile(const Geometry& g, const NavMeshBuildSettings& s, std::string_view label) {
  if (!g.hasWalkable()) {
    Fail(label, "no walkable box to build a navigation mesh on");
    return nullptr;
  }
  LogContext ctx(label);
  rcConfig cfg = MakeConfig(g, s);
  if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 8192 || cfg.height > 8192) {
    Fail(label, "navigation area too large for its cell size (more than 8192 cells a side)");
    return nullptr;
  }

  // 1. Voxelise: floor triangles flat enough to stand on get the walkable area, the rest block.
  HeightfieldPtr solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    Fail(label, "out of memory for the voxel grid");
    return nullptr;
  }
  const int nt = g.triangleCount();
  std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
  std::vector<int> floorTris;
  for (int t = 0; t < nt; ++t)
    if (g.walkable[static_cast<size_t>(t)])
      floorTris.insert(floorTris.end(), g.tris.begin() + 3 * t, g.tris.begin() + 3 * t + 3);
  std::vector<unsigned char> floorAreas(floorTris.size() / 3, RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.verts.data(), g.vertexCount(), floorTris.data(),
                          static_cast<int>(floorAreas.size()), floorAreas.data());
  for (int t = 0, f = 0; t < nt; ++t)
    if (g.walkable[static_cast<size_t>(t)]) areas[static_cast<size_t>(t)] = floorAreas[static_cast<size_t>(f++)];
  if (!rcRasterizeTriangles(&ctx, g.verts.data(), g.vertexCount(), g.tris.data(), areas.data(), nt, *solid,
                            cfg.walkableClimb)) {
    Fail(label, "rasterising the boxes failed");
    return nullptr;
  }

  // 2. Drop standing places an agent cannot use: too low under a ceiling, or on a ledge.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  // 3. Compact the open spans, fill the boxes' insides, keep the agent's radius clear of walls
  //    (after the filling, so blocks get their margin too), and partition into regions.
  CompactHeightfieldPtr chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    Fail(label, "compacting the voxel grid failed");
    return nullptr;
  }
  // The compact field is all the later steps read; the voxel grid (a span list per cell) goes
  // now rather than staying beside the region building's own buffers.
  solid.reset();
  for (const Geometry::Volume& v : g.volumes) {
    float top = v.floor ? v.maxY - 0.5f * cfg.ch : v.maxY;
    rcMarkConvexPolyArea(&ctx, v.outline.data(), static_cast<int>(v.outline.size() / 3), v.minY - cfg.ch, top,
                         RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    Fail(label, "partitioning the walkable area failed");
    return nullptr;
  }

  // 4. Outlines, then convex polygons with height detail.
  //    Each intermediate goes as soon as the next step is built from it.
  ContourSetPtr contours(rcAllocContourSet());
  PolyMeshPtr mesh(rcAllocPolyMesh());
  bool traced = contours && mesh && rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) &&
                rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh);
  contours.reset();
  PolyMeshDetailPtr detail(traced ? rcAllocPolyMeshDetail() : nullptr);
  traced = detail && rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail);
  chf.reset();
  if (!traced) {
    Fail(label, "tracing the walkable polygons failed");
    return nullptr;
  }
  if (mesh->npolys == 0) {
    Fail(label, "no room for an agent on the walkable boxes (too small, too steep or too low)");
    return nullptr;
  }
  for (int i = 0; i < mesh->npolys; ++i) mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  // 5. Pack for Detour; the mesh takes ownership of the packed data.
  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = mesh->verts;
  params.vertCount = mesh->nverts;
  params.polys = mesh->polys;
  params.polyAreas = mesh->areas;
  params.polyFlags = mesh->flags;
  params.polyCount = mesh->npolys;
  params.nvp = mesh->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, mesh->bmin);
  rcVcopy(params.bmax, mesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    Fail(label, "packing the navigation mesh failed (too many vertices for one tile)");
    return nullptr;
  }
  NavMeshPtr nav(dtAllocNavMesh());
  if (!nav || dtStatusFailed(nav->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);  // not taken over by the mesh
    Fail(label, "initialising the navigation mesh failed");
    return nullptr;
  }
  return nav;
}

}  // namespace sr::nav
