/*
 * Collects 2D drawing in memory and sends it to GL in as few draw calls as the drawing order
 * allows. Begin starts a frame; the Draw methods turn rectangles, sliced and filled pictures and
 * text into triangles, which Append transforms, clips by command and joins to the previous command
 * where texture and clip agree. Flush uploads everything at once and draws the commands in order.
 * Positions are pixels with y pointing up. Commands hold plain texture pointers, so a texture must
 * stay alive until Flush.
 */
#include "platform/UiBatch.h"

#include "platform/Texture.h"
#include "platform/render/Gl.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sr {

namespace {
// Maps pixels to GL's -1..1 range: on a screen 800 wide, x = 200 becomes 200 / 800 * 2 - 1 = -0.5.
// y is not flipped, so 0 is the bottom edge.
const char* kVertex = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_grey;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out float v_grey;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  v_grey = a_grey;
  gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
})";

// Grey is blended in after the tint, so a coloured tint turns grey as well; alpha is left alone.
// As v_grey comes with each vertex, grey and coloured pictures can share a draw call.
const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_grey;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  vec4 c = texture(u_texture, v_uv) * v_color;
  float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  o_color = vec4(mix(c.rgb, vec3(l), v_grey), c.a);
})";

// Point on the border of the unit square [-1,1]² in the direction of `angle` (radians).
Vec2 SquarePoint(float angle) {
  // Dividing by the larger component pushes the point out to the border: 0 gives (1, 0) and a
  // quarter of pi gives (1, 1). Sine and cosine are not both zero, so the divisor is not either.
  Vec2 d(std::cos(angle), std::sin(angle));
  return d / std::max(std::fabs(d.x), std::fabs(d.y));
}
}  // namespace

// Rectangles that do not meet give a size of zero, not a negative one; Append skips drawing under
// such a clip.
PixelRect PixelRect::Intersect(const PixelRect& o) const {
  float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

UiPaint UiPaint::Of(const Sprite& sprite, Color color, bool grey) {
  return UiPaint{sprite.texture(), sprite.uvRect(), color, grey};
}

struct UiBatch::Gpu {
  gl::Program program;
  GLint screen = -1, texture = -1;
  gl::IndexedVertices arrays;
  // One white pixel, bound for commands without a texture so that plain colours go through the
  // same shader.
  gl::Texture white;
};

UiBatch::UiBatch(TextCache& text, gl::StateChangeWaits* waits) : text_(text), waits_(waits) {}
// Defined here, where Gpu is a complete type that its owner can delete.
UiBatch::~UiBatch() = default;

void UiBatch::Begin(int width, int height) {
  width_ = width;
  height_ = height;
  clips_.clear();
  ResetTransform();
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  // Reset here and not in Flush, so the count covers all flushes of a frame.
  drawCalls_ = 0;
}

// Cutting with the current clip means a nested clip can only shrink the visible area. The
// rectangle is in screen pixels: the current transform is not applied to it.
void UiBatch::PushClip(const PixelRect& rect) { clips_.push_back(rect.Intersect(currentClip())); }
void UiBatch::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}
PixelRect UiBatch::currentClip() const {
  return clips_.empty() ? PixelRect{0, 0, static_cast<float>(width_), static_cast<float>(height_)} : clips_.back();
}

// Replaces the transform, it does not combine with the one before. An exact identity clears the
// flag, which spares Append the multiplication and lets DrawText snap to whole pixels.
void UiBatch::SetTransform(const Mat4& transform) {
  transform_ = transform;
  hasTransform_ = transform != Mat4(1);
}
void UiBatch::ResetTransform() {
  transform_ = Mat4(1);
  hasTransform_ = false;
}

// ---- Geometry ----

