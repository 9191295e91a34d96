/*
 * Loads pictures, hands them to GL on demand and cuts sprites out of them. Loading a whole PNG
 * reads only its size; the pixels are decoded at the first call that needs them, and a copy
 * decoded for an upload is dropped again afterwards. Stale marks and a check against the current
 * GL context decide when GlName uploads anew, so callers ask for the name at each use instead of
 * keeping it. A sprite holds a plain pointer to its texture plus a rectangle, with optional
 * settings from a JSON file beside the picture.
 */
#include "platform/Texture.h"

#include "platform/Debug.h"
#include "platform/FileUtil.h"
#include "platform/JsonText.h"
#include "platform/render/Gl.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace sr {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(mathf::Clamp01(v) * 255.0f)); }

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
}  // namespace

// Reading outside the picture gives the clear colour, so callers may sample past an edge without a
// check of their own.
Color PixelBuffer::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
  // Four bytes a pixel, row by row: in a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 =
  // 36. The cast makes the whole product size_t, so large pictures do not overflow int.
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void PixelBuffer::Set(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

namespace {
uint32_t Be32(const unsigned char* p) {
  // Most significant byte first, as PNG stores its numbers: 0, 0, 1, 0 gives 256. The casts come
  // before the shifts because a byte of 128 or more shifted by 24 would not fit in an int.
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) | (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
}  // namespace

// Checks both ends of the file without decoding what lies between, so true means the size is
// known, not that the pixels can be read. width and height are written only on success.
bool ReadPngSize(const std::string& file, int* width, int* height) {
  // Signature, then the IHDR chunk (length 13) with the size; a whole file ends with the IEND chunk.
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static constexpr unsigned char kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!f) return false;
  // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
  // type, then 4 each for width and height.
  unsigned char head[24], tail[12];
  if (std::fread(head, 1, sizeof head, f.get()) != sizeof head || std::memcmp(head, kSignature, 8) != 0 ||
      Be32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0)
    return false;
  // The end must match byte for byte, so a file cut short, or one with extra bytes after its last
  // chunk, is refused here and LoadAsset gives it to the decoder instead.
  if (std::fseek(f.get(), -static_cast<long>(sizeof tail), SEEK_END) != 0 ||
      std::fread(tail, 1, sizeof tail, f.get()) != sizeof tail || std::memcmp(tail, kEnd, sizeof tail) != 0)
    return false;
  uint32_t w = Be32(head + 16), h = Be32(head + 20);
  constexpr uint32_t kMaxSide = 1u << 15;
  // The upper limit also makes the casts to int below lossless.
  if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// Decodes any format SDL_image can read into tightly packed RGBA. out is assigned only at the very
// end, so a failure leaves it as it was and fills error.
bool LoadImageFile(const std::string& file, PixelBuffer* out, std::string* error) {
  SurfacePtr loaded(IMG_Load(file.c_str()));
  if (!loaded) {
    *error = IMG_GetError();
    return false;
  }
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
  if (!rgba) {
    *error = SDL_GetError();
    return false;
  }
  loaded.reset();  // two copies of the picture at a time, not three
  PixelBuffer pixels(rgba->w, rgba->h);
  const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  // Copied row by row because SDL may pad its rows: pitch is the distance between rows in the
  // surface, rowBytes the distance in the packed buffer.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&pixels.rgba[rowBytes * y], static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * y,
                rowBytes);
  *out = std::move(pixels);
  return true;
}

bool SavePng(const PixelBuffer& pixels, const std::string& file, std::string* error) {
  if (pixels.empty()) {
    *error = "empty picture";
    return false;
  }
  // The surface borrows the pixels instead of copying them, so the buffer has to outlive it. SDL
  // asks for a non-const pointer, hence the cast; saving only reads through it.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.rgba.data()), pixels.width,
                                                        pixels.height, 32, pixels.width * 4,
                                                        SDL_PIXELFORMAT_ABGR8888));
  if (!surface) {
    *error = SDL_GetError();
    return false;
  }
  if (IMG_SavePNG(surface.get(), file.c_str()) != 0) {
    *error = IMG_GetError();
    return false;
  }
  return true;
}

// ---- Texture ----

struct Texture::Gpu {
  gl::Texture texture;
};

// The constructor and destructor keep the list of live textures that MemoryInUse walks.
Texture::Texture() { LiveObjects<Texture>::Add(this); }
Texture::~Texture() { LiveObjects<Texture>::Remove(this); }

