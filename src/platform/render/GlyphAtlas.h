// Glyphs of every font, size and outline in shared atlas pages, and text laid out from them.
//
// Labels that change every frame (hit points under fire) then cost a layout, not a rendering
// and an upload, and every label of the scene draws from the same picture in one batch. Pages
// are 1024×512 and are added when one fills; glyphs are never evicted (a game shows a few hundred
// distinct ones). Process-wide, main thread only.
#pragma once

#include "platform/Font.h"

#include <memory>
#include <string_view>
#include <vector>

namespace sr {

struct LaidGlyph {
  Vec2 position{0};  // top-left corner, pixels from the block's top-left (y down)
  Vec2 size{0};      // pixels
  Vec4 uv{0};        // u0, v0, u1, v1 in the page (v up)
  const Texture* page = nullptr;
};

struct TextLayout {
  std::vector<LaidGlyph> glyphs;
  Vec2 size{0};  // of the block, pixels (outline included)
};

class GlyphAtlas {
 public:
  static GlyphAtlas& Shared();
  // Lays out `text` ('\n' breaks lines), rendering glyphs not seen before into the pages.
  TextLayout Layout(const Font& font, std::string_view text, int pixelSize, TextAlignment alignment, int outline);
  size_t pageCount() const;

 private:
  GlyphAtlas();
  ~GlyphAtlas();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sr