void UiBatch::Append(std::span<const UiVertex> vertices, std::span<const uint32_t> indices, const Texture* texture,
                     bool grey) {
  if (vertices.empty() || indices.empty()) return;
  PixelRect clip = currentClip();
  if (clip.width <= 0 || clip.height <= 0) return;
  // The given indices count from 0 within this call. With 4 vertices already held, a second quad's
  // 0, 1, 2 are stored as 4, 5, 6.
  uint32_t base = static_cast<uint32_t>(vertices_.size());
  for (const UiVertex& v : vertices) {
    // Transformed here rather than in the shader, so changing the transform between draws does not
    // split a command.
    Vec2 p = hasTransform_ ? Vec2(transform_ * Vec4(v.position, 0, 1)) : v.position;
    vertices_.push_back({p, v.uv, v.color, grey ? 1.0f : 0.0f});
  }
  // Only the last command is considered. Joining an earlier one would move this drawing beneath
  // whatever was added in between.
  bool sameState = !commands_.empty() && commands_.back().texture == texture &&
                   commands_.back().clip.x == clip.x && commands_.back().clip.y == clip.y &&
                   commands_.back().clip.width == clip.width && commands_.back().clip.height == clip.height;
  if (!sameState) commands_.push_back({texture, clip, static_cast<uint32_t>(indices_.size()), 0});
  for (uint32_t i : indices) indices_.push_back(base + i);
  commands_.back().indexCount += static_cast<uint32_t>(indices.size());
}

// Corners go around the quad, starting where uv has its minimum: (x, y), (x, yMax), (xMax, yMax),
// (xMax, y). The two triangles share the diagonal from corner 0 to corner 2.
void UiBatch::AppendQuad(const Vec2 corners[4], const Vec4& uv, const Color& color, const Texture* texture, bool grey) {
  const UiVertex v[4] = {{corners[0], {uv.x, uv.y}, color},
                         {corners[1], {uv.x, uv.w}, color},
                         {corners[2], {uv.z, uv.w}, color},
                         {corners[3], {uv.z, uv.y}, color}};
  static constexpr uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  Append(v, idx, texture, grey);
}

void UiBatch::DrawRect(const PixelRect& rect, const Color& color) { DrawImage(rect, UiPaint{nullptr, {0, 0, 1, 1}, color}); }

void UiBatch::DrawImage(const PixelRect& r, const UiPaint& paint) {
  const Vec2 c[4] = {{r.x, r.y}, {r.x, r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.y}};
  AppendQuad(c, paint.uv, paint.color, paint.texture, paint.grey);
}

void UiBatch::DrawQuad(const Vec2 corners[4], const UiPaint& paint) {
  AppendQuad(corners, paint.uv, paint.color, paint.texture, paint.grey);
}

void UiBatch::DrawTriangles(std::span<const UiVertex> vertices, std::span<const uint32_t> indices, const Texture* texture,
                            bool grey) {
  // All indices are checked before anything is added, so a list with one bad index draws nothing
  // instead of a part.
  for (uint32_t i : indices)
    if (i >= vertices.size()) return;  // a bad index would read outside the buffer
  Append(vertices, indices, texture, grey);
}

// Draws a 4x4 grid of vertices as nine quads: the corners keep their size, the edges stretch along
// one axis and the middle along both.
void UiBatch::DrawSliced(const PixelRect& r, const Sprite& sprite, const Color& color, bool grey, float borderScale) {
  Vec4 b = sprite.border() * borderScale;  // left, bottom, right, top
  // Corners shrink together when the rectangle is smaller than the two borders.
  float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1.0f;
  // Each axis has its own factor. Two borders of 20 in a height of 30 give 0.75, so both shrink to
  // 15 and meet without crossing.
  float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1.0f;
  const float xs[4] = {r.x, r.x + b.x * sx, r.xMax() - b.z * sx, r.xMax()};
  const float ys[4] = {r.y, r.y + b.y * sy, r.yMax() - b.w * sy, r.yMax()};
  Vec4 uv = sprite.uvRect();
  float tw = static_cast<float>(std::max(1, sprite.texture()->width()));
  float th = static_cast<float>(std::max(1, sprite.texture()->height()));
  // Texture coordinates use the border without borderScale or shrinking: those change the size on
  // screen, not which part of the picture is the border. A left border of 16 in a texture 64 wide
  // moves the first inner line by 0.25.
  Vec4 sb = sprite.border();
  const float us[4] = {uv.x, uv.x + sb.x / tw, uv.z - sb.z / tw, uv.z};
  const float vs[4] = {uv.y, uv.y + sb.y / th, uv.w - sb.w / th, uv.w};
  UiVertex v[16];
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) v[j * 4 + i] = {{xs[i], ys[j]}, {us[i], vs[j]}, color};
  uint32_t idx[54];
  int n = 0;
  for (uint32_t j = 0; j < 3; ++j)
    for (uint32_t i = 0; i < 3; ++i) {
      // a is the lower left vertex of the cell and a + 4 the one above it, as each row has four
      // vertices. The first cell gives 0, 4, 5, 0, 5, 1.
      uint32_t a = j * 4 + i;
      for (uint32_t k : {a, a + 4, a + 5, a, a + 5, a + 1}) idx[n++] = k;
    }
  Append(v, idx, sprite.texture(), grey);
}

