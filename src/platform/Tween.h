// Tweens: timed changes of a value of an engine object, and delayed calls.
//
//   Tweens::LocalMoveX(hand, -200, 1).SetEase(Ease::Linear)
//       .OnComplete([=] { Tweens::LocalMoveX(hand, 200, 2).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo); });
//   Tweens::DelayedCall(1, [] { ... });   // one second of real time
//
// A tween takes its start value when it starts playing (after its delay), then moves to the end
// value over its duration along its easing curve (default out-quad), for its number of loops.
// Time is in seconds: scaled game time by default, real time after SetUpdate(true); delayed calls
// count real time unless asked otherwise. The world steps every tween once per frame, after the
// Update callbacks; a tween made during a frame starts counting on the next one.
//
// Lifetime rules:
// - OnComplete runs exactly once, when the last loop ends or when the tween is completed early
//   (Complete, Kill(true)); an endless loop never completes, and killing it with completion
//   requested just stops it.
// - A killed tween never calls back again.
// - The target (a Transform, a Camera, any engine Object) is held as a handle: once it is
//   destroyed (from the moment Destroy is called on its object) the tween is dropped silently.
// - Tween is a small copyable handle; every operation on a tween that has ended is a harmless
//   no-op, so handles can be kept and killed freely.
// Main thread only.
#pragma once

#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/TweenInternal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sr {

class Camera;
class Transform;
class TweenManager;

// What happens at the end of each loop: start over, or play backwards (yo-yo).
SR_ENUM(LoopType, Restart, Yoyo)
// How a rotation tween reaches its end angles. Fast: the shortest way to the end orientation.
// FastBeyond360: each Euler angle runs from its current value to the end value, so 0 → 720 spins
// twice. LocalAxisAdd / WorldAxisAdd: the end angles are added to the current rotation about the
// object's own axes / the parent's axes (an added 360 about z is one full turn).
SR_ENUM(RotateMode, Fast, FastBeyond360, LocalAxisAdd, WorldAxisAdd)

// A handle to one tween or delayed call of the current world. Setters return the handle so that
// they chain; they are meant for set-up, before the tween starts (SetEase, SetLoops and SetUpdate
// also change a running tween; SetDelay and SetRelative only act before it starts).
class Tween {
 public:
  Tween() = default;  // names no tween

  bool IsActive() const;   // not yet completed or killed
  bool IsPlaying() const;  // active and not paused
  bool IsPaused() const;   // active and paused

  Tween SetEase(Ease ease) const;
  // `parameter`: overshoot of back curves, amplitude of elastic ones; `period`: elastic period in
  // units of the duration.
  Tween SetEase(Ease ease, float parameter, float period = kDefaultElasticPeriod) const;
  // Plays `loops` times in all (-1: forever; 0 counts as 1).
  Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
  Tween SetDelay(float seconds) const;          // waited before the start, in the tween's time
  Tween SetUpdate(bool ignoreTimeScale) const;  // true: real time; false: scaled game time
  Tween SetRelative(bool relative = true) const;  // the end value is an offset from the start
  // The object that Tweens::Kill(target) finds it by, for delayed calls, values and fields; a
  // tween of a transform or property keeps the object it animates. A target that is destroyed
  // ends the tween silently.
  Tween SetTarget(Object* target) const;
  Tween OnUpdate(std::function<void()> callback) const;    // after every step of play (not of the delay)
  Tween OnComplete(std::function<void()> callback) const;  // once, when it ends (not when killed)

  void Pause() const;
  void Play() const;  // resumes a paused tween
  // Plays again from the start value (the one taken when it first started), with its delay unless
  // `includeDelay` is false; a tween that has not started yet just (re)starts.
  void Restart(bool includeDelay = true) const;
  // Jumps to the end value and completes (OnComplete); an endless loop is just killed.
  void Complete() const;
  void Kill(bool complete = false) const;

  bool operator==(const Tween&) const = default;

 private:
  friend class TweenManager;
  Tween(uint32_t index, uint32_t serial) : index_(index), serial_(serial) {}
  uint32_t index_ = 0;
  uint32_t serial_ = 0;  // 0: no tween; unique per tween within the process
};

