// Sound players: how long a sound plays (clip length over pitch, on real time), loops, one-shots
// over a playing sound, stopping, the play counters tests rely on, and loading clips from files.
#include "support/TestWorld.h"

#include "platform/Audio.h"
#include "platform/GameObject.h"
#include "platform/Layouts.h"
#include "platform/Time.h"
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace sr {
namespace {

// A 16-bit PCM WAV file.
std::string WavBytes(const std::vector<int16_t>& samples, int channels, int frequency) {
  auto u32 = [](std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF); };
  auto u16 = [](std::string& s, uint16_t v) { s += static_cast<char>(v & 0xFF); s += static_cast<char>(v >> 8); };
  uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string s = "RIFF";
  u32(s, 36 + dataBytes);
  s += "WAVEfmt ";
  u32(s, 16);
  u16(s, 1);
  u16(s, static_cast<uint16_t>(channels));
  u32(s, static_cast<uint32_t>(frequency));
  u32(s, static_cast<uint32_t>(frequency * channels * 2));
  u16(s, static_cast<uint16_t>(channels * 2));
  u16(s, 16);
  s += "data";
  u32(s, dataBytes);
  s.append(reinterpret_cast<const char*>(samples.data()), dataBytes);
  return s;
}

// Just enough of an Ogg Vorbis file for its length: the identification header, a last page.
std::string OggBytes(int channels, int frequency, uint64_t totalSamples) {
  std::string page(27, '\0');
  std::memcpy(page.data(), "OggS", 4);
  page[26] = 1;               // one segment
  page += static_cast<char>(30);
  std::string id = "\x01vorbis";
  id += std::string(4, '\0');  // version
  id += static_cast<char>(channels);
  for (int i = 0; i < 4; ++i) id += static_cast<char>((frequency >> (8 * i)) & 0xFF);
  id += std::string(30 - id.size(), '\0');
  std::string last(27, '\0');
  std::memcpy(last.data(), "OggS", 4);
  for (int i = 0; i < 8; ++i) last[6 + i] = static_cast<char>((totalSamples >> (8 * i)) & 0xFF);
  return page + id + std::string(64, '\0') + last;
}

std::vector<int16_t> Tone(int frames, int channels = 1) {
  std::vector<int16_t> s(static_cast<size_t>(frames * channels));
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(8000 * std::sin(0.05 * static_cast<double>(i)));
  return s;
}

class AudioPlaybackTest : public test::WorldTest {
 protected:
  AudioSource* MakeSource(AudioClip* clip) {
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(clip);
    return source;
  }
  // 0.5 s at 8 kHz.
  std::unique_ptr<AudioClip> half_ = AudioClip::FromSamples(Tone(4000), 1, 8000, "fire");
};

TEST_F(AudioPlaybackTest, ASoundPlaysForItsLengthOverItsPitchOnRealTime) {
  struct Case {
    float pitch, timeScale, seconds;
  } cases[] = {{1, 1, 0.5f}, {2, 1, 0.25f}, {0.5f, 1, 1.0f}, {1, 0, 0.5f}, {1, 0.25f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("pitch " + std::to_string(c.pitch) + ", time scale " + std::to_string(c.timeScale));
    MakeWorld();
    Time::SetTimeScale(c.timeScale);
    AudioSource* source = MakeSource(half_.get());
    source->SetPitch(c.pitch);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    StepSeconds(c.seconds - 0.05f);
    EXPECT_TRUE(source->isPlaying());
    StepSeconds(0.1f);
    EXPECT_FALSE(source->isPlaying());
  }
}

TEST_F(AudioPlaybackTest, ALoopPlaysUntilStopped) {
  AudioSource* source = MakeSource(half_.get());
  source->SetLoop(true);
  source->Play();
  StepSeconds(3);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), std::fmod(3.0f, 0.5f), 0.02f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioPlaybackTest, OneShotsOverlapWhilePlayRestarts) {
  AudioSource* source = MakeSource(half_.get());
  auto green = AudioClip::FromSamples(Tone(8000), 1, 8000, "green");  // 1 s
  source->Play();
  source->Play();  // restarts: still one sound
  EXPECT_EQ(AudioListener::voiceCount(), 1);
  source->PlayOneShot(green.get(), 0.5f);
  source->PlayOneShot(green.get());
  EXPECT_EQ(AudioListener::voiceCount(), 3);
  EXPECT_EQ(source->playCount(), 2);
  EXPECT_EQ(source->oneShotCount(), 2);
  EXPECT_EQ(AudioListener::PlayCount("fire"), 2);
  EXPECT_EQ(AudioListener::PlayCount("green"), 2);
  EXPECT_EQ(AudioListener::PlayCount("win"), 0);
  StepSeconds(0.6f);  // the Play sound is over, the one-shots are not
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(AudioListener::voiceCount(), 2);
  StepSeconds(0.5f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioPlaybackTest, DisablingOrDestroyingTheSourceStopsItsSounds) {
  AudioSource* a = MakeSource(half_.get());
  AudioSource* b = MakeSource(half_.get());
  a->Play();
  a->PlayOneShot(half_.get());
  b->Play();
  a->SetEnabled(false);
  EXPECT_FALSE(a->isPlaying());
  a->Play();  // a disabled source plays nothing
  EXPECT_FALSE(a->isPlaying());
  Destroy(b->gameObject());
  Step();
  EXPECT_EQ(AudioListener::voiceCount(), 0);
}

TEST_F(AudioPlaybackTest, NothingToPlayIsNotAnError) {
  AudioSource* source = MakeSource(nullptr);
  source->Play();
  source->PlayOneShot(nullptr);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(AudioListener::totalPlayCount(), 0);
  EXPECT_TRUE(logs.errors().empty());
}

TEST_F(AudioPlaybackTest, VolumePitchAndMuteStayInRange) {
  AudioSource* source = MakeSource(half_.get());
  source->SetVolume(1.7f);
  EXPECT_EQ(source->volume(), 1.0f);
  source->SetVolume(-1);
  EXPECT_EQ(source->volume(), 0.0f);
  source->SetPitch(0);
  EXPECT_GT(source->pitch(), 0.0f) << "a zero pitch would make a sound that never ends";
  source->SetMute(true);
  source->Play();
  EXPECT_TRUE(source->isPlaying()) << "a muted sound still plays, silently";
}

TEST_F(AudioPlaybackTest, ClipsLoadFromWavAndOggFilesByName) {
  test::TempDir assets;
  assets.Write("Sounds/beep.wav", WavBytes(Tone(22050, 2), 2, 44100));  // 0.5 s of stereo
  assets.Write("Sounds/theme.ogg", OggBytes(2, 48000, 96000));             // 2 s
  assets.Write("Sounds/broken.wav", "RIFF nonsense");
  assets.Write("Sounds/broken2.ogg", "OggS but no");
  MakeWorld({assets.path().string()});

  AudioClip* beep = Resources::Load<AudioClip>("Sounds/beep");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep->name(), "beep");
  EXPECT_EQ(beep->channels(), 2);
  EXPECT_NEAR(beep->length(), 0.5f, 1e-4f);

  AudioClip* theme = Resources::Load<AudioClip>("Sounds/theme");
  ASSERT_NE(theme, nullptr);
  EXPECT_EQ(theme->name(), "theme");
  EXPECT_NEAR(theme->length(), 2.0f, 1e-4f);

  for (const char* bad : {"Sounds/broken", "Sounds/broken2"}) {
    SCOPED_TRACE(bad);
    logs.Clear();
    EXPECT_EQ(Resources::Load<AudioClip>(bad), nullptr);
    // A sound only decorates: what is wrong is one warning, and the game plays on without it.
    EXPECT_TRUE(logs.errors().empty());
    ASSERT_EQ(logs.warnings().size(), 1u);
    EXPECT_NE(logs.warnings()[0].find(std::string(bad).substr(7)), std::string::npos) << logs.warnings()[0];
  }
}

TEST_F(AudioPlaybackTest, ALayoutSourceWithPlayOnAwakeStartsWhenLoaded) {
  test::TempDir assets;
  assets.Write("Sounds/music.wav", WavBytes(Tone(8000), 1, 8000));
  assets.Write("Layouts/Jukebox.json", R"({ "objects": [ { "name": "Jukebox", "components": [
      { "type": "AudioSource", "clip": "Sounds/music", "loop": true, "volume": 0.6 } ] } ] })");
  MakeWorld({assets.path().string()});
  Layout* layout = world().layouts().LoadNow("Jukebox");
  ASSERT_NE(layout, nullptr);
  auto* source = layout->rootObjects()[0]->GetComponent<AudioSource>();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->volume(), 0.6f);
  EXPECT_EQ(AudioListener::PlayCount("music"), 1);
}

