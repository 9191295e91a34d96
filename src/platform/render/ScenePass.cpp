#include "platform/render/ScenePass.h"

#include "platform/Camera.h"
#include "platform/Light.h"
#include "platform/Mesh.h"
#include "platform/Texture.h"

#include <algorithm>

namespace sr {

namespace {

const char* kSceneVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;
layout(location = 9) in vec4 i_uv;
uniform mat4 u_viewProj;
out vec3 v_normal;
out vec3 v_world;
out vec2 v_uv;
out vec4 v_color;
void main() {
  mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
  vec4 world = model * vec4(a_position, 1.0);
  // Inverse-transpose for rotation and per-axis scale: M * S^-2 (no shear in a transform tree
  // of uniform-ish scales; exact for rotation with any per-axis scale).
  vec3 s2 = vec3(dot(i_model0.xyz, i_model0.xyz), dot(i_model1.xyz, i_model1.xyz), dot(i_model2.xyz, i_model2.xyz));
  v_normal = mat3(model) * (a_normal / max(s2, vec3(1e-8)));
  v_world = world.xyz;
  v_uv = a_uv * i_uv.xy + i_uv.zw;
  v_color = a_color * i_color;
  gl_Position = u_viewProj * world;
})";

// Built in variants (see ScenePass::UseProgram): LIT adds the lighting, TEXTURED the picture.
// Software GL runs both sides of a branch on a uniform, so unlit and untextured draws get
// programs without that work rather than a switch.
const char* kSceneFragment = R"(
in vec3 v_normal;
in vec3 v_world;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
uniform bool u_grey;
uniform vec3 u_towardsLight;
uniform vec3 u_sun;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_camera;
uniform vec3 u_fog;
uniform vec2 u_fogRange;     // start, 1 / (end - start); 0 disables
out vec4 o_color;
void main() {
#ifdef TEXTURED
  vec4 c = texture(u_texture, v_uv) * v_color;
#else
  vec4 c = v_color;
#endif
  if (u_grey) c.rgb = vec3(dot(c.rgb, vec3(0.299, 0.587, 0.114)));
  vec3 toCamera = u_camera - v_world;
#ifdef LIT
  vec3 n = normalize(v_normal);
  vec3 v = normalize(toCamera);
  // Half-Lambert wrap keeps the shadowed side soft, as casual art prefers.
  float ndl = dot(n, u_towardsLight);
  float diffuse = clamp(ndl * 0.8 + 0.2, 0.0, 1.0);
  vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
  vec3 h = normalize(v + u_towardsLight);
  float specular = pow(max(dot(n, h), 0.0), 40.0) * 0.22 * step(0.0, ndl);
  float rim = pow(1.0 - max(dot(n, v), 0.0), 3.0) * 0.18;
  c.rgb = c.rgb * (ambient + u_sun * diffuse) + u_sun * specular + u_sky * rim;
#endif
  if (u_fogRange.y > 0.0) {
    float f = clamp((length(toCamera) - u_fogRange.x) * u_fogRange.y, 0.0, 1.0);
    c.rgb = mix(c.rgb, u_fog, f * f * (3.0 - 2.0 * f));
  }
  o_color = c;
})";

const char* kSkyVertex = R"(
out float v_t;
void main() {
  // One triangle covering the screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_t = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
})";

const char* kSkyFragment = R"(
in float v_t;
uniform vec3 u_top;
uniform vec3 u_bottom;
out vec4 o_color;
void main() { o_color = vec4(mix(u_bottom, u_top, smoothstep(0.0, 1.0, v_t)), 1.0); })";

