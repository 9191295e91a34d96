/*
 * Lays out a string for a rectangle and draws it through the UI batch. Setters store a value and
 * mark the transform, so the canvas is brought up to date again. LayOut turns the fields, the
 * rectangle and a scale into broken lines, a pixel size and a measured extent, and remembers its
 * last answer. Both preferredSize and Draw go through it, the first at scale 1, the second at the
 * canvas scale.
 */
#include "platform/Text.h"

#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/UiBatch.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace sr {
namespace {

// `text` with line breaks added between words so that no line is wider than `width` pixels
// (a single word wider than that keeps its own line).
std::string WrapLines(const Font& font, const std::string& text, int pixelSize, float width) {
  std::string out;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string line;
    size_t w = 0;
    // Since w is at most one past the last space, the loop ends through the break. A trailing
    // space yields one last empty word, and an empty paragraph still gives an empty line.
    while (w <= paragraph.size()) {
      size_t space = paragraph.find(' ', w);
      std::string word = paragraph.substr(w, space == std::string::npos ? std::string::npos : space - w);
      // Repeated spaces inside a line survive as empty words, while spaces at the start of a line
      // are dropped, because an empty line takes the word alone.
      std::string candidate = line.empty() ? word : line + " " + word;
      if (!line.empty() && font.Measure(candidate, pixelSize).x > width) {
        out += line + "\n";
        line = word;
      } else {
        line = candidate;
      }
      if (space == std::string::npos) break;
      w = space + 1;
    }
    out += line;
    if (end == std::string::npos) break;
    out += "\n";
    start = end + 1;
  }
  return out;
}

TextAlignment Horizontal(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft: case TextAnchor::MiddleLeft: case TextAnchor::LowerLeft: return TextAlignment::Left;
    case TextAnchor::UpperRight: case TextAnchor::MiddleRight: case TextAnchor::LowerRight: return TextAlignment::Right;
    default: return TextAlignment::Center;
  }
}

VerticalAlignment Vertical(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft: case TextAnchor::UpperCenter: case TextAnchor::UpperRight: return VerticalAlignment::Top;
    case TextAnchor::LowerLeft: case TextAnchor::LowerCenter: case TextAnchor::LowerRight: return VerticalAlignment::Bottom;
    default: return VerticalAlignment::Middle;
  }
}

}  // namespace

template <class V>
void Text::Change(V& field, V value) {
  // An equal value leaves the canvas unmarked, so setting the same text every frame costs no new
  // layout.
  if (field == value) return;
  field = std::move(value);
  if (gameObject()) transform()->MarkInterfaceChanged();
}

void Text::SetText(std::string text) { Change(text_, std::move(text)); }
void Text::SetFont(Font* f) {
  // Does not go through Change, so the transform is marked even when the font is the same.
  font_ = AssetRef<Font>(f);
  if (gameObject()) transform()->MarkInterfaceChanged();
}
void Text::SetFontSize(int32_t size) { Change(fontSize_, size < 1 ? 1 : size); }
void Text::SetHorizontalOverflow(HorizontalWrapMode m) { Change(horizontalOverflow_, m); }
void Text::SetResizeTextForBestFit(bool v) { Change(bestFit_, v); }
void Text::SetResizeTextMinSize(int32_t v) { Change(minSize_, v); }
void Text::SetResizeTextMaxSize(int32_t v) { Change(maxSize_, v); }

// Can still be null when there is no default font, which is why LayOut and Draw both test it.
Font* Text::font() const { return font_ ? font_.get() : Font::Default(); }

Text::Layout Text::LayOut(float scale) const {
  const Font* f = font();
  Rect r = rectTransform()->rect();
  bool wrap = horizontalOverflow_ == HorizontalWrapMode::Wrap;
  // Holds every input of the layout, so a new field that affects it must be added here or stale
  // lines are returned.
  LayoutKey key{text_, f, scale, r.width, r.height, fontSize_, minSize_, maxSize_, bestFit_, wrap};
  if (key == cachedKey_) return cached_;
  Layout result;
  if (f && !text_.empty() && scale > 0) {
    float width = r.width * scale, height = r.height * scale;
    auto at = [&](int size) {
      Layout l;
      // Size 14 at scale 1.5 gives 21 pixels; tiny scales stop at 1.
      l.pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
      l.lines = wrap ? WrapLines(*f, text_, l.pixelSize, width) : text_;
      l.size = f->Measure(l.lines, l.pixelSize);
      return l;
    };
    if (!bestFit_) {
      result = at(fontSize_);
    } else {
      // The largest size that fits: sizes grow monotonically, so bisect.
      int lo = std::max(1, std::min(minSize_, maxSize_)), hi = std::max(minSize_, maxSize_);
      // Kept even if it does not fit, so text too big at the smallest size overflows. From here
      // on, result is the layout for lo.
      result = at(lo);
      while (lo < hi) {
        // Rounded up so the range always shrinks: with lo 10 and hi 11, mid is 11, whereas 10
        // would repeat forever.
        int mid = (lo + hi + 1) / 2;
        Layout l = at(mid);
        if (l.size.x <= width + 0.5f && l.size.y <= height + 0.5f) {
          lo = mid;
          result = l;
        } else {
          hi = mid - 1;
        }
      }
    }
  }
  cachedKey_ = key;
  cached_ = result;
  return result;
}

// At scale 1 the size is in local units; with wrapping on, it depends on the rectangle's current
// width.
Vec2 Text::preferredSize() const { return LayOut(1.0f).size; }

void Text::Draw(UiBatch& batch, const UiDrawArgs& args) {
  const Font* f = font();
  if (!f || text_.empty() || args.color.a <= 0 || args.canvasScale <= 0) return;
  Layout l = LayOut(args.canvasScale);
  if (l.lines.empty()) return;
  // Draw in pixel-sized units: the glyphs are rendered at the canvas's pixel size, and only a
  // widget's own scale or rotation (a pulse, a spin) goes through the transform.
  float s = args.canvasScale;
  Rect r = rectTransform()->rect();
  // Undoes the canvas scale already in localToScreen: at s = 2 a 100-unit width becomes a
  // 200-pixel box, and a matrix scale of 2 becomes 1.
  Mat4 m = args.localToScreen * glm::scale(Mat4(1), Vec3(1 / s, 1 / s, 1));
  PixelRect box{r.x * s, r.y * s, r.width * s, r.height * s};
  bool plain = std::fabs(m[0][0] - 1) < 1e-3f && std::fabs(m[1][1] - 1) < 1e-3f && std::fabs(m[0][1]) < 1e-4f &&
               std::fabs(m[1][0]) < 1e-4f;
  if (plain) {
    batch.ResetTransform();  // whole pixels: sharp glyphs
    box.x += m[3][0];
    box.y += m[3][1];
  } else {
    batch.SetTransform(m);
  }
  batch.DrawText(l.lines, *f, l.pixelSize, args.color, box, Horizontal(alignment_), Vertical(alignment_));
}

void Text::Reflect(FieldVisitor& v) {
  // Fields are handed over directly, so the setters' clamp and change mark do not run here.
  Graphic::Reflect(v);
  v("text", text_);
  v("font", font_);
  v("fontSize", fontSize_);
  v("alignment", alignment_);
  v("horizontalOverflow", horizontalOverflow_);
  v("resizeTextForBestFit", bestFit_);
  v("resizeTextMinSize", minSize_);
  v("resizeTextMaxSize", maxSize_);
}

}  // namespace sr