TEST_F(AudioPlaybackTest, ResamplingFollowsPitchAndChannels) {
  struct Case {
    int inChannels, outChannels;
    float pitch;
    int inFrames, outFrames;
  } cases[] = {{1, 2, 1, 100, 100}, {1, 1, 2, 101, 51}, {2, 2, 0.5f, 100, 199}, {2, 1, 1, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.inChannels) + "→" + std::to_string(c.outChannels) + " at " + std::to_string(c.pitch));
    auto clip = AudioClip::FromSamples(Tone(c.inFrames, c.inChannels), c.inChannels, 8000, "t");
    auto out = AudioDevice::Resample(*clip, c.pitch, 8000, c.outChannels);
    ASSERT_EQ(out.size(), static_cast<size_t>(c.outFrames * c.outChannels));
    if (c.inChannels == 1 && c.outChannels == 2) {
      EXPECT_EQ(out[10], out[11]) << "mono goes to both sides";
    }
    const auto& in = clip->samples();
    int expectedFirst = c.outChannels < c.inChannels ? (in[0] + in[1]) / 2 : in[0];  // stereo folds to mono
    EXPECT_NEAR(out[0], expectedFirst, 1);
  }
}

// A WAV file of `frames` silent frames in any sample format, with an odd-sized chunk before the
// samples or a data chunk that claims more bytes than the file holds.
struct WavShape {
  const char* name;
  uint16_t tag;  // 1 integer PCM, 3 floats
  uint16_t bits, channels;
  uint32_t rate, frames;
  bool listChunkFirst = false;
  uint32_t missingBytes = 0;
  bool plain = true;  // the header says all: no samples are read
};
std::string ShapedWav(const WavShape& w) {
  auto u32 = [](std::string& s, uint32_t v) { for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF); };
  auto u16 = [](std::string& s, uint16_t v) { s += static_cast<char>(v & 0xFF); s += static_cast<char>(v >> 8); };
  uint16_t block = static_cast<uint16_t>(w.channels * w.bits / 8);
  uint32_t dataBytes = w.frames * block;
  std::string body = "WAVE";
  if (w.listChunkFirst) {
    body += "LIST";
    u32(body, 5);
    body += std::string("INFOx") + '\0';  // odd size: one pad byte follows
  }
  body += "fmt ";
  u32(body, 16);
  u16(body, w.tag);
  u16(body, w.channels);
  u32(body, w.rate);
  u32(body, w.rate * block);
  u16(body, block);
  u16(body, w.bits);
  body += "data";
  u32(body, dataBytes);
  body += std::string(dataBytes - w.missingBytes, w.bits == 8 ? '\x80' : '\0');
  std::string file = "RIFF";
  u32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

