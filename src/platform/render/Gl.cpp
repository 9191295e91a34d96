#include "platform/render/Gl.h"

#include "platform/Debug.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace sr::gl {
namespace {
uint64_t g_serial = 0;
uint64_t g_nextSerial = 1;
// Frames drawn since a shader was last compiled, while the compiler is held (-1: released).
int g_framesSinceCompile = -1;

GLuint Compile(const char* label, GLenum kind, const std::string& source) {
  g_framesSinceCompile = 0;
  GLuint shader = glCreateShader(kind);
  std::string full = "#version 300 es\nprecision highp float;\n" + source;
  const char* text = full.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Debug::LogError(std::string("[Render] shader '") + label + "' (" +
                    (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + ") does not compile: " + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
}  // namespace

uint64_t ContextSerial() { return g_serial; }
void SetContextSerial(uint64_t serial) { g_serial = serial; }
uint64_t NewContextSerial() { return g_nextSerial++; }

void EndFrameOfCompiler() {
  constexpr int kIdleFrames = 60;
  if (g_framesSinceCompile < 0 || ++g_framesSinceCompile < kIdleFrames) return;
  g_framesSinceCompile = -1;
  glReleaseShaderCompiler();
}

void DeleteBuffer(GLuint n) { glDeleteBuffers(1, &n); }
void DeleteVertexArray(GLuint n) { glDeleteVertexArrays(1, &n); }
void DeleteTexture(GLuint n) { glDeleteTextures(1, &n); }
void DeleteFramebuffer(GLuint n) { glDeleteFramebuffers(1, &n); }
void DeleteRenderbuffer(GLuint n) { glDeleteRenderbuffers(1, &n); }
void DeleteProgram(GLuint n) { glDeleteProgram(n); }

Buffer MakeBuffer() {
  GLuint n = 0;
  glGenBuffers(1, &n);
  return Buffer(n);
}
VertexArray MakeVertexArray() {
  GLuint n = 0;
  glGenVertexArrays(1, &n);
  return VertexArray(n);
}
IndexedVertices MakeIndexedVertices(GLsizei stride, std::initializer_list<VertexAttribute> attributes) {
  IndexedVertices out{MakeVertexArray(), MakeBuffer(), MakeBuffer()};
  glBindVertexArray(out.vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, out.vertices.get());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, out.indices.get());
  for (const VertexAttribute& a : attributes) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a.offset));
  }
  return out;
}
Texture MakeTexture() {
  GLuint n = 0;
  glGenTextures(1, &n);
  return Texture(n);
}
Framebuffer MakeFramebuffer() {
  GLuint n = 0;
  glGenFramebuffers(1, &n);
  return Framebuffer(n);
}
Renderbuffer MakeRenderbuffer() {
  GLuint n = 0;
  glGenRenderbuffers(1, &n);
  return Renderbuffer(n);
}

Program BuildProgram(const char* label, const std::string& vertexSource, const std::string& fragmentSource) {
  GLuint vs = Compile(label, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = Compile(label, GL_FRAGMENT_SHADER, fragmentSource);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return Program();
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    Debug::LogError(std::string("[Render] shader '") + label + "' does not link: " + log);
    glDeleteProgram(program);
    return Program();
  }
  return Program(program);
}

