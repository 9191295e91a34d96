#include "platform/render/GlyphAtlas.h"

#include "platform/Debug.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace sr {

namespace {
// Wide pages: a row holds many glyphs, and the game's glyphs (a few sizes of one font) fill
// about 400 rows of one.
constexpr int kPageWidth = 1024, kPageHeight = 512;
constexpr int kPadding = 2;  // empty pixels around each glyph so that filtering never bleeds
}  // namespace

struct GlyphAtlas::Impl {
  struct Glyph {
    bool drawable = false;
    Vec2 offset{0}, size{0};
    float advance = 0;
    Vec4 uv{0};
    const Texture* page = nullptr;
  };
  using Key = std::tuple<uint32_t, int, int, uint32_t>;  // font, size, outline, code point
  std::map<Key, Glyph> glyphs;
  std::vector<Texture*> pages;  // never freed: drawn until the end of the process
  int x = 0, y = 0, rowHeight = 0;

  bool Place(const PixelBuffer& pixels, Glyph* g) {
    int w = pixels.width + kPadding, h = pixels.height + kPadding;
    if (w > kPageWidth || h > kPageHeight) return false;
    if (pages.empty() || x + w > kPageWidth) {
      x = 0;
      y += rowHeight;
      rowHeight = 0;
    }
    if (pages.empty() || y + h > kPageHeight) {
      auto page = Texture::FromPixels(PixelBuffer(kPageWidth, kPageHeight), "GlyphAtlas");
      page->SetRepeat(false);
      pages.push_back(page.release());
      x = y = rowHeight = 0;
    }
    Texture* page = pages.back();
    PixelBuffer& dst = page->EditPixels();
    for (int row = 0; row < pixels.height; ++row)
      std::memcpy(&dst.rgba[(static_cast<size_t>(y + row) * kPageWidth + x) * 4], &pixels.rgba[static_cast<size_t>(row) * pixels.width * 4],
                  static_cast<size_t>(pixels.width) * 4);
    // Rows are stored top-down while v grows upwards.
    float u0 = static_cast<float>(x) / kPageWidth, u1 = static_cast<float>(x + pixels.width) / kPageWidth;
    float v1 = 1.0f - static_cast<float>(y) / kPageHeight, v0 = 1.0f - static_cast<float>(y + pixels.height) / kPageHeight;
    g->uv = {u0, v0, u1, v1};
    g->page = page;
    x += w;
    rowHeight = std::max(rowHeight, h);
    return true;
  }

  const Glyph& Get(const Font& font, uint32_t cp, int size, int outline) {
    Key key{font.handle().index, size, outline, cp};
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second;
    Glyph g;
    GlyphPicture picture;
    if (font.RenderGlyph(cp, size, outline, &picture)) {
      g.advance = picture.advance;
      g.offset = picture.offset;
      g.size = {static_cast<float>(picture.pixels.width), static_cast<float>(picture.pixels.height)};
      g.drawable = !picture.pixels.empty() && Place(picture.pixels, &g);
    }
    return glyphs.emplace(key, g).first->second;
  }
};

GlyphAtlas::GlyphAtlas() : impl_(std::make_unique<Impl>()) {}
GlyphAtlas::~GlyphAtlas() = default;

GlyphAtlas& GlyphAtlas::Shared() {
  static GlyphAtlas* atlas = new GlyphAtlas();  // lives as long as the pages it hands out
  return *atlas;
}

size_t GlyphAtlas::pageCount() const { return impl_->pages.size(); }

TextLayout GlyphAtlas::Layout(const Font& font, std::string_view text, int pixelSize, TextAlignment alignment,
                              int outline) {
  TextLayout layout;
  if (text.empty()) return layout;
  pixelSize = std::clamp(pixelSize, 1, 512);
  outline = std::clamp(outline, 0, 64);
  float lineSkip = static_cast<float>(font.LineHeight(pixelSize));
  // Lines first (to align them), then glyphs placed at their pens.
  struct Line {
    size_t first, count;
    float width;
  };
  std::vector<Line> lines{{0, 0, 0}};
  std::vector<std::pair<const Impl::Glyph*, float>> placed;  // glyph, pen x
  float pen = 0;
  uint32_t previous = 0;
  for (uint32_t cp : DecodeUtf8(text)) {
    if (cp == '\n') {
      lines.back().width = pen;
      lines.push_back({placed.size(), 0, 0});
      pen = 0;
      previous = 0;
      continue;
    }
    if (previous) pen += font.Kerning(previous, cp, pixelSize);
    const Impl::Glyph& g = impl_->Get(font, cp, pixelSize, outline);
    placed.emplace_back(&g, pen);
    ++lines.back().count;
    pen += g.advance;
    previous = cp;
  }
  lines.back().width = pen;
  float widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);
  layout.size = {widest + 2.0f * static_cast<float>(outline),
                 lineSkip * static_cast<float>(lines.size() - 1) + static_cast<float>(font.LineHeight(pixelSize)) +
                     2.0f * static_cast<float>(outline)};
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float shift = alignment == TextAlignment::Left    ? 0.0f
                  : alignment == TextAlignment::Right ? widest - l.width
                                                      : std::floor((widest - l.width) * 0.5f);
    for (size_t k = l.first; k < l.first + l.count; ++k) {
      const auto& [g, x] = placed[k];
      if (!g->drawable) continue;
      LaidGlyph lg;
      lg.position = {static_cast<float>(outline) + shift + x + g->offset.x,
                     static_cast<float>(outline) + lineSkip * static_cast<float>(li) + g->offset.y};
      lg.size = g->size;
      lg.uv = g->uv;
      lg.page = g->page;
      layout.glyphs.push_back(lg);
    }
  }
  return layout;
}

}  // namespace sr