// Opaque draws sort by state so that equal ones become one instanced call; transparent draws
// sort back to front (the sorting order first), keeping equal neighbours batched.
bool OpaqueLess(const ScenePass::SortKey& a, const ScenePass::SortKey& b) {
  if (a.shader != b.shader) return a.shader < b.shader;
  if (a.mesh != b.mesh) return a.mesh < b.mesh;
  if (a.texture != b.texture) return a.texture < b.texture;
  if (a.grey != b.grey) return a.grey < b.grey;
  return a.viewDepth < b.viewDepth;
}
bool TransparentLess(const ScenePass::SortKey& a, const ScenePass::SortKey& b) {
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
  return a.viewDepth > b.viewDepth;
}
bool SameBatch(const DrawItem& a, const DrawItem& b) {
  return (a.mesh == b.mesh || (a.mergeable && b.mergeable)) && a.texture == b.texture && a.shader == b.shader && a.grey == b.grey && a.twoSided == b.twoSided;
}
bool IsTransparent(ShaderKind s) { return s == ShaderKind::Transparent || s == ShaderKind::Additive; }

// Design note: Mesa's software rasteriser runs the vertex stage once per instance with a fixed
// cost of several microseconds each, so 2,000 instanced bullets cost 12-15 ms (measured) while
// the same triangles in one draw cost well under a millisecond. Runs of many instances of a small
// mesh (bullets, particles, glyph-sized quads) are therefore placed on the CPU into one mesh;
// big meshes and short runs stay instanced. Trails' ribbons (one mesh each) are joined the same
// way.
constexpr size_t kMergeMaxVertices = 64;
constexpr size_t kMergeMinInstances = 8;

// The driver sets up and bins a draw's triangles on the calling thread, and its rasteriser
// threads start on the frame only when it is handed over (a flush, the end of the pass). A merged
// draw of this many small triangles keeps the calling thread busy for half a millisecond or
// more, about what a hand-over costs the rasteriser (waking its threads, storing and reloading
// the tiles), so the frame so far is handed over before the pass's largest such draw: the
// rasteriser shades the big surfaces drawn until then while this thread bins the small
// triangles. Once a pass at most: on a machine without idle cores every hand-over is a cost.
constexpr size_t kHandOverBeforeTriangles = 4096;

}  // namespace

SceneLighting SceneLighting::From(const Light* light) {
  SceneLighting l;
  if (light) {
    l.towardsLight = -glm::normalize(light->direction());
    Color c = light->color;
    l.sun = {c.r * light->intensity, c.g * light->intensity, c.b * light->intensity, 1};
    l.ambientSky = light->ambientSky;
    l.ambientGround = light->ambientGround;
  } else {
    Light defaults;
    l.towardsLight = glm::normalize(Vec3(-0.35f, 0.85f, -0.4f));
    l.sun = defaults.color;
    l.ambientSky = defaults.ambientSky;
    l.ambientGround = defaults.ambientGround;
  }
  return l;
}

void ScenePass::Prepare() {
  if (sky_.IsFromCurrentContext()) return;
  for (Program& p : programs_) p = Program{};
  drawnStates_ = 0;
  sky_ = gl::BuildProgram("sky", kSkyVertex, kSkyFragment);
  uSkyTop_ = glGetUniformLocation(sky_.get(), "u_top");
  uSkyBottom_ = glGetUniformLocation(sky_.get(), "u_bottom");
  instances_ = gl::MakeBuffer();
  instanceCapacity_ = 0;
  skyVao_ = gl::MakeVertexArray();
}

