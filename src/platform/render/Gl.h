// Move-only owners of OpenGL ES 3 objects and the small helpers every drawing file shares.
//
// Design note: GL objects belong to one context. Assets (textures, meshes) outlive a context in
// tests and tools, so every owner remembers the context it was made in (GlContextSerial()) and
// only deletes its name while that context is still current; a name from a context that is gone
// is simply forgotten. Callers recreate lazily when IsFromCurrentContext() is false.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace sr::gl {

// Serial of the current context (0 = none). Set by the window backend when it makes a context
// current and cleared when it destroys it.
uint64_t ContextSerial();
void SetContextSerial(uint64_t serial);
uint64_t NewContextSerial();

// One GL name with its deleter. Deleter: void(GLuint).
template <void (*Delete)(GLuint)>
class Handle {
 public:
  Handle() = default;
  explicit Handle(GLuint name) : name_(name), serial_(ContextSerial()) {}
  ~Handle() { Reset(); }
  Handle(Handle&& o) noexcept : name_(std::exchange(o.name_, 0)), serial_(std::exchange(o.serial_, 0)) {}
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      Reset();
      name_ = std::exchange(o.name_, 0);
      serial_ = std::exchange(o.serial_, 0);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  GLuint get() const { return name_; }
  explicit operator bool() const { return name_ != 0; }
  bool IsFromCurrentContext() const { return name_ != 0 && serial_ == ContextSerial(); }
  void Reset() {
    if (name_ && serial_ == ContextSerial()) Delete(name_);
    name_ = 0;
    serial_ = 0;
  }

 private:
  GLuint name_ = 0;
  uint64_t serial_ = 0;
};

void DeleteBuffer(GLuint n);
void DeleteVertexArray(GLuint n);
void DeleteTexture(GLuint n);
void DeleteFramebuffer(GLuint n);
void DeleteRenderbuffer(GLuint n);
void DeleteProgram(GLuint n);

using Buffer = Handle<DeleteBuffer>;
using VertexArray = Handle<DeleteVertexArray>;
using Texture = Handle<DeleteTexture>;
using Framebuffer = Handle<DeleteFramebuffer>;
using Renderbuffer = Handle<DeleteRenderbuffer>;
using Program = Handle<DeleteProgram>;

Buffer MakeBuffer();
VertexArray MakeVertexArray();
Texture MakeTexture();
Framebuffer MakeFramebuffer();
Renderbuffer MakeRenderbuffer();

// One float attribute of an interleaved vertex: its location, component count and byte offset.
struct VertexAttribute {
  GLuint location;
  GLint components;
  size_t offset;
};
// A vertex array over one vertex buffer and one index buffer.
struct IndexedVertices {
  VertexArray vao;
  Buffer vertices, indices;
};
// New names for the three, with `attributes` of `stride`-byte interleaved vertices enabled on the
// vertex buffer. The vertex array is left bound (and with it the index buffer).
IndexedVertices MakeIndexedVertices(GLsizei stride, std::initializer_list<VertexAttribute> attributes);

// Compiles and links a program from GLSL ES 3.00 sources (without the #version line). On failure
// logs the compiler's message tagged with `label` and returns an empty program.
Program BuildProgram(const char* label, const std::string& vertexSource, const std::string& fragmentSource);

// RGBA8 pixels of one mipmap level, rows in GL's order (bottom row first).
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
// The next smaller mipmap level (half the size, at least 1×1), filtered as linear sampling at
// each new texel's centre does: the mean of 2×2 texels where a side is even.
RgbaImage HalveRgba(const RgbaImage& level);

// Uploads RGBA8 rows (top row first) so that texture coordinate (0,0) is the bottom-left corner.
// Returns the bytes handed to GL, every mipmap level.
size_t UploadRgba(GLuint texture, int width, int height, const uint8_t* topDownRgba, bool mipmaps, bool repeat);
// The same, taking over rows that are no longer needed (top row first): they are flipped where
// they are, so the upload holds no second copy of the picture.
size_t UploadRgba(GLuint texture, int width, int height, std::vector<uint8_t> topDownRgba, bool mipmaps, bool repeat);

// Called once a frame: once no shader has been compiled for a second's worth of frames, lets the
// driver free what it keeps for compiling (Mesa: its library of built-in functions, about 6 MiB
// of the heap). Not sooner: a compile after that builds the library again (about 3 ms), and the
// first frames of a game compile a program every few frames.
void EndFrameOfCompiler();

// The frame's changes of draw state, counted across its passes: after `perWait` of them (0:
// never) the next one first waits for the rasteriser (see RenderSettings::stateChangesPerWait).
class StateChangeWaits {
 public:
  void BeginFrame(int perWait) {
    perWait_ = perWait;
    changes_ = 0;
  }
  void Changed();

 private:
  int perWait_ = 0, changes_ = 0;
};

// Logs pending GL errors tagged with `where`; true when there were none.
bool CheckErrors(const char* where);

}  // namespace sr::gl
