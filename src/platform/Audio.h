// Sound: clips (WAV or OGG files) and the players that play them, mixed by SDL2_mixer.
//
// An AudioSource plays one clip at a time with Play (restarting it), and any number of
// overlapping sounds with PlayOneShot. Sounds run on real time, not on the game's time scale.
// Headless worlds open no audio device but keep the same bookkeeping: a sound "plays" for its
// clip's length divided by its pitch, so isPlaying and the play counters read the same as on a
// desktop, frame for frame.
//
// Pitch is done by resampling: a sound started at pitch p plays the clip's samples p times as
// fast (higher and shorter). The resampled copy is made once per clip and pitch (in steps of
// 0.01) and kept. A pitch change applies to the sounds started after it; volume and mute apply
// at once to what is playing.
#pragma once

#include "platform/Assets.h"
#include "platform/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class AudioClip final : public Asset {
 public:
  static constexpr const char* kExtensions[] = {".wav", ".ogg"};
  static constexpr bool kDecorative = true;  // a missing sound is a warning; the game plays on
  static std::unique_ptr<AudioClip> LoadAsset(const AssetSource& source);
  // A clip over 16-bit samples, interleaved by channel (generated sounds, tests).
  static std::unique_ptr<AudioClip> FromSamples(std::vector<int16_t> samples, int channels, int frequency,
                                                std::string name);

  // The file name without folder and extension ("Sounds/fire" → "fire").
  const std::string& name() const { return name_; }
  float length() const { return length_; }  // seconds
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Interleaved 16-bit samples; empty for a file loaded in a world without an audio device (there
  // only the length counts, read from the file's header).
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  std::string name_;
  float length_ = 0;
  int channels_ = 1, frequency_ = 44100;
  std::vector<int16_t> samples_;
};

class AudioSource final : public Behaviour {
  SR_COMPONENT(AudioSource)
  AudioClip* clip() const { return clip_.get(); }
  void SetClip(AudioClip* clip) { clip_ = AssetRef<AudioClip>(clip); }
  float volume() const { return volume_; }
  void SetVolume(float v);  // 0..1 (clamped); applies at once
  float pitch() const { return pitch_; }
  void SetPitch(float p);   // 0.1..3 (clamped)
  bool loop() const { return loop_; }
  void SetLoop(bool v) { loop_ = v; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool v) { playOnAwake_ = v; }
  bool mute() const { return mute_; }
  void SetMute(bool v);

  // Plays clip() from its start (stopping the previous Play); nothing without a clip or while
  // the source is not enabled and active (as for PlayOneShot).
  void Play();
  // Stops every sound of this source (Play and one-shots).
  void Stop();
  // Plays `clip` once more, over whatever plays already, at volume() × volumeScale.
  void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
  // True while any sound of this source plays.
  bool isPlaying() const;
  // Seconds into the sound started by Play (0 when none).
  float time() const;

  // Sounds this source has started with Play and PlayOneShot (tests read them).
  int playCount() const { return playCount_; }
  int oneShotCount() const { return oneShotCount_; }

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  AssetRef<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = true;
  bool mute_ = false;
  int playCount_ = 0, oneShotCount_ = 0;
};

// The listener's side: the overall volume, and what has been heard (tests and tools).
class AudioListener {
 public:
  static float volume();
  static void SetVolume(float v);  // 0..1, multiplies every source
  // Sounds started with a clip of this name in the current world.
  static int PlayCount(std::string_view clipName);
  static int totalPlayCount();
  // Sounds playing now.
  static int voiceCount();
  // True when an audio device is open (a desktop run with sound).
  static bool deviceOpen();
};

}  // namespace sr