std::map<std::string, MemoryUse> Texture::MemoryInUse() {
  std::map<std::string, MemoryUse> out;
  LiveObjects<Texture>::ForEach([&](const Texture& t) {
    // Textures without a label are summed under their own name; labelled ones, which LoadAsset
    // sets up from a PNG header, share one entry.
    MemoryUse& use = out[t.label_.empty() ? t.name_ : "pictures"];
    ++use.count;
    // Capacity, not size: this is the memory the buffer really holds. It is zero for a picture
    // whose pixels have not been decoded or were given up after an upload.
    use.cpuBytes += t.pixels_.rgba.capacity();
    if (t.gpu_ && t.gpu_->texture.IsFromCurrentContext()) use.glBytes += t.glBytes_;
  });
  return out;
}

// Returns null only when the fallback decoder fails. A PNG that passes the header check can still
// turn out unreadable later, in Decode.
std::unique_ptr<Texture> Texture::LoadAsset(const AssetSource& source) {
  std::string file = source.file.string();
  int width = 0, height = 0;
  if (ReadPngSize(file, &width, &height)) {
    auto texture = std::make_unique<Texture>();
    texture->width_ = width;
    texture->height_ = height;
    texture->file_ = std::move(file);
    texture->label_ = source.label;
    texture->name_ = source.path;
    return texture;
  }
  // Not a whole PNG file: the decoder decides at once (and names what is wrong).
  PixelBuffer pixels;
  std::string error;
  if (!LoadImageFile(file, &pixels, &error)) {
    Debug::LogError("[Render] " + source.label + ": cannot read the picture: " + error);
    return nullptr;
  }
  return FromPixels(std::move(pixels), source.path);
}

std::unique_ptr<Texture> Texture::FromPixels(PixelBuffer pixels, std::string name) {
  auto texture = std::make_unique<Texture>();
  texture->SetPixels(std::move(pixels));
  texture->name_ = std::move(name);
  return texture;
}

// Const because it only fills in what the texture already stands for. The size from the header has
// been handed out by now, so pixels of another size count as a failure.
void Texture::Decode() const {
  std::string error;
  if (LoadImageFile(file_, &pixels_, &error) && pixels_.width == width_ && pixels_.height == height_) {
    decoded_ = true;
    return;
  }
  if (error.empty()) error = "its pixels do not match the size in its header";
  Debug::LogError("[Render] " + label_ + ": cannot read the picture: " + error);
  // Stops pixels() from trying, and logging, again at each call. The width and height stay, which
  // is how GlName tells a failed picture from an empty one.
  broken_ = true;
  pixels_ = {};
}

// The reference is to the texture's own buffer, which GlName empties after uploading pixels
// decoded from a file. Call again after an upload rather than holding on to it.
const PixelBuffer& Texture::pixels() const {
  if (!file_.empty() && !decoded_ && !broken_) Decode();
  return pixels_;
}

PixelBuffer& Texture::EditPixels() {
  pixels();
  file_.clear();  // the edited pixels are the only copy now
  gpuStale_ = true;
  return pixels_;
}

void Texture::SetPixels(PixelBuffer pixels) {
  file_.clear();
  pixels_ = std::move(pixels);
  width_ = pixels_.width;
  height_ = pixels_.height;
  gpuStale_ = true;
}

void Texture::SetRepeat(bool repeat) {
  // The wrap mode is handed over with the upload, so changing it takes a new upload; setting the
  // same value again costs nothing.
  if (repeat_ != repeat) gpuStale_ = true;
  repeat_ = repeat;
}

bool Texture::InGl() const { return gpu_ && gpu_->texture.IsFromCurrentContext() && !gpuStale_; }

// Must run with a GL context current. A name made in an earlier context means nothing in this one,
// so a new texture is made and marked stale to get its pixels uploaded again.
unsigned Texture::GlName() const {
  if (!gpu_) gpu_ = std::make_unique<Gpu>();
  if (!gpu_->texture.IsFromCurrentContext()) {
    gpu_->texture = gl::MakeTexture();
    gpuStale_ = true;
  }
  if (gpuStale_) {
    // Has to come before the test of decoded_, since this call may decode the file and set that
    // flag.
    const PixelBuffer& p = pixels();
    static constexpr uint8_t kWhite[4] = {255, 255, 255, 255};
    if (decoded_) {
      // Pixels decoded from the file are only kept for this upload (the file has them again).
      PixelBuffer taken = std::exchange(pixels_, {});
      decoded_ = false;
      glBytes_ = gl::UploadRgba(gpu_->texture.get(), taken.width, taken.height, std::move(taken.rgba), true, repeat_);
    } else if (!p.empty()) {
      glBytes_ = gl::UploadRgba(gpu_->texture.get(), p.width, p.height, p.rgba.data(), true, repeat_);
    } else if (width_ > 0) {
      glBytes_ = gl::UploadRgba(gpu_->texture.get(), 1, 1, kWhite, false, repeat_);  // a picture that failed
    }
    gpuStale_ = false;
  }
  return gpu_->texture.get();
}

