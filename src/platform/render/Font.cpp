#include "platform/Font.h"

#include "platform/Debug.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace sr {

namespace {
// SDL_ttf is initialised while any font is open.
int g_ttfUsers = 0;

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}
}  // namespace

struct Font::Face {
  TTF_Font* font = nullptr;
  mutable int currentSize = 0;
  ~Face() {
    if (font) TTF_CloseFont(font);
    if (--g_ttfUsers == 0) TTF_Quit();
  }
  TTF_Font* At(int pixelSize) const {
    pixelSize = std::clamp(pixelSize, 1, 1024);
    if (currentSize != pixelSize) {
      TTF_SetFontSize(font, pixelSize);
      currentSize = pixelSize;
    }
    return font;
  }
};

Font::~Font() = default;

std::unique_ptr<Font> Font::LoadAsset(const AssetSource& source) {
  if (g_ttfUsers == 0 && TTF_Init() != 0) {
    Debug::LogError("[Render] " + source.label + ": cannot start SDL_ttf: " + TTF_GetError());
    return nullptr;
  }
  ++g_ttfUsers;
  auto face = std::make_unique<Face>();
  face->font = TTF_OpenFont(source.file.string().c_str(), 32);
  if (!face->font) {
    Debug::LogError("[Render] " + source.label + ": not a usable font: " + TTF_GetError());
    return nullptr;  // the face's destructor balances the SDL_ttf start
  }
  face->currentSize = 32;
  auto font = std::make_unique<Font>();
  font->face_ = std::move(face);
  return font;
}

Font* Font::Default() { return Resources::Load<Font>(kDefaultPath); }

int Font::LineHeight(int pixelSize) const { return TTF_FontLineSkip(face_->At(pixelSize)); }

Vec2 Font::Measure(std::string_view text, int pixelSize) const {
  TTF_Font* f = face_->At(pixelSize);
  auto lines = SplitLines(text);
  int widest = 0;
  for (std::string_view line : lines) {
    int w = 0, h = 0;
    std::string s(line);
    if (!s.empty() && TTF_SizeUTF8(f, s.c_str(), &w, &h) == 0) widest = std::max(widest, w);
  }
  if (text.empty()) return {0, 0};
  int lineSkip = TTF_FontLineSkip(f);
  int height = TTF_FontHeight(f) + lineSkip * static_cast<int>(lines.size() - 1);
  return {static_cast<float>(widest), static_cast<float>(height)};
}