// Without an audio device a WAV file is measured from its header, not decoded: the clip must
// come out as the full reader makes it (which a world with a device uses), or fail where it fails.
TEST_F(AudioPlaybackTest, AWavHeaderGivesTheLengthTheSamplesWouldGive) {
  const WavShape shapes[] = {
      {"stereo16", 1, 16, 2, 44100, 22050},
      {"mono8list", 1, 8, 1, 8000, 12001, true},
      {"float32", 3, 32, 1, 48000, 4800},
      {"short", 1, 16, 1, 8000, 8000, false, 4000, false},
  };
  test::TempDir assets;
  for (const WavShape& w : shapes) assets.Write(std::string("Sounds/") + w.name + ".wav", ShapedWav(w));
  struct Loaded {
    bool ok = false;
    int channels = 0;
    float length = 0;
    size_t samples = 0;
  };
  auto loadAll = [&] {
    std::vector<Loaded> out;
    for (const WavShape& w : shapes) {
      AudioClip* clip = Resources::Load<AudioClip>(std::string("Sounds/") + w.name);
      out.push_back(clip ? Loaded{true, clip->channels(), clip->length(), clip->samples().size()} : Loaded{});
    }
    return out;
  };
  MakeWorld({assets.path().string()});
  ASSERT_FALSE(AudioListener::deviceOpen());
  std::vector<Loaded> fromHeader = loadAll();

  setenv("SDL_AUDIODRIVER", "dummy", 1);
  WorldConfig config;
  config.headless = false;
  config.assetRoots = {assets.path().string()};
  World device(config);
  ASSERT_TRUE(AudioListener::deviceOpen());
  std::vector<Loaded> decoded = loadAll();

  for (size_t i = 0; i < std::size(shapes); ++i) {
    SCOPED_TRACE(shapes[i].name);
    EXPECT_EQ(fromHeader[i].ok, decoded[i].ok);
    EXPECT_EQ(fromHeader[i].channels, decoded[i].channels);
    EXPECT_NEAR(fromHeader[i].length, decoded[i].length, 1e-4f);
    EXPECT_GT(decoded[i].samples, 0u);
    EXPECT_EQ(fromHeader[i].samples == 0, shapes[i].plain) << "nothing mixes the samples of a world without a device";
  }
  EXPECT_NEAR(fromHeader[0].length, 0.5f, 1e-4f);
}

// The mixer path on SDL's silent audio driver: the same bookkeeping, real mixing channels.
TEST_F(AudioPlaybackTest, WithAnAudioDeviceManySoundsGetTheirOwnChannels) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  WorldConfig config;
  config.headless = false;
  World device(config);
  ASSERT_TRUE(AudioListener::deviceOpen());
  auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->SetPlayOnAwake(false);
  for (int i = 0; i < 40; ++i) {
    source->SetPitch(0.8f + 0.01f * static_cast<float>(i));
    source->PlayOneShot(half_.get());
  }
  EXPECT_EQ(AudioListener::voiceCount(), 40);
  source->SetVolume(0);
  for (int i = 0; i < 40; ++i) device.Frame();
  EXPECT_EQ(AudioListener::voiceCount(), 0);
}

}  // namespace
}  // namespace sr