ScenePass::Program* ScenePass::UseProgram(bool lit, bool textured) {
  Program& p = programs_[(lit ? 2 : 0) + (textured ? 1 : 0)];
  if (!p.built) {
    p.built = true;
    std::string defines = std::string(lit ? "#define LIT\n" : "") + (textured ? "#define TEXTURED\n" : "");
    p.program = gl::BuildProgram(lit ? (textured ? "scene (lit, textured)" : "scene (lit)")
                                     : (textured ? "scene (unlit, textured)" : "scene (unlit)"),
                                 kSceneVertex, defines + kSceneFragment);
    GLuint name = p.program.get();
    p.viewProj = glGetUniformLocation(name, "u_viewProj");
    p.grey = glGetUniformLocation(name, "u_grey");
    p.texture = glGetUniformLocation(name, "u_texture");
    p.towardsLight = glGetUniformLocation(name, "u_towardsLight");
    p.sun = glGetUniformLocation(name, "u_sun");
    p.sky = glGetUniformLocation(name, "u_sky");
    p.ground = glGetUniformLocation(name, "u_ground");
    p.camera = glGetUniformLocation(name, "u_camera");
    p.fog = glGetUniformLocation(name, "u_fog");
    p.fogRange = glGetUniformLocation(name, "u_fogRange");
  }
  if (!p.program) return nullptr;
  if (current_ != &p) glUseProgram(p.program.get());
  current_ = &p;
  if (p.pass != pass_) {  // this pass's camera and light, once per program
    p.pass = pass_;
    const PassUniforms& u = passUniforms_;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &u.viewProjection[0][0]);
    glUniform1i(p.texture, 0);
    glUniform3fv(p.towardsLight, 1, &u.lighting.towardsLight[0]);
    glUniform3f(p.sun, u.lighting.sun.r, u.lighting.sun.g, u.lighting.sun.b);
    glUniform3f(p.sky, u.lighting.ambientSky.r, u.lighting.ambientSky.g, u.lighting.ambientSky.b);
    glUniform3f(p.ground, u.lighting.ambientGround.r, u.lighting.ambientGround.g, u.lighting.ambientGround.b);
    glUniform3fv(p.camera, 1, &u.camera[0]);
    glUniform3f(p.fog, u.fogColor.r, u.fogColor.g, u.fogColor.b);
    glUniform2fv(p.fogRange, 1, &u.fogRange[0]);
  }
  return &p;
}

void ScenePass::DrawSky(const Color& top) {
  Prepare();
  if (!sky_) return;
  if (covered_ && !WarmUp(kSkyState, nullptr)) return;
  drawnStates_ |= 1u << kSkyState;
  NoteState({.sky = true});
  // Towards the horizon the sky pales, like haze.
  Color bottom = Lerp(top, Color(1, 1, 1, 1), 0.55f);
  // At the far plane: only where nothing opaque was drawn.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glUseProgram(sky_.get());
  glUniform3f(uSkyTop_, top.r, top.g, top.b);
  glUniform3f(uSkyBottom_, bottom.r, bottom.g, bottom.b);
  glBindVertexArray(skyVao_.get());
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
}

void ScenePass::BeginFrame(gl::StateChangeWaits* waits) {
  waits_ = waits;
  anyState_ = false;
}

void ScenePass::NoteState(const DrawState& state) {
  if (anyState_ && state == lastState_) return;
  anyState_ = true;
  lastState_ = state;
  if (waits_) waits_->Changed();
}

void ScenePass::BeginPass(const RenderQueue& queue, const Mat4& viewProjection, const SceneLighting& lighting,
                          const RenderSettings& settings) {
  ++pass_;
  current_ = nullptr;
  bool fog = settings.fogEnd > settings.fogStart;
  passUniforms_ = {viewProjection, lighting, queue.cameraPosition(), settings.fogColor,
                   Vec2(settings.fogStart, fog ? 1.0f / (settings.fogEnd - settings.fogStart) : 0.0f)};
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
}