namespace {
// "Over" with straight alpha, one pixel.
inline void BlendOver(const uint8_t* s, uint8_t* d) {
  float sa = s[3] / 255.0f, da = d[3] / 255.0f;
  float a = sa + da * (1 - sa);
  for (int k = 0; k < 3; ++k) {
    float c = a > 0 ? (s[k] * sa + d[k] * da * (1 - sa)) / a : 0;
    d[k] = static_cast<uint8_t>(std::clamp(c, 0.0f, 255.0f));
  }
  d[3] = static_cast<uint8_t>(std::clamp(a * 255.0f, 0.0f, 255.0f));
}

// Where one side of the blend is clear, BlendOver reduces to (value * alpha) / alpha over a
// clear pixel, and the alpha to alpha * 255, both rounded as floats round: not always the value
// itself (254 for 255 at alpha 1), so the results are worked out once for every value and alpha
// with the very same float operations and looked up.
struct ClearSideTable {
  uint8_t channel[256][256];  // [alpha][value]
  uint8_t alpha[256];
  ClearSideTable() {
    for (int a = 0; a < 256; ++a) {
      float fa = a / 255.0f;
      for (int v = 0; v < 256; ++v) {
        float c = fa > 0 ? (v * fa) / fa : 0;
        channel[a][v] = static_cast<uint8_t>(std::clamp(c, 0.0f, 255.0f));
      }
      alpha[a] = static_cast<uint8_t>(std::clamp(fa * 255.0f, 0.0f, 255.0f));
    }
  }
};

const ClearSideTable& ClearSide() {
  static const ClearSideTable table;
  return table;
}

// A glyph's picture is mostly clear or wholly opaque pixels, each of which gives the same bytes
// as BlendOver without its arithmetic: clear over clear stays clear, opaque replaces, and with
// one side clear the other side's value goes through the table.
[[gnu::always_inline]] inline void CompositePixel(const uint8_t* s, uint8_t* d, const ClearSideTable& clear) {
  if (s[3] == 255) {
    d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
  } else if (s[3] == 0 || d[3] == 0) {
    const uint8_t* kept = s[3] == 0 ? d : s;
    uint8_t a = kept[3];
    const uint8_t* row = clear.channel[a];
    d[0] = row[kept[0]], d[1] = row[kept[1]], d[2] = row[kept[2]], d[3] = clear.alpha[a];
  } else {
    BlendOver(s, d);
  }
}

// Copies a rendered line (any SDL format) into `out` at (x, y), blending over what is there.
// SDL_ttf renders blended text as ARGB8888, read as it stands; other formats are converted first.
void Composite(SDL_Surface* rendered, PixelBuffer& out, int x, int y) {
  bool direct = rendered->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(rendered);
  SDL_Surface* surface = direct ? rendered : SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!surface) return;
  const ClearSideTable& clear = ClearSide();
  int firstCol = std::max(0, -x), endCol = std::min(surface->w, out.width - x);
  for (int row = 0; row < surface->h; ++row) {
    int oy = y + row;
    if (oy < 0 || oy >= out.height) continue;
    const uint8_t* src = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(surface->pitch) * row;
    uint8_t* line = out.rgba.data() + static_cast<size_t>(oy) * out.width * 4;
    for (int col = firstCol; col < endCol; ++col) {
      uint8_t* d = line + static_cast<size_t>(x + col) * 4;
      uint32_t sp, dp;
      std::memcpy(&sp, src + col * 4, 4);
      std::memcpy(&dp, d, 4);
      uint8_t px[4];
      if (direct) {
        if ((sp >> 24) == 0 && dp == 0) continue;  // clear over clear
        px[0] = static_cast<uint8_t>(sp >> 16), px[1] = static_cast<uint8_t>(sp >> 8), px[2] = static_cast<uint8_t>(sp);
        px[3] = static_cast<uint8_t>(sp >> 24);
      } else {
        std::memcpy(px, &sp, 4);
        if (px[3] == 0 && dp == 0) continue;
      }
      CompositePixel(px, d, clear);
    }
  }
  if (!direct) SDL_FreeSurface(surface);
}
}  // namespace

