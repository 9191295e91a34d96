#include "platform/audio/AudioSystem.h"

#include "platform/Audio.h"
#include "platform/Time.h"
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

namespace sr {

AudioSystem& AudioSystem::Get() {
  World* world = World::Current();
  if (auto* s = world->GetSystem<AudioSystem>()) return *s;
  return world->AddSystem<AudioSystem>(!world->config().headless);
}

AudioSystem* AudioSystem::Find() {
  World* world = World::Current();
  return world ? world->GetSystem<AudioSystem>() : nullptr;
}

AudioSystem::AudioSystem(bool openDevice) {
  if (openDevice) device_ = AudioDevice::Open();
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::BeginFrame() {
  double dt = World::Current()->time().unscaledDeltaTime();
  for (Voice& v : voices_) v.elapsed += dt;
  // A voice whose source is gone stops with it.
  for (Voice& v : voices_)
    if ((!v.loop && v.elapsed >= v.duration) || !Object::FromHandle(v.source)) End(v);
  std::erase_if(voices_, [](const Voice& v) { return v.duration < 0; });
}

void AudioSystem::End(Voice& v) {
  if (device_ && v.channel >= 0) device_->Release(v.channel);
  v.channel = -1;
  v.duration = -1;  // marks it for removal
}

float AudioSystem::VolumeOf(const AudioSource& source, const Voice& v) const {
  return source.mute() ? 0.0f : source.volume() * v.volumeScale * listenerVolume_;
}

void AudioSystem::Start(AudioSource& source, AudioClip& clip, float volumeScale, bool oneShot) {
  if (!oneShot) Stop(source, /*playSoundOnly=*/true);
  Voice v;
  v.source = source.handle();
  v.volumeScale = std::max(volumeScale, 0.0f);
  v.oneShot = oneShot;
  v.loop = !oneShot && source.loop();
  v.duration = clip.length() / source.pitch();
  if (device_) v.channel = device_->Play(clip, source.pitch(), v.loop, VolumeOf(source, v));
  voices_.push_back(v);
  ++plays_[clip.name()];
  ++totalPlays_;
}

void AudioSystem::Stop(const AudioSource& source, bool playSoundOnly) {
  for (Voice& v : voices_)
    if (v.source == source.handle() && (!playSoundOnly || !v.oneShot)) End(v);
  std::erase_if(voices_, [](const Voice& v) { return v.duration < 0; });
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == source.handle(); });
}

float AudioSystem::PlayTime(const AudioSource& source) const {
  for (const Voice& v : voices_) {
    if (v.source != source.handle() || v.oneShot) continue;
    double t = v.loop && v.duration > 0 ? std::fmod(v.elapsed, v.duration) : v.elapsed;
    return static_cast<float>(t * source.pitch());  // seconds of the clip
  }
  return 0;
}

void AudioSystem::RefreshVolumes(const AudioSource& source) {
  if (!device_) return;
  for (const Voice& v : voices_)
    if (v.source == source.handle()) device_->SetVolume(v.channel, VolumeOf(source, v));
}

void AudioSystem::SetListenerVolume(float v) {
  listenerVolume_ = std::clamp(v, 0.0f, 1.0f);
  if (!device_) return;
  for (const Voice& voice : voices_)
    if (Object* object = Object::FromHandle(voice.source); Component* c = object ? object->AsComponent() : nullptr)
      if (auto* source = c->As<AudioSource>()) device_->SetVolume(voice.channel, VolumeOf(*source, voice));
}

int AudioSystem::PlayCount(const std::string& clipName) const {
  auto it = plays_.find(clipName);
  return it == plays_.end() ? 0 : it->second;
}

}  // namespace sr
