// Pictures: RGBA pixel data (Texture) and rectangles of it (Sprite), loaded from PNG files.
//
// Pixel data stays in memory, so textures work in headless runs without any GL context; the GL
// texture is made on the first draw in a context (and made again for a new context). A picture
// file is only checked when it loads (its size read from the header); its pixels are decoded the
// first time they are needed, so a run that draws nothing never decodes any, and let go once
// they are in GL (the file has them, should they be needed again).
// A sprite shares the Texture asset of its file and switches it to clamped edges. Sprite files
// may have a sidecar "<name>.sprite.json" with {"border": [l, b, r, t],
// "pivot": [x, y], "pixelsPerUnit": 100, "rect": [x, y, w, h]} (pixels, y up from the bottom).
#pragma once

#include "platform/Assets.h"
#include "platform/Math.h"
#include "platform/MemoryUse.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sr {

// RGBA8 pixels, rows from the top of the picture down.
struct PixelBuffer {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;

  PixelBuffer() = default;
  PixelBuffer(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  bool empty() const { return width <= 0 || height <= 0; }
  // The pixel at column x, row y counted from the TOP (0..255 per channel mapped to 0..1).
  Color At(int x, int y) const;
  void Set(int x, int y, const Color& c);
};

// Reads a PNG (or any format SDL_image knows) into RGBA8. False with `error` set on failure.
bool LoadImageFile(const std::string& file, PixelBuffer* out, std::string* error);
// The size of a PNG file from its header, without decoding; false unless the file starts as a PNG
// does and ends with its closing chunk (a truncated file fails here).
bool ReadPngSize(const std::string& file, int* width, int* height);
// Writes RGBA8 pixels as a PNG through SDL_image. False with `error` set on failure.
bool SavePng(const PixelBuffer& pixels, const std::string& file, std::string* error);

class Texture final : public Asset {
 public:
  static constexpr const char* kExtensions[] = {".png"};
  static constexpr bool kDecorative = true;  // a missing picture is a warning; the game plays on
  static std::unique_ptr<Texture> LoadAsset(const AssetSource& source);
  // A runtime texture over the given pixels (generated pictures, text).
  static std::unique_ptr<Texture> FromPixels(PixelBuffer pixels, std::string name = "Texture");
  Texture();
  ~Texture() override;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // The live textures of the process by kind: "pictures" for those read from files, else the
  // name a runtime texture was made with ("Text", "GlyphAtlas", ...).
  static std::map<std::string, MemoryUse> MemoryInUse();

  int width() const { return width_; }
  int height() const { return height_; }
  // Decodes the picture file first if that has not happened yet (empty when the file turns out
  // to be unreadable: logged once, and the texture draws as plain white).
  const PixelBuffer& pixels() const;
  // Replaces the pixels; the GL copy is refreshed on the next draw.
  void SetPixels(PixelBuffer pixels);
  // The pixels for changing in place; the GL copy is refreshed on the next draw.
  PixelBuffer& EditPixels();
  const std::string& name() const { return name_; }
  // Wrap mode: repeat (scrolling textures) or clamp (sprites, text). Default: repeat.
  bool repeat() const { return repeat_; }
  void SetRepeat(bool repeat);

  // The GL texture name in the current context, uploading first if needed (render thread only).
  unsigned GlName() const;
  // In GL of the current context and up to date: GlName() would upload nothing.
  bool InGl() const;

 private:
  struct Gpu;
  void Decode() const;
  mutable PixelBuffer pixels_;
  int width_ = 0, height_ = 0;
  std::string file_;                 // the picture file the pixels come from ("" = made at run time)
  std::string label_;                // the file for error lines
  mutable bool decoded_ = false;     // pixels_ holds the file's pixels
  mutable bool broken_ = false;      // the file could not be decoded (told once)
  std::string name_;
  bool repeat_ = true;
  mutable std::unique_ptr<Gpu> gpu_;
  mutable bool gpuStale_ = true;
  mutable size_t glBytes_ = 0;       // of the last upload, every mipmap level
};

class Sprite final : public Asset {
 public:
  static constexpr const char* kExtensions[] = {".png"};
  static constexpr bool kDecorative = true;  // a missing picture is a warning; the game plays on
  static std::unique_ptr<Sprite> LoadAsset(const AssetSource& source);
  // A sprite over a whole texture or a rectangle of it (pixels, y up). The texture must outlive it.
  static std::unique_ptr<Sprite> Create(Texture* texture, Vec4 rect = Vec4(0), Vec2 pivot = Vec2(0.5f),
                                        float pixelsPerUnit = 100.0f);

  Texture* texture() const { return texture_; }
  Vec4 rect() const { return rect_; }               // x, y, width, height in texture pixels
  Vec4 border() const { return border_; }           // left, bottom, right, top in pixels (9-slicing)
  Vec2 pivot() const { return pivot_; }             // 0..1 of the rect
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  Vec4 uvRect() const;                              // u0, v0, u1, v1 (v up)
  Vec2 size() const { return {rect_.z, rect_.w}; }  // pixels
  Vec2 worldSize() const { return size() / pixelsPerUnit_; }

 private:
  Texture* texture_ = nullptr;  // the texture asset of the same file, or the creator's
  Vec4 rect_{0}, border_{0};
  Vec2 pivot_{0.5f};
  float pixelsPerUnit_ = 100.0f;
};

}  // namespace sr