void UiBatch::DrawFilled(const PixelRect& r, const UiPaint& paint, UiFillMethod method, float amount, int origin,
                         bool clockwise) {
  amount = mathf::Clamp01(amount);
  if (amount <= 0) return;
  // Rectangle and texture coordinates are cut by the same share, so the picture is uncovered
  // instead of squeezed. With amount 0.25 and origin 1, a rectangle 200 wide keeps its right 50
  // pixels and u runs from 0.75 to 1.
  if (method != UiFillMethod::Radial360) {
    bool horizontal = method == UiFillMethod::Horizontal;
    PixelRect part = r;
    Vec4 uv = paint.uv;
    if (horizontal) {
      part.width = r.width * amount;
      float du = (uv.z - uv.x) * amount;
      if (origin == 1) {
        part.x = r.xMax() - part.width;
        uv.x = uv.z - du;
      } else {
        uv.z = uv.x + du;
      }
    } else {
      part.height = r.height * amount;
      float dv = (uv.w - uv.y) * amount;
      if (origin == 1) {
        part.y = r.yMax() - part.height;
        uv.y = uv.w - dv;
      } else {
        uv.w = uv.y + dv;
      }
    }
    DrawImage(part, UiPaint{paint.texture, uv, paint.color, paint.grey});
    return;
  }
  // Radial: a fan from the centre through points on the border at the sweep's ends and at each
  // corner in between (the border is straight between corners, so the fan is exact).
  static constexpr float kStartAngles[4] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
  // Origin 0 starts at the bottom, 1 at the right, 2 at the top and 3 at the left; other values
  // are clamped into that range.
  float start = kStartAngles[std::clamp(origin, 0, 3)];
  float sweep = 2.0f * kPi * amount * (clockwise ? -1.0f : 1.0f);
  std::vector<float> angles{start};
  // Corners lie at 45 degrees plus multiples of 90, and this range of k covers a full turn either
  // way from each start. t is the share of the sweep at which a corner is reached: from the top,
  // clockwise by half a turn, 45 degrees has t = 0.25 and -45 degrees t = 0.75.
  for (int k = -8; k <= 8; ++k) {
    float corner = 0.25f * kPi + 0.5f * kPi * static_cast<float>(k);
    float t = (corner - start) / sweep;
    if (t > 0 && t < 1) angles.push_back(corner);
  }
  // The loop finds corners by rising angle, which is backwards for a clockwise sweep. Sorting by t
  // gives sweep order both ways; the start stays first and the end is added afterwards.
  std::sort(angles.begin() + 1, angles.end(), [&](float a, float b) { return (a - start) / sweep < (b - start) / sweep; });
  angles.push_back(start + sweep);
  auto vertexAt = [&](Vec2 unit) {
    Vec2 t = unit * 0.5f + 0.5f;  // 0..1 across the rectangle
    Vec2 uv(mathf::LerpUnclamped(paint.uv.x, paint.uv.z, t.x), mathf::LerpUnclamped(paint.uv.y, paint.uv.w, t.y));
    return UiVertex{{r.x + t.x * r.width, r.y + t.y * r.height}, uv, paint.color};
  };
  std::vector<UiVertex> v{vertexAt(Vec2(0))};
  std::vector<uint32_t> idx;
  for (float a : angles) v.push_back(vertexAt(SquarePoint(a)));
  // Vertex 0 is the centre, and each neighbouring pair on the border makes a triangle with it. A
  // full circle has six border points and so five triangles.
  for (uint32_t k = 1; k + 1 < v.size(); ++k) idx.insert(idx.end(), {0u, k, k + 1});
  Append(v, idx, paint.texture, paint.grey);
}

// ---- Text ----

Vec2 UiBatch::MeasureText(std::string_view text, const Font& font, int pixelSize) const {
  return font.Measure(text, pixelSize);
}