std::pair<size_t, size_t> ScenePass::Draw(RenderQueue& queue, const Mat4& viewProjection, const SceneLighting& lighting,
                                          const RenderSettings& settings, const Color* sky, bool covered) {
  Prepare();
  drawCalls_ = 0;
  covered_ = covered;
  warmedThisPass_ = false;
  auto& items = queue.items();
  keys_.clear();
  for (size_t k = 0; k < items.size(); ++k) {
    const DrawItem& d = items[k];
    keys_.push_back({d.mesh, d.texture, d.shader, d.grey, d.sortingOrder, d.viewDepth, k});
  }
  auto split = std::partition(keys_.begin(), keys_.end(), [](const SortKey& d) { return !IsTransparent(d.shader); });
  std::sort(keys_.begin(), split, OpaqueLess);
  std::stable_sort(split, keys_.end(), TransparentLess);
  const size_t opaqueCount = static_cast<size_t>(split - keys_.begin());
  sorted_.clear();
  for (const SortKey& key : keys_) sorted_.push_back(items[key.index]);
  items.swap(sorted_);  // both lists keep their room for the next frame

  // The frame's batches: runs of draws with the same state, each merged into one mesh or drawn
  // instanced.
  batches_.clear();
  size_t handOverBefore = SIZE_MAX, mostTriangles = kHandOverBeforeTriangles - 1;
  for (size_t begin = 0; begin < items.size();) {
    size_t end = begin + 1;
    size_t limit = begin < opaqueCount ? opaqueCount : items.size();  // batches never mix the two
    while (end < limit && SameBatch(items[begin], items[end])) ++end;
    bool manySmall = end - begin >= kMergeMinInstances && items[begin].mesh->vertices().size() <= kMergeMaxVertices;
    bool oneOffs = end - begin >= 2 && items[begin].mergeable;
    Batch batch{begin, end, manySmall || oneOffs, 0, 0};
    if (batch.merged)
      for (size_t k = begin; k < end; ++k) batch.triangles += items[k].mesh->indexCount() / 3;
    if (batch.triangles > mostTriangles) {
      mostTriangles = batch.triangles;
      handOverBefore = batches_.size();
    }
    batches_.push_back(batch);
    begin = end;
  }

  // The instances of the instanced batches go up in one upload; their draws read ranges of the
  // buffer. Merged batches carry their placement in their vertices and read one identity.
  scratch_.clear();
  for (Batch& b : batches_) {
    if (b.merged) continue;
    b.firstInstance = scratch_.size();
    for (size_t k = b.begin; k < b.end; ++k)
      scratch_.push_back({items[k].model, items[k].color.ToVec4(), items[k].uvTransform});
  }
  identityInstance_ = scratch_.size();
  scratch_.push_back({Mat4(1), Vec4(1), Vec4(1, 1, 0, 0)});
  mergedUsed_ = 0;
  glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
  size_t bytes = scratch_.size() * sizeof(Instance);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), scratch_.data());

  BeginPass(queue, viewProjection, lighting, settings);
  for (size_t i = 0; i < batches_.size(); ++i) {
    const Batch& b = batches_[i];
    if (b.begin == opaqueCount && sky) {
      DrawSky(*sky);
      current_ = nullptr;  // the sky's program is bound now
      sky = nullptr;
    }
    if (i == handOverBefore && drawCalls_ > 0) glFlush();
    if (b.merged)
      DrawMerged(items, b.begin, b.end);
    else
      DrawRange(items, b);
  }
  if (sky) DrawSky(*sky);  // everything was opaque
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  return {drawCalls_, items.size()};
}

// Warming up under a cover. The first draw of a program in a new state (blending, culling) has
// the driver build code for it (a few milliseconds each on a software rasteriser), and a
// picture's first use decodes and uploads it. While the interface covers the whole screen (the
// loading screen over the first level) nothing of the scene shows, so a covered pass makes only
// the draw of one such first and skips every other draw (those that need more firsts, and those
// that would only paint what no one sees); the covered frames that follow do the other firsts,
// one at a time, and the first frame that shows the scene finds them done. A frame that is not
// covered draws everything, doing whatever firsts it needs, as always.
bool ScenePass::WarmUp(uint32_t state, const Texture* texture) {
  const bool seen = (drawnStates_ >> state) & 1u;
  if (seen && (!texture || texture->InGl())) return false;
  if (warmedThisPass_) return false;
  warmedThisPass_ = true;
  return true;
}

uint32_t ScenePass::StateOf(const DrawItem& d) {
  return 1 + static_cast<uint32_t>(d.shader) * 4 + (d.texture ? 2 : 0) + (d.twoSided ? 1 : 0);
}