RgbaImage HalveRgba(const RgbaImage& src) {
  RgbaImage dst;
  dst.width = std::max(1, src.width / 2);
  dst.height = std::max(1, src.height / 2);
  dst.rgba.resize(static_cast<size_t>(dst.width) * static_cast<size_t>(dst.height) * 4);
  // Per axis: the two source texels around each destination texel's centre and the weight of
  // the second, as linear filtering samples there.
  struct Tap {
    int first, second;
    float weight;
  };
  auto taps = [](int from, int to) {
    std::vector<Tap> t(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
      float x = std::max(0.0f, (static_cast<float>(i) + 0.5f) * static_cast<float>(from) / static_cast<float>(to) - 0.5f);
      int a = std::min(static_cast<int>(x), from - 1);
      t[static_cast<size_t>(i)] = {a, std::min(a + 1, from - 1), x - static_cast<float>(a)};
    }
    return t;
  };
  auto at = [&](int x, int y) { return &src.rgba[(static_cast<size_t>(y) * static_cast<size_t>(src.width) + static_cast<size_t>(x)) * 4]; };
  uint8_t* out = dst.rgba.data();
  if (src.width % 2 == 0 && src.height % 2 == 0) {
    // Even sides (most pictures, every atlas page): the rounded mean of each 2×2 block, which is
    // what the filtering below gives there.
    for (int y = 0; y < dst.height; ++y)
      for (int x = 0; x < dst.width; ++x) {
        const uint8_t *a = at(2 * x, 2 * y), *b = at(2 * x + 1, 2 * y), *c = at(2 * x, 2 * y + 1), *d = at(2 * x + 1, 2 * y + 1);
        for (int k = 0; k < 4; ++k) *out++ = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) >> 2);
      }
    return dst;
  }
  const std::vector<Tap> xs = taps(src.width, dst.width), ys = taps(src.height, dst.height);
  for (const Tap& ty : ys) {
    for (const Tap& tx : xs) {
      const uint8_t *p00 = at(tx.first, ty.first), *p10 = at(tx.second, ty.first);
      const uint8_t *p01 = at(tx.first, ty.second), *p11 = at(tx.second, ty.second);
      for (int c = 0; c < 4; ++c) {
        float top = static_cast<float>(p00[c]) + (static_cast<float>(p10[c]) - static_cast<float>(p00[c])) * tx.weight;
        float bottom = static_cast<float>(p01[c]) + (static_cast<float>(p11[c]) - static_cast<float>(p01[c])) * tx.weight;
        *out++ = static_cast<uint8_t>(top + (bottom - top) * ty.weight + 0.5f);
      }
    }
  }
  return dst;
}

namespace {
size_t UploadLevels(GLuint texture, RgbaImage level, bool mipmaps, bool repeat) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.rgba.data());
  size_t bytes = level.rgba.size();
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    // Made here rather than by glGenerateMipmap: Mesa's software driver draws each level with a
    // shader of its own, compiled the first time per kind of texture (80-110 ms, then 3-10 ms a
    // texture), where halving on the CPU takes microseconds and gives the same levels.
    for (GLint index = 1; level.width > 1 || level.height > 1; ++index) {
      level = HalveRgba(level);
      glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   level.rgba.data());
      bytes += level.rgba.size();
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return bytes;
}
}  // namespace

size_t UploadRgba(GLuint texture, int width, int height, const uint8_t* topDownRgba, bool mipmaps, bool repeat) {
  // GL's first row is the bottom one: flip while copying.
  size_t rowBytes = static_cast<size_t>(width) * 4;
  RgbaImage level{width, height, std::vector<uint8_t>(rowBytes * static_cast<size_t>(height))};
  for (int y = 0; y < height; ++y)
    std::copy_n(topDownRgba + rowBytes * static_cast<size_t>(height - 1 - y), rowBytes,
                level.rgba.data() + rowBytes * static_cast<size_t>(y));
  return UploadLevels(texture, std::move(level), mipmaps, repeat);
}

size_t UploadRgba(GLuint texture, int width, int height, std::vector<uint8_t> topDownRgba, bool mipmaps, bool repeat) {
  size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(topDownRgba.begin() + static_cast<ptrdiff_t>(rowBytes * static_cast<size_t>(top)),
                     topDownRgba.begin() + static_cast<ptrdiff_t>(rowBytes * static_cast<size_t>(top + 1)),
                     topDownRgba.begin() + static_cast<ptrdiff_t>(rowBytes * static_cast<size_t>(bottom)));
  return UploadLevels(texture, RgbaImage{width, height, std::move(topDownRgba)}, mipmaps, repeat);
}

void StateChangeWaits::Changed() {
  if (perWait_ > 0 && ++changes_ > perWait_) {
    glFinish();
    changes_ = 1;
  }
}

bool CheckErrors(const char* where) {
  bool clean = true;
  for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", e);
    Debug::LogError(std::string("[Render] GL error ") + code + " in " + where);
    clean = false;
  }
  return clean;
}

}  // namespace sr::gl