// ---- Sprite ----

namespace {
// A missing key counts as success and leaves out untouched, so the caller's defaults stand. On
// failure part of out may already be overwritten, and the caller has to discard it.
bool ReadVec(const nlohmann::json& j, const char* key, float* out, size_t n, std::string* error) {
  if (!j.contains(key)) return true;
  const auto& v = j[key];
  if (n == 1) {
    if (!v.is_number()) {
      *error = std::string(key) + ": expected a number";
      return false;
    }
    out[0] = v.get<float>();
    return true;
  }
  if (!v.is_array() || v.size() != n) {
    *error = std::string(key) + ": expected " + std::to_string(n) + " numbers";
    return false;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) {
      *error = std::string(key) + ": expected " + std::to_string(n) + " numbers";
      return false;
    }
    out[i] = v[i].get<float>();
  }
  return true;
}
}  // namespace

std::unique_ptr<Sprite> Sprite::LoadAsset(const AssetSource& source) {
  Texture* texture = Resources::Load<Texture>(source.path);
  if (!texture) return nullptr;  // the texture load logged why
  auto sprite = Create(texture);
  texture->SetRepeat(false);
  std::filesystem::path meta = source.file;
  meta.replace_extension(".sprite.json");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(meta, ec)) return sprite;
  std::string label = source.path + ".sprite.json";
  auto text = ReadFileText(meta);
  nlohmann::json j;
  try {
    // If the file could not be read, j stays null and the object check below reports it.
    if (text) j = ReadJson(*text);
  } catch (const JsonTextError& e) {
    Debug::LogError("[Render] " + JsonErrorLine(label, e));
    return nullptr;
  }
  if (!j.is_object()) {
    Debug::LogError("[Render] " + label + ": not a JSON object");
    return nullptr;
  }
  std::string error;
  float rect[4] = {sprite->rect_.x, sprite->rect_.y, sprite->rect_.z, sprite->rect_.w};
  float border[4] = {0, 0, 0, 0}, pivot[2] = {0.5f, 0.5f}, ppu = 100.0f;
  if (!ReadVec(j, "rect", rect, 4, &error) || !ReadVec(j, "border", border, 4, &error) ||
      !ReadVec(j, "pivot", pivot, 2, &error) || !ReadVec(j, "pixelsPerUnit", &ppu, 1, &error)) {
    Debug::LogError("[Render] " + label + ": " + error);
    return nullptr;
  }
  // The rectangle must lie inside the picture: at width 64, x 48 with width 16 just fits and width
  // 17 does not. The size comes from the texture's stored fields, so this check decodes nothing.
  if (ppu <= 0 || rect[2] <= 0 || rect[3] <= 0 || rect[0] < 0 || rect[1] < 0 ||
      rect[0] + rect[2] > static_cast<float>(texture->width()) || rect[1] + rect[3] > static_cast<float>(texture->height())) {
    Debug::LogError("[Render] " + label + ": rect or pixelsPerUnit out of range for a " + std::to_string(texture->width()) +
                    "x" + std::to_string(texture->height()) + " picture");
    return nullptr;
  }
  sprite->rect_ = {rect[0], rect[1], rect[2], rect[3]};
  sprite->border_ = {border[0], border[1], border[2], border[3]};
  sprite->pivot_ = {pivot[0], pivot[1]};
  sprite->pixelsPerUnit_ = ppu;
  return sprite;
}

std::unique_ptr<Sprite> Sprite::Create(Texture* texture, Vec4 rect, Vec2 pivot, float pixelsPerUnit) {
  auto sprite = std::make_unique<Sprite>();
  sprite->texture_ = texture;
  // A rectangle without area stands for the whole picture.
  if (rect.z <= 0 || rect.w <= 0) rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  sprite->rect_ = rect;
  sprite->pivot_ = pivot;
  sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return sprite;
}

// Returns two corners, not a corner and a size: {32, 16, 64, 32} in a 128x64 picture gives {0.25,
// 0.25, 0.75, 0.75}. The lower bound of 1 avoids dividing by zero for an empty texture.
Vec4 Sprite::uvRect() const {
  float w = static_cast<float>(std::max(1, texture_->width())), h = static_cast<float>(std::max(1, texture_->height()));
  return {rect_.x / w, rect_.y / h, (rect_.x + rect_.z) / w, (rect_.y + rect_.w) / h};
}

}  // namespace sr