PixelBuffer Font::Render(std::string_view text, int pixelSize, TextAlignment alignment, int outline) const {
  if (text.empty()) return {};
  outline = std::clamp(outline, 0, 64);
  TTF_Font* f = face_->At(pixelSize);
  Vec2 size = Measure(text, pixelSize);
  if (size.x <= 0 || size.y <= 0) return {};
  PixelBuffer out(static_cast<int>(size.x) + 2 * outline, static_cast<int>(size.y) + 2 * outline);
  int lineSkip = TTF_FontLineSkip(f);
  int y = 0;
  for (std::string_view line : SplitLines(text)) {
    std::string s(line);
    if (!s.empty()) {
      int w = 0, h = 0;
      TTF_SizeUTF8(f, s.c_str(), &w, &h);
      int x = alignment == TextAlignment::Left    ? 0
              : alignment == TextAlignment::Right ? static_cast<int>(size.x) - w
                                                  : (static_cast<int>(size.x) - w) / 2;
      if (outline > 0) {
        // The rim is the same text rendered with a thick outline, in a dark tone.
        TTF_SetFontOutline(f, outline);
        if (SDL_Surface* rim = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{20, 22, 40, 230})) {
          Composite(rim, out, x, y);
          SDL_FreeSurface(rim);
        }
        TTF_SetFontOutline(f, 0);
      }
      if (SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255})) {
        Composite(glyphs, out, x + outline, y + outline);
        SDL_FreeSurface(glyphs);
      }
    }
    y += lineSkip;
  }
  return out;
}

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xe ? 2 : (c >> 3) == 0x1e ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    uint32_t cp = extra == 0 ? c : (c & (0x3fu >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((cc & 0xc0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3f);
    }
    out.push_back(ok ? cp : 0xfffd);
    i += ok ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

bool Font::RenderGlyph(uint32_t codepoint, int pixelSize, int outline, GlyphPicture* out) const {
  TTF_Font* f = face_->At(pixelSize);
  outline = std::clamp(outline, 0, 64);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(f, codepoint, &minx, &maxx, &miny, &maxy, &advance) != 0) return false;
  out->advance = static_cast<float>(advance);
  SDL_Surface* glyph = TTF_RenderGlyph32_Blended(f, codepoint, SDL_Color{255, 255, 255, 255});
  if (!glyph) {
    out->pixels = {};  // a blank (space): only the advance counts
    return true;
  }
  // A glyph's picture starts at the pen unless the glyph reaches left of it.
  out->offset = {static_cast<float>(std::min(0, minx) - outline), static_cast<float>(-outline)};
  out->pixels = PixelBuffer(glyph->w + 2 * outline, glyph->h + 2 * outline);
  if (outline > 0) {
    TTF_SetFontOutline(f, outline);
    if (SDL_Surface* rim = TTF_RenderGlyph32_Blended(f, codepoint, SDL_Color{20, 22, 40, 230})) {
      Composite(rim, out->pixels, 0, 0);
      SDL_FreeSurface(rim);
    }
    TTF_SetFontOutline(f, 0);
  }
  Composite(glyph, out->pixels, outline, outline);
  SDL_FreeSurface(glyph);
  return true;
}

float Font::Kerning(uint32_t previous, uint32_t next, int pixelSize) const {
  return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(face_->At(pixelSize), previous, next));
}

float Font::Ascent(int pixelSize) const { return static_cast<float>(TTF_FontAscent(face_->At(pixelSize))); }

// ---- TextCache ----

struct TextCache::Impl {
  struct Entry {
    TextImage image;
    std::unique_ptr<Texture> texture;
    int unusedFrames = 0;
  };
  std::unordered_map<std::string, Entry> entries;
  static constexpr int kKeepFrames = 3;
};

TextCache::TextCache() : impl_(std::make_unique<Impl>()) {}
TextCache::~TextCache() = default;

const TextImage& TextCache::Get(const Font& font, std::string_view text, int pixelSize, TextAlignment alignment,
                                int outline) {
  std::string key;
  key.reserve(text.size() + 32);
  key.append(std::to_string(font.handle().index)).append(":").append(std::to_string(pixelSize)).append(":");
  key.append(std::to_string(static_cast<int>(alignment))).append(":").append(std::to_string(outline)).append(":");
  key.append(text);
  auto [it, inserted] = impl_->entries.try_emplace(std::move(key));
  Impl::Entry& e = it->second;
  e.unusedFrames = 0;
  if (inserted) {
    PixelBuffer pixels = font.Render(text, pixelSize, alignment, outline);
    e.image.size = {static_cast<float>(pixels.width), static_cast<float>(pixels.height)};
    if (!pixels.empty()) {
      e.texture = Texture::FromPixels(std::move(pixels), "Text");
      e.texture->SetRepeat(false);
      e.image.texture = e.texture.get();
    }
  }
  return e.image;
}

void TextCache::EndFrame() {
  for (auto it = impl_->entries.begin(); it != impl_->entries.end();) {
    if (++it->second.unusedFrames > Impl::kKeepFrames) it = impl_->entries.erase(it);
    else ++it;
  }
}

size_t TextCache::size() const { return impl_->entries.size(); }

}  // namespace sr