// Starting and stopping tweens on the current world. Durations are in seconds. A null target
// logs an error and returns a handle that names no tween.
class Tweens {
 public:
  // ---- Transforms (the target is the transform) ----
  static Tween Move(Transform* t, Vec3 to, float duration);  // world position
  static Tween MoveX(Transform* t, float to, float duration);
  static Tween MoveY(Transform* t, float to, float duration);
  static Tween MoveZ(Transform* t, float to, float duration);
  static Tween LocalMove(Transform* t, Vec3 to, float duration);
  static Tween LocalMoveX(Transform* t, float to, float duration);
  static Tween LocalMoveY(Transform* t, float to, float duration);
  static Tween LocalMoveZ(Transform* t, float to, float duration);
  static Tween Scale(Transform* t, Vec3 to, float duration);  // local scale
  static Tween Scale(Transform* t, float to, float duration);
  // Euler degrees (world or local rotation); see RotateMode.
  static Tween Rotate(Transform* t, Vec3 to, float duration, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(Transform* t, Vec3 to, float duration, RotateMode mode = RotateMode::Fast);

  // Punch: the local position / scale swings towards start + `punch` and back, `vibrato` half
  // swings per second (at least one), each smaller than the last; `elasticity` (0..1) is how far
  // the backward swings go past the start. Ends exactly at the start value.
  static Tween PunchPosition(Transform* t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  static Tween PunchScale(Transform* t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
  // Shake: the local position / scale jumps between random offsets of at most `strength` per
  // axis, `vibrato` per second; each direction turns at most `randomness` degrees away from the
  // opposite of the previous one; `snapping` keeps whole units; `fadeOut` shrinks the offsets to
  // zero over the duration. Ends exactly at the start value. Offsets use the game's Random.
  static Tween ShakePosition(Transform* t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                             bool snapping = false, bool fadeOut = true);
  static Tween ShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                             bool snapping = false, bool fadeOut = true);
  static Tween ShakeScale(Transform* t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                          bool snapping = false, bool fadeOut = true);
  static Tween ShakeScale(Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                          bool snapping = false, bool fadeOut = true);

  // ---- Cameras ----
  static Tween FieldOfView(Camera* camera, float to, float duration);  // vertical degrees

  // ---- A value stored in a field of `target` (float, Vec2, Vec3 or Color) ----
  // The field must live inside the target or outlive the tween; `target` may be null for a field
  // that outlives the tween.
  template <tween_detail::Tweenable V>
  static Tween To(Object* target, V* field, std::type_identity_t<V> to, float duration);
  static Tween Fade(Object* target, Color* field, float alpha, float duration);  // alpha only

  // ---- A property of `target` through its getter and setter ----
  //   Tweens::To(image, &Image::fillAmount, &Image::SetFillAmount, 1.0f, 3);
  // The accessors may belong to a base class of the target's type (Image's colour is Graphic's).
  template <class T, class B, class G, class S>
  static Tween To(T* target, G (B::*getter)() const, void (B::*setter)(S), std::remove_cvref_t<S> to, float duration);
  // Alpha of a colour property (the other channels are kept as they are at each step).
  template <class T, class B, class G, class S>
  static Tween Fade(T* target, G (B::*getter)() const, void (B::*setter)(S), float alpha, float duration);

  // ---- Anything, through callables ----
  // `target` (optional) is what Kill(target) finds; when it is destroyed the tween stops.
  template <tween_detail::Tweenable V>
  static Tween To(std::type_identity_t<std::function<V()>> getter, std::type_identity_t<std::function<void(V)>> setter,
                  V to, float duration, Object* target = nullptr);
  // A number running from `from` to `to`, handed to `onValue` at every step.
  static Tween Value(float from, float to, float duration, std::function<void(float)> onValue, Object* target = nullptr);

  // ---- Delayed calls ----
  // Calls `callback` once after `seconds` (real time when `ignoreTimeScale`, else game time).
  // It is a tween: Kill() cancels it, Kill(true) or Complete() calls it at once.
  static Tween DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale = true);

  // ---- Control ----
  // Kills the tweens of `target` (or every tween); with `complete` they first jump to their end
  // and call OnComplete (endless loops just stop). Tweens started by those callbacks live on.
  // Returns how many were killed.
  static int Kill(Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(Object* target);  // has an active tween
  static int ActiveCount();                 // active tweens of the current world

 private:
  static Tween Start(tween_detail::TweenDesc desc);
  static Tween MissingTarget(const char* what);
};

// The per-world table of tweens. The world owns one and steps it; game code uses Tweens.
//
// Design note: tweens live in a slot array (reused slots carry a new serial, so stale handles read
// as ended) stepped in creation order from an index list. A kill only marks the slot; slots and
// their callbacks are released after the step, never while a callback of theirs may be running.
// Values are written through typed channels (transform parts, fields, member pointers), so the
// step calls no std::function unless the tween was built from one or has OnUpdate.
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Steps every tween: `scaledDt` (game time) and `unscaledDt` (real time), seconds.
  void Update(float scaledDt, float unscaledDt);
  // Drops every tween without calling back (shutdown).
  void Clear();

  Tween Create(tween_detail::TweenDesc desc);
  int Kill(Object* target, bool complete);  // null target: all
  bool IsTweening(Object* target) const;
  int activeCount() const;

 private:
  friend class Tween;
  struct Slot;
  struct Extra;

  Slot* Find(Tween t);
  const Slot* Find(Tween t) const;
  Extra& ExtraOf(Tween t);
  void Step(uint32_t index, float scaledDt, float unscaledDt);
  void Startup(uint32_t index);
  void Apply(uint32_t index, float t);
  void Finish(uint32_t index);
  void Complete(uint32_t index);
  void Restart(uint32_t index, bool includeDelay);
  void MarkDead(uint32_t index);
  bool TargetAlive(const Slot& s) const;
  static void AssignTarget(Slot& s, Object* target);
  void ReleaseDead();
  void Call(std::function<void()>& callback, const char* which, uint32_t index);

  std::vector<Slot> slots_;
  // Cold data of each slot (callables, shake path), boxed so that a callable never moves while
  // it runs, whatever the callback starts.
  std::vector<std::unique_ptr<Extra>> extras_;
  std::vector<uint32_t> order_;   // slots in use, in creation order
  std::vector<uint32_t> free_;
  bool dirty_ = false;            // some slot in order_ is dead
  int live_ = 0;
};

// ---- Template definitions ----

template <tween_detail::Tweenable V>
Tween Tweens::To(Object* target, V* field, std::type_identity_t<V> to, float duration) {
  if (!field) return MissingTarget("To (field)");
  tween_detail::TweenDesc desc;
  desc.channel = tween_detail::Channel::Field;
  desc.dim = tween_detail::Packing<V>::kDim;
  desc.target = target;
  desc.field = field;
  desc.end = tween_detail::Packing<V>::Pack(to);
  desc.duration = duration;
  desc.what = "To (field)";
  return Start(std::move(desc));
}

template <class T, class B, class G, class S>
Tween Tweens::To(T* target, G (B::*getter)() const, void (B::*setter)(S), std::remove_cvref_t<S> to, float duration) {
  using V = std::remove_cvref_t<S>;
  static_assert(std::is_base_of_v<Object, B> && std::is_base_of_v<B, T>,
                "the target of a property tween is an engine object with those accessors");
  static_assert(tween_detail::Tweenable<V>, "tweened properties are float, Vec2, Vec3 or Color");
  if (!target || !getter || !setter) return MissingTarget("To (property)");
  tween_detail::TweenDesc desc;
  desc.channel = tween_detail::Channel::Member;
  desc.dim = tween_detail::Packing<V>::kDim;
  desc.target = target;
  desc.member = tween_detail::MemberTrampolines<B, G, S>::template Make<false>(getter, setter);
  desc.end = tween_detail::Packing<V>::Pack(to);
  desc.duration = duration;
  desc.what = "To (property)";
  return Start(std::move(desc));
}

template <class T, class B, class G, class S>
Tween Tweens::Fade(T* target, G (B::*getter)() const, void (B::*setter)(S), float alpha, float duration) {
  static_assert(std::is_base_of_v<Object, B> && std::is_base_of_v<B, T>,
                "the target of a property tween is an engine object with those accessors");
  static_assert(std::is_same_v<std::remove_cvref_t<S>, Color>, "Fade works on colour properties");
  if (!target || !getter || !setter) return MissingTarget("Fade (property)");
  tween_detail::TweenDesc desc;
  desc.channel = tween_detail::Channel::Member;
  desc.dim = 1;
  desc.target = target;
  desc.member = tween_detail::MemberTrampolines<B, G, S>::template Make<true>(getter, setter);
  desc.end = {alpha, 0, 0, 0};
  desc.duration = duration;
  desc.what = "Fade (property)";
  return Start(std::move(desc));
}

template <tween_detail::Tweenable V>
Tween Tweens::To(std::type_identity_t<std::function<V()>> getter, std::type_identity_t<std::function<void(V)>> setter,
                 V to, float duration, Object* target) {
  using P = tween_detail::Packing<V>;
  if (!getter || !setter) return MissingTarget("To (function)");
  tween_detail::TweenDesc desc;
  desc.channel = tween_detail::Channel::Function;
  desc.dim = P::kDim;
  desc.target = target;
  desc.get = [g = std::move(getter)](Vec4& out) { out = P::Pack(g()); };
  desc.set = [s = std::move(setter)](const Vec4& v) { s(P::Unpack(v)); };
  desc.end = P::Pack(to);
  desc.duration = duration;
  desc.what = "To (function)";
  return Start(std::move(desc));
}

}  // namespace sr