void UiBatch::DrawText(std::string_view text, const Font& font, int pixelSize, const Color& color, const PixelRect& box,
                       TextAlignment horizontal, VerticalAlignment vertical, int outline) {
  if (text.empty() || color.a <= 0) return;
  // The colour is not part of the request: it tints the finished image when that is drawn.
  const TextImage& image = text_.Get(font, text, pixelSize, horizontal, outline);
  if (!image.texture) return;
  Vec2 size = image.size;
  float x = horizontal == TextAlignment::Left ? box.x
          : horizontal == TextAlignment::Right ? box.xMax() - size.x
                                               : box.x + (box.width - size.x) * 0.5f;
  float y = vertical == VerticalAlignment::Bottom ? box.y
          : vertical == VerticalAlignment::Top ? box.yMax() - size.y
                                               : box.y + (box.height - size.y) * 0.5f;
  // Whole pixels keep glyphs sharp when nothing scales them.
  if (!hasTransform_) {
    x = std::round(x);
    y = std::round(y);
  }
  DrawImage({x, y, size.x, size.y}, UiPaint{image.texture, {0, 0, 1, 1}, color, false});
}

// ---- GPU ----

void UiBatch::Flush() {
  if (commands_.empty()) return;
  // The program stands for all GL objects here: if it belongs to another context they all do, and
  // the whole set is built again.
  if (!gpu_ || !gpu_->program.IsFromCurrentContext()) {
    gpu_ = std::make_unique<Gpu>();
    gpu_->program = gl::BuildProgram("ui", kVertex, kFragment);
    gpu_->screen = glGetUniformLocation(gpu_->program.get(), "u_screen");
    gpu_->texture = glGetUniformLocation(gpu_->program.get(), "u_texture");
    // The first number of each entry is the attribute location and has to agree with the layout
    // lines in kVertex.
    gpu_->arrays = gl::MakeIndexedVertices(sizeof(GpuVertex), {{0, 2, offsetof(GpuVertex, position)},
                                                               {1, 2, offsetof(GpuVertex, uv)},
                                                               {2, 4, offsetof(GpuVertex, color)},
                                                               {3, 1, offsetof(GpuVertex, grey)}});
    gpu_->white = gl::MakeTexture();
    const uint8_t white[4] = {255, 255, 255, 255};
    gl::UploadRgba(gpu_->white.get(), 1, 1, white, false, false);
  }
  if (!gpu_->program) {
    commands_.clear();
    return;
  }
  glUseProgram(gpu_->program.get());
  glUniform2f(gpu_->screen, static_cast<float>(width_), static_cast<float>(height_));
  glUniform1i(gpu_->texture, 0);
  glActiveTexture(GL_TEXTURE0);
  // Bound before the uploads because the index buffer binding belongs to the vertex array. The
  // GL_ARRAY_BUFFER binding does not, so that one is made separately.
  glBindVertexArray(gpu_->arrays.vao.get());
  glBindBuffer(GL_ARRAY_BUFFER, gpu_->arrays.vertices.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(GpuVertex)), vertices_.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
               GL_STREAM_DRAW);
  glDisable(GL_DEPTH_TEST);
  // Triangles arrive with either winding, for instance from clockwise and counterclockwise fans,
  // so culling would drop some of them.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage adds up correctly in the target: drawing 0.5 onto
  // an alpha of 0 leaves 0.5, where GL_SRC_ALPHA would leave 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  const Texture* bound = nullptr;
  for (size_t k = 0; k < commands_.size(); ++k) {
    const Command& c = commands_[k];
    // The first command needs its own test, since bound starts as null and null is also a valid
    // texture meaning plain white.
    if (waits_ && (k == 0 || c.texture != bound)) waits_->Changed();  // a picture is a state of its own
    bound = c.texture;
    glScissor(static_cast<GLint>(std::floor(c.clip.x)), static_cast<GLint>(std::floor(c.clip.y)),
              static_cast<GLsizei>(std::ceil(c.clip.width)), static_cast<GLsizei>(std::ceil(c.clip.height)));
    // GlName may decode and upload the picture at this point, on texture unit 0, which was made
    // active above.
    glBindTexture(GL_TEXTURE_2D, c.texture ? c.texture->GlName() : gpu_->white.get());
    // GL takes the start as a byte offset into the bound index buffer: index 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * sizeof(uint32_t)));
    ++drawCalls_;
  }
  // Left on, the scissor would also cut later drawing and clears.
  glDisable(GL_SCISSOR_TEST);
  // The clips and the transform are kept, so drawing can go on after a flush in the middle of a
  // frame.
  vertices_.clear();
  indices_.clear();
  commands_.clear();
}

}  // namespace sr
