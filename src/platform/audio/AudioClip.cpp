#include "platform/Audio.h"

#include "platform/Debug.h"
#include "platform/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace sr {
namespace {

struct WavBuffer {
  Uint8* data = nullptr;
  ~WavBuffer() { SDL_FreeWAV(data); }
};

std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads a WAV file into 16-bit samples with its own rate and channel count.
bool ReadWav(const AssetSource& source, std::vector<int16_t>* samples, int* channels, int* frequency) {
  SDL_AudioSpec wavFormat;
  WavBuffer wav;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(source.file.string().c_str(), &wavFormat, &wav.data, &bytes)) {
    Debug::LogError("[Audio] " + source.label + ": not a readable WAV file (" + SDL_GetError() + ")");
    return false;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq, AUDIO_S16SYS, wavFormat.channels, wavFormat.freq) < 0) {
    Debug::LogError("[Audio] " + source.label + ": unsupported sample format (" + SDL_GetError() + ")");
    return false;
  }
  std::vector<Uint8> buffer(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(buffer.data(), wav.data, bytes);
  cvt.buf = buffer.data();
  cvt.len = static_cast<int>(bytes);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    Debug::LogError("[Audio] " + source.label + ": cannot convert the samples (" + SDL_GetError() + ")");
    return false;
  }
  size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : bytes;
  samples->resize(outBytes / sizeof(int16_t));
  std::memcpy(samples->data(), buffer.data(), samples->size() * sizeof(int16_t));
  *channels = wavFormat.channels;
  *frequency = wavFormat.freq;
  return true;
}

uint32_t Le32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t Le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The length of a plain PCM or float WAV file from its chunk headers, without reading the
// samples. False for anything less plain (compressed formats, a data chunk that runs past the
// end of the file): the full reader then decides and names what is wrong.
bool ReadWavLength(const std::filesystem::path& file, int* channels, int* frequency, float* length) {
  std::ifstream in(file, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const auto fileBytes = static_cast<uint64_t>(in.tellg());
  in.seekg(0);
  unsigned char riff[12];
  if (!in.read(reinterpret_cast<char*>(riff), sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
      std::memcmp(riff + 8, "WAVE", 4) != 0)
    return false;
  uint64_t at = sizeof riff;
  unsigned fmtChannels = 0, rate = 0, bits = 0, blockAlign = 0, tag = 0;
  while (at + 8 <= fileBytes) {
    unsigned char header[8];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    uint64_t size = Le32(header + 4), body = at + 8;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      unsigned char fmt[16];
      if (size < sizeof fmt || !in.read(reinterpret_cast<char*>(fmt), sizeof fmt)) return false;
      tag = Le16(fmt);
      fmtChannels = Le16(fmt + 2);
      rate = Le32(fmt + 4);
      blockAlign = Le16(fmt + 12);
      bits = Le16(fmt + 14);
    } else if (std::memcmp(header, "data", 4) == 0) {
      bool pcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
      bool floats = tag == 3 && bits == 32;
      if (!(pcm || floats) || fmtChannels == 0 || fmtChannels > 8 || rate == 0 || blockAlign != fmtChannels * bits / 8 ||
          body + size > fileBytes)
        return false;
      *channels = static_cast<int>(fmtChannels);
      *frequency = static_cast<int>(rate);
      *length = static_cast<float>(static_cast<double>(size / blockAlign) / rate);
      return true;
    }
    at = body + size + (size & 1);  // chunks are padded to even sizes
    in.seekg(static_cast<std::streamoff>(at));
  }
  return false;
}

// Samples are only needed where they are mixed.
bool DeviceOpen() { return World::Current() && AudioSystem::Get().deviceOpen(); }

// The length of an Ogg Vorbis file from its pages, without decoding: the sample rate is in the
// identification header of the first page, the sample count in the granule of the last page.
bool ReadOggLength(const std::string& bytes, int* channels, int* frequency, float* length) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 58 || bytes.compare(0, 4, "OggS") != 0) return false;
  size_t packet = 27 + data[26];
  if (packet + 16 > bytes.size() || data[packet] != 1 || bytes.compare(packet + 1, 6, "vorbis") != 0) return false;
  *channels = data[packet + 11];
  *frequency = static_cast<int>(Le32(data + packet + 12));
  size_t last = bytes.rfind("OggS");
  if (last == std::string::npos || last + 14 > bytes.size() || *frequency <= 0) return false;
  uint64_t granule = Le32(data + last + 6) | (static_cast<uint64_t>(Le32(data + last + 10)) << 32);
  *length = static_cast<float>(static_cast<double>(granule) / *frequency);
  return true;
}

}  // namespace

std::unique_ptr<AudioClip> AudioClip::FromSamples(std::vector<int16_t> samples, int channels, int frequency,
                                                  std::string name) {
  auto clip = std::make_unique<AudioClip>();
  clip->name_ = std::move(name);
  clip->channels_ = std::max(channels, 1);
  clip->frequency_ = std::max(frequency, 1);
  clip->samples_ = std::move(samples);
  clip->length_ = static_cast<float>(clip->samples_.size() / static_cast<size_t>(clip->channels_)) /
                  static_cast<float>(clip->frequency_);
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadAsset(const AssetSource& source) {
  std::string file = source.file.string();
  bool ogg = file.size() > 4 && file.compare(file.size() - 4, 4, ".ogg") == 0;
  if (!ogg) {
    auto clip = std::make_unique<AudioClip>();
    if (!DeviceOpen() && ReadWavLength(source.file, &clip->channels_, &clip->frequency_, &clip->length_)) {
      clip->name_ = BaseName(source.path);
      return clip;
    }
    std::vector<int16_t> samples;
    int channels = 1, frequency = 44100;
    if (!ReadWav(source, &samples, &channels, &frequency)) return nullptr;
    return FromSamples(std::move(samples), channels, frequency, BaseName(source.path));
  }

  std::ifstream in(source.file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto clip = std::make_unique<AudioClip>();
  clip->name_ = BaseName(source.path);
  if (!ReadOggLength(bytes, &clip->channels_, &clip->frequency_, &clip->length_)) {
    Debug::LogError("[Audio] " + source.label + ": not an Ogg Vorbis file");
    return nullptr;
  }
  // With an audio device the mixer decodes it (into the device's format); without one the
  // length is all the bookkeeping needs.
  if (DeviceOpen()) {
    std::unique_ptr<Mix_Chunk, decltype(&Mix_FreeChunk)> chunk(Mix_LoadWAV(file.c_str()), &Mix_FreeChunk);
    if (!chunk) {
      Debug::LogError("[Audio] " + source.label + ": cannot decode (" + Mix_GetError() + ")");
      return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    clip->samples_.assign(reinterpret_cast<int16_t*>(chunk->abuf),
                          reinterpret_cast<int16_t*>(chunk->abuf) + chunk->alen / sizeof(int16_t));
    clip->channels_ = channels;
    clip->frequency_ = frequency;
  }
  return clip;
}

}  // namespace sr