bool ScenePass::SetState(const DrawItem& d) {
  if (covered_ && !WarmUp(StateOf(d), d.texture)) return false;
  drawnStates_ |= 1u << StateOf(d);
  NoteState({.shader = d.shader, .texture = d.texture, .grey = d.grey, .twoSided = d.twoSided});
  Program* program = UseProgram(d.shader == ShaderKind::Lit, d.texture != nullptr);
  if (!program) return false;
  bool transparent = IsTransparent(d.shader);
  if (transparent) {
    glEnable(GL_BLEND);
    if (d.shader == ShaderKind::Additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
  if (d.twoSided) glDisable(GL_CULL_FACE);
  else glEnable(GL_CULL_FACE);
  glUniform1i(program->grey, d.grey ? 1 : 0);
  if (d.texture) glBindTexture(GL_TEXTURE_2D, d.texture->GlName());
  return true;
}

void ScenePass::BindInstances(size_t firstInstance) {
  glBindBuffer(GL_ARRAY_BUFFER, instances_.get());
  const size_t base = firstInstance * sizeof(Instance);
  constexpr GLsizei stride = sizeof(Instance);
  for (GLuint k = 0; k < 4; ++k) {
    glEnableVertexAttribArray(4 + k);
    glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + k * sizeof(Vec4)));
    glVertexAttribDivisor(4 + k, 1);
  }
  glEnableVertexAttribArray(8);
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, color)));
  glVertexAttribDivisor(8, 1);
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + offsetof(Instance, uvTransform)));
  glVertexAttribDivisor(9, 1);
}

void ScenePass::DrawRange(const std::vector<DrawItem>& items, const Batch& batch) {
  const DrawItem& d = items[batch.begin];
  if (d.mesh->indexCount() == 0 || !SetState(d)) return;
  d.mesh->Bind();
  BindInstances(batch.firstInstance);
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(d.mesh->indexCount()), GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(batch.end - batch.begin));
  ++drawCalls_;
}

void ScenePass::DrawMerged(const std::vector<DrawItem>& items, size_t begin, size_t end) {
  const DrawItem& d = items[begin];
  // Sized first and written in place: a frame places tens of thousands of vertices here, and
  // growing the lists one vertex at a time cost as much as placing them.
  size_t vertexCount = 0, indexCount = 0;
  for (size_t k = begin; k < end; ++k) {
    vertexCount += items[k].mesh->vertices().size();
    indexCount += items[k].mesh->indices().size();
  }
  std::vector<MeshVertex> vertices(vertexCount);
  std::vector<uint32_t> indices(indexCount);
  MeshVertex* out = vertices.data();
  uint32_t* outIndex = indices.data();
  uint32_t base = 0;
  for (size_t k = begin; k < end; ++k) {
    const DrawItem& it = items[k];
    const auto& sv = it.mesh->vertices();
    const auto& si = it.mesh->indices();
    const Mat4& m = it.model;
    // Normals as in the shader: rotation with per-axis scale, M * S^-2.
    Vec3 s2(glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])), glm::dot(Vec3(m[2]), Vec3(m[2])));
    s2 = glm::max(s2, Vec3(1e-8f));
    glm::mat3 r(m);
    for (const MeshVertex& v : sv) {
      out->position = Vec3(m * Vec4(v.position, 1));
      out->normal = r * (v.normal / s2);
      out->uv = v.uv * Vec2(it.uvTransform.x, it.uvTransform.y) + Vec2(it.uvTransform.z, it.uvTransform.w);
      out->color = {v.color.r * it.color.r, v.color.g * it.color.g, v.color.b * it.color.b, v.color.a * it.color.a};
      ++out;
    }
    for (uint32_t i : si) *outIndex++ = base + i;
    base += static_cast<uint32_t>(sv.size());
  }
  if (indices.empty()) return;
  if (mergedUsed_ == merged_.size()) merged_.push_back(std::make_unique<Mesh>());
  Mesh& mesh = *merged_[mergedUsed_++];
  mesh.SetData(std::move(vertices), std::move(indices));
  if (!SetState(d)) return;
  mesh.Bind();
  BindInstances(identityInstance_);
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount()), GL_UNSIGNED_INT, nullptr, 1);
  ++drawCalls_;
  // GL has the vertices now, and the next frame places them anew: the CPU copy would only wait.
  mesh.SetData({}, {});
}

}  // namespace sr
