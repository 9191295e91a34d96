// The 3D pass of one camera: sorts the queue (opaque front to back by state, transparent back
// to front), groups consecutive draws of the same mesh and state into instanced draw calls, and
// draws the sky gradient behind everything.
#pragma once

#include "platform/RenderSystem.h"
#include "platform/render/Gl.h"
#include "platform/render/RenderQueue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace sr {

class Light;

struct SceneLighting {
  Vec3 towardsLight{0, 1, 0};  // unit, world space
  Color sun, ambientSky, ambientGround;
  static SceneLighting From(const Light* light);
};

class ScenePass {
 public:
  // Draws the queue with the camera matrices; returns {draw calls, instances}. With `sky`, the
  // sky gradient from that colour (the camera's background) fills what the opaque objects left
  // uncovered, before the transparent ones are drawn (drawing it last saves its hidden pixels).
  // `covered`: the frame's interface hides all of it (see the note on warming up in the .cpp).
  std::pair<size_t, size_t> Draw(RenderQueue& queue, const Mat4& viewProjection, const SceneLighting& lighting,
                                 const RenderSettings& settings, const Color* sky, bool covered = false);
  // Starts a frame whose changes of draw state are counted in `waits`.
  void BeginFrame(gl::StateChangeWaits* waits);

  // What the sort of the queue reads of a draw, and where the draw is. The frame's thousands of
  // draws are a few times larger: sorting these and then placing each draw once where its key
  // went moves a fraction of the bytes, in the very order sorting the draws gave (the sort makes
  // the same comparisons of the same values).
  struct SortKey {
    const Mesh* mesh;
    const Texture* texture;
    ShaderKind shader;
    bool grey;
    int32_t sortingOrder;
    float viewDepth;
    size_t index;  // in the queue as filled
  };

 private:
  struct Instance {
    Mat4 model;
    Vec4 color;
    Vec4 uvTransform;
  };
  // One of the scene's programs: lit or not, with a picture or not. Each is built the first time
  // a draw needs it, so a frame only compiles what it draws.
  struct Program {
    bool built = false;
    gl::Program program;
    GLint viewProj = -1, grey = -1, texture = -1, towardsLight = -1, sun = -1, sky = -1, ground = -1, camera = -1,
          fog = -1, fogRange = -1;
    uint64_t pass = 0;  // the pass whose camera and light it holds
  };
  struct PassUniforms {
    Mat4 viewProjection{1};
    SceneLighting lighting;
    Vec3 camera{0};
    Color fogColor;
    Vec2 fogRange{0};
  };
  void Prepare();
  void DrawSky(const Color& top);
  void BeginPass(const RenderQueue& queue, const Mat4& viewProjection, const SceneLighting& lighting,
                 const RenderSettings& settings);
  // Binds the program (building it first if needed) with this pass's uniforms; null when it
  // does not build.
  Program* UseProgram(bool lit, bool textured);
  struct Batch {
    size_t begin, end;     // in the sorted queue
    bool merged;           // drawn as one mesh placed on the CPU, else instanced
    size_t firstInstance;  // instanced: where its instances start in the buffer
    size_t triangles;      // merged: how many it places
  };
  void DrawRange(const std::vector<DrawItem>& items, const Batch& batch);
  // Many instances of a small mesh: their vertices are placed on the CPU into one mesh, drawn
  // as a single instance (see the note in the .cpp).
  void DrawMerged(const std::vector<DrawItem>& items, size_t begin, size_t end);
  // False when the draw's program does not build, or when it waits for a later covered frame
  // (the draw is skipped).
  bool SetState(const DrawItem& d);
  // Under a cover: may a draw in `state` (StateOf, or the sky's) with `texture` do its firsts now?
  bool WarmUp(uint32_t state, const Texture* texture);
  // What the driver may build code for anew: the shader, a picture or not, culling (1..16).
  static uint32_t StateOf(const DrawItem& d);
  static constexpr uint32_t kSkyState = 0;
  void BindInstances(size_t firstInstance);
  // What the driver keeps a copy of per change; the sky's program is a state of its own.
  struct DrawState {
    bool sky = false;
    ShaderKind shader = ShaderKind::Lit;
    const Texture* texture = nullptr;
    bool grey = false, twoSided = false;
    bool operator==(const DrawState&) const = default;
  };
  void NoteState(const DrawState& state);

  std::array<Program, 4> programs_;  // [lit * 2 + textured]
  Program* current_ = nullptr;       // bound now
  bool covered_ = false;             // this pass cannot be seen
  bool warmedThisPass_ = false;      // a covered pass has done its one first
  uint32_t drawnStates_ = 0;         // bit per state drawn in this context
  uint64_t pass_ = 0;
  PassUniforms passUniforms_;
  gl::Program sky_;
  GLint uSkyTop_ = -1, uSkyBottom_ = -1;
  gl::Buffer instances_;
  size_t instanceCapacity_ = 0;
  gl::VertexArray skyVao_;
  std::vector<Batch> batches_;
  std::vector<SortKey> keys_;
  std::vector<DrawItem> sorted_;  // swapped with the queue's list once sorted; both keep their room
  std::vector<Instance> scratch_;
  size_t identityInstance_ = 0;  // index of an identity instance in the buffer this frame
  std::vector<std::unique_ptr<Mesh>> merged_;  // one per merged batch of the frame (buffers reused)
  size_t mergedUsed_ = 0;
  size_t drawCalls_ = 0;
  DrawState lastState_;
  bool anyState_ = false;  // lastState_ holds this frame's last state
  gl::StateChangeWaits* waits_ = nullptr;
};

}  // namespace sr
