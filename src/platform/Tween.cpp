/*
 * Animates values over time, one step per frame. The Tweens functions describe a tween, Create
 * copies the description into a pooled slot, and the caller gets a handle of index and serial.
 * Update then steps the live tweens in order: the first step after the delay reads the start value
 * in Startup, Apply writes the eased value, and Finish sets the resting value and runs the last
 * callbacks. Ended tweens keep their slot until ReleaseDead. Getters, setters and callbacks may
 * start tweens and so move the slots, which is why the code passes indices and fetches slots anew
 * after such calls.
 */
#include "platform/Tween.h"

#include "platform/Camera.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/World.h"

#include <cmath>
#include <exception>
#include <string>

namespace sr {

using tween_detail::Channel;
using tween_detail::Shape;
using tween_detail::TweenDesc;

// Hot state of a tween, read at every step.
struct TweenManager::Slot {
  uint32_t serial = 0;  // 0: free
  // The frame of creation or of the last Restart. Update passes the tween over in that frame, so
  // it is not charged for time that went by before it began.
  uint64_t bornFrame = 0;
  Channel channel = Channel::None;
  Shape shape = Shape::To;
  // How many floats a Field tween copies from and to memory.
  uint8_t dim = 0;
  // 0, 1 or 2 for a single axis, whose value then travels in the x of start and end.
  uint8_t axis = tween_detail::kAllAxes;
  RotateMode rotateMode = RotateMode::Fast;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  // Cleared when the tween ends, while the slot stays taken until ReleaseDead.
  bool alive = false;
  bool paused = false;
  // Set once Startup has read the start value; some settings no longer take effect after that.
  bool started = false;
  bool ignoreTimeScale = false;
  bool relative = false;
  // The start value is given in Extra::from and is not read from the target.
  bool hasFrom = false;
  bool hasTarget = false;
  bool hasOwner = false;
  bool targetInOwner = false; // the target lives exactly as long as its owner (a Transform)
  // Mirrors whether onUpdate is set, so that a step without one need not touch the cold state.
  bool hasOnUpdate = false;
  bool snapping = false;
  bool fadeOut = true;
  int32_t loops = 1;          // -1: forever
  // Swings or shake points per second; Startup multiplies it by the duration.
  int32_t vibrato = 10;
  int32_t halfSwings = 1;     // punch: swings over the whole duration
  float duration = 0;
  // 0 for a zero duration, which Step finishes before it would use this.
  float inverseDuration = 0;
  float delay = 0;
  float easeParameter = 0;
  float easePeriod = kDefaultElasticPeriod;
  float elasticity = 1;
  float randomness = 90;
  // Doubles, so that many float frame steps add up without drift.
  double delayLeft = 0;
  double playTime = 0;        // seconds into the current play (loop), 0 … duration
  // In a yo-yo an odd number here means that the current play runs backwards.
  int64_t plays = 0;          // plays completed
  ObjectHandle target;
  // The GameObject of the target: Destroy marks it at once, while the target itself is freed
  // only at the end of the frame.
  ObjectHandle owner;
  // Raw memory read and written without a check of its own, so it must stay valid while the tween
  // lives. The target, if there is one, is what ends the tween in time.
  void* field = nullptr;
  Vec4 start{0};              // rotations: the start quaternion (x, y, z, w)
  // For To the value to reach, for Punch and Shake the strength per axis.
  Vec4 end{0};                // rotations: Euler degrees
  Vec4 aux{0};                // rotations: the end quaternion (Fast) or the start angles (FastBeyond360)
};

// Cold state: callables, accessors and the shake path.
struct TweenManager::Extra {
  tween_detail::MemberAccess member;
  Vec4 from{0};
  std::function<void(Vec4&)> get;
  std::function<void(const Vec4&)> set;
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  std::vector<Vec3> shakePoints;
  // Names the tween in log messages. Only the pointer is kept, so the text must outlive the tween,
  // as a string literal does.
  const char* what = "tween";
};

namespace {

// Completion allows for the rounding of float frame steps added up (60 × 1/60 may fall short of
// 1 by a few ulps).
constexpr double kEndTolerance = 1e-5;

TweenManager* Manager() {
  World* w = World::Current();
  return w ? &w->tweens() : nullptr;
}

uint64_t CurrentFrame() {
  World* w = World::Current();
  return w ? w->time().frameCount() : 0;
}

uint32_t NextSerial() {
  static uint32_t serial = 0;
  // 0 marks a free slot and is skipped when the counter wraps. All managers share the counter, so
  // a handle kept from another world does not match a tween here by having the same index.
  if (++serial == 0) serial = 1;
  return serial;
}

Vec4 PackQuat(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
// The Quat constructor takes w first, while the packed form keeps it last.
Quat UnpackQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
Vec3 Xyz(const Vec4& v) { return {v.x, v.y, v.z}; }
Vec4 Pack3(const Vec3& v) { return {v.x, v.y, v.z, 0}; }

// Offset of a punch at eased time p, in units of the punch vector: half swings of falling size,
// away from the start and (scaled by elasticity) back past it.
float PunchWave(float p, int halfSwings, float elasticity) {
  if (p <= 0 || p >= 1) return 0;
  // With 4 half swings, p = 0.375 gives x = 1.5: the middle of the second swing, of size 0.75 and
  // pointing back, so the result is -0.75 * elasticity.
  float x = p * static_cast<float>(halfSwings);
  // Keeps the index on the last swing if rounding lifts x to halfSwings.
  int i = std::min(static_cast<int>(x), halfSwings - 1);
  float f = x - static_cast<float>(i);
  float size = 1 - static_cast<float>(i) / static_cast<float>(halfSwings);
  float sign = i % 2 == 0 ? 1.0f : -elasticity;
  return size * sign * std::sin(kPi * f);
}

// A direction turned away from `v` by a random angle of at most `maxDegrees`.
Vec3 TurnRandomly(const Vec3& v, float maxDegrees) {
  Vec3 axis{0};
  // The cross product is at right angles to v, so the turn has its full angle. A random direction
  // almost parallel to v gives a useless axis and is drawn again, up to eight times; a v of zero
  // length ends in the return below.
  for (int tries = 0; tries < 8 && glm::dot(axis, axis) < 1e-6f; ++tries) axis = glm::cross(v, Random::onUnitSphere());
  if (glm::dot(axis, axis) < 1e-6f) return v;
  return QuatAngleAxis(Random::Range(-maxDegrees, maxDegrees), glm::normalize(axis)) * v;
}

// The shake path: `count` points reached at equal intervals, the last one back at the start.
std::vector<Vec3> MakeShakePath(int count, const Vec3& strength, float randomness, bool fadeOut) {
  std::vector<Vec3> points(static_cast<size_t>(count), Vec3{0});
  Vec3 dir = Random::onUnitSphere();
  for (int i = 0; i + 1 < count; ++i) {
    // Reversing before the random turn sends each point roughly to the other side of the start.
    if (i > 0) dir = TurnRandomly(-dir, randomness);
    // Five points fade as 1, 0.75, 0.5 and 0.25; the loop leaves the fifth at zero, so the shake
    // ends where it began.
    float size = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(count - 1) : 1;
    points[static_cast<size_t>(i)] = dir * strength * size;
  }
  return points;
}

Vec3 ShakeOffset(const std::vector<Vec3>& points, float p) {
  if (points.empty() || p <= 0 || p >= 1) return Vec3{0};
  // With five points, p = 0.3 gives x = 1.5: halfway from the first point to the second. The way
  // to the first point starts at zero offset.
  float x = p * static_cast<float>(points.size());
  size_t i = std::min(static_cast<size_t>(x), points.size() - 1);
  Vec3 from = i == 0 ? Vec3{0} : points[i - 1];
  return from + (points[i] - from) * (x - static_cast<float>(i));
}

Vec3 ReadVector(const Transform& t, Channel c) {
  switch (c) {
    case Channel::Position: return t.position();
    case Channel::LocalPosition: return t.localPosition();
    default: return t.localScale();
  }
}

void WriteVector(Transform& t, Channel c, const Vec3& v) {
  switch (c) {
    case Channel::Position: t.SetPosition(v); break;
    case Channel::LocalPosition: t.SetLocalPosition(v); break;
    default: t.SetLocalScale(v); break;
  }
}

bool IsRotation(Channel c) { return c == Channel::Rotation || c == Channel::LocalRotation; }
// Channels that write through the target object, which therefore cannot be swapped for another.
bool WritesThroughTarget(Channel c) {
  // For these three the target only decides how long the tween lives.
  return c != Channel::None && c != Channel::Field && c != Channel::Function;
}

// The normalised time at which a finished tween rests: a yo-yo of an even number of plays ends
// where it began.
float EndTime(int loops, LoopType type) { return type == LoopType::Yoyo && loops > 0 && loops % 2 == 0 ? 0.0f : 1.0f; }

}  // namespace

// ---- Manager ---------------------------------------------------------------------------------------

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

void TweenManager::Clear() {
  // Move everything out first: destroying a callable may run code that asks for tweens again.
  std::vector<Slot> slots = std::move(slots_);
  std::vector<std::unique_ptr<Extra>> extras = std::move(extras_);
  slots_.clear();
  extras_.clear();
  order_.clear();
  free_.clear();
  dirty_ = false;
  // The manager is empty before the locals are destroyed, so a tween started by one of their
  // destructors enters a clean state. Older handles then meet a missing slot or another serial.
  live_ = 0;
}

Tween TweenManager::Create(TweenDesc desc) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    // May move the whole array, so a Slot reference is not valid across code that can start a
    // tween.
    slots_.emplace_back();
    // Allocated one by one: a callback runs out of its Extra and may grow the array by starting
    // tweens, and the function being run must stay where it is.
    extras_.push_back(std::make_unique<Extra>());
  }
  Slot& s = slots_[index];
  s = Slot{};
  s.serial = NextSerial();
  s.bornFrame = CurrentFrame();
  s.channel = desc.channel;
  s.shape = desc.shape;
  s.dim = desc.dim;
  s.axis = desc.axis;
  s.rotateMode = static_cast<RotateMode>(desc.rotateMode);
  s.easeParameter = DefaultEaseParameter(s.ease);
  s.alive = true;
  s.ignoreTimeScale = desc.ignoreTimeScale;
  s.hasFrom = desc.hasFrom;
  // A negative duration counts as 0, and the tween then finishes on its first step.
  s.duration = std::max(0.0f, desc.duration);
  s.inverseDuration = s.duration > 0 ? 1 / s.duration : 0;
  s.vibrato = std::max(0, desc.vibrato);
  s.elasticity = mathf::Clamp01(desc.elasticity);
  s.randomness = desc.randomness;
  s.snapping = desc.snapping;
  s.fadeOut = desc.fadeOut;
  s.field = desc.field;
  s.end = desc.end;
  AssignTarget(s, desc.target);
  Extra& e = *extras_[index];
  e.member = desc.member;
  e.from = desc.from;
  e.get = std::move(desc.get);
  e.set = std::move(desc.set);
  e.onComplete = std::move(desc.onComplete);
  e.what = desc.what;
  // Tweens step in order of creation, so of two that write the same value in a frame the newer one
  // has the last word.
  order_.push_back(index);
  ++live_;
  return Tween(index, s.serial);
}

TweenManager::Slot* TweenManager::Find(Tween t) {
  if (t.index_ >= slots_.size()) return nullptr;
  Slot& s = slots_[t.index_];
  // A dead tween is not found even while its slot waits for release, and a reused slot has another
  // serial. The pointer holds only until the next Create.
  return s.alive && s.serial == t.serial_ ? &s : nullptr;
}

const TweenManager::Slot* TweenManager::Find(Tween t) const { return const_cast<TweenManager*>(this)->Find(t); }

// Does no check of its own; call it after Find has accepted the handle.
TweenManager::Extra& TweenManager::ExtraOf(Tween t) { return *extras_[t.index_]; }

void TweenManager::AssignTarget(Slot& s, Object* target) {
  s.hasTarget = target != nullptr;
  s.target = target ? target->handle() : ObjectHandle{};
  s.hasOwner = false;
  s.targetInOwner = false;
  // Without a target nothing ends the tween early.
  if (!target) return;
  if (GameObject* go = target->AsGameObject()) {
    s.hasOwner = true;
    s.owner = go->handle();
    // Target and owner are the same object here, so TargetAlive can do with the one lookup.
    s.targetInOwner = true;
  } else if (Component* c = target->AsComponent()) {
    s.hasOwner = true;
    s.owner = c->gameObject()->handle();
    s.targetInOwner = c->Is<Transform>();  // embedded in its object
  }
}

bool TweenManager::TargetAlive(const Slot& s) const {
  if (!s.hasTarget) return true;
  // A component other than a Transform can go before its object does, so it is looked up for
  // itself.
  if (!s.targetInOwner && !Object::FromHandle(s.target)) return false;
  if (!s.hasOwner) return true;
  auto* go = static_cast<GameObject*>(Object::FromHandle(s.owner));
  return go && !go->isDestroying();
}

void TweenManager::MarkDead(uint32_t index) {
  Slot& s = slots_[index];
  // Marking twice must not lower live_ twice.
  if (!s.alive) return;
  s.alive = false;
  // The entry in order_ and the callables stay for now: a loop may be running over the list, or
  // one of these callables may be the caller.
  dirty_ = true;
  --live_;
}

void TweenManager::ReleaseDead() {
  if (!dirty_) return;
  dirty_ = false;
  // Bookkeeping first, destruction of the callables last: their destructors may start tweens.
  std::vector<Extra> released;
  size_t out = 0;
  for (uint32_t index : order_) {
    if (slots_[index].alive) {
      // Closes the gaps in place and keeps the order: 4, 7, 2 with 7 dead becomes 4, 2, and 7 goes
      // to free_.
      order_[out++] = index;
      continue;
    }
    slots_[index].serial = 0;
    released.push_back(std::move(*extras_[index]));
    *extras_[index] = Extra{};
    free_.push_back(index);
  }
  // The callables in released are destroyed on return, when the lists agree again.
  order_.resize(out);
}

void TweenManager::Call(std::function<void()>& callback, const char* which, uint32_t index) {
  if (!callback) return;
  // A throwing callback is logged and goes no further, so the tweens after it still get their
  // step.
  try {
    callback();
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[Tweens] exception in ") + which + " of " + extras_[index]->what + ": " + e.what());
  } catch (...) {
    Debug::LogError(std::string("[Tweens] exception in ") + which + " of " + extras_[index]->what);
  }
}

// ---- Stepping ----------------------------------------------------------------------------------------

void TweenManager::Update(float scaledDt, float unscaledDt) {
  uint64_t frame = CurrentFrame();
  // Tweens started by callbacks during the pass are appended and wait for the next frame.
  size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) {
    uint32_t index = order_[i];
    // Fetched anew for each tween, because the step before may have moved the slots.
    const Slot& s = slots_[index];
    if (!s.alive || s.paused || s.bornFrame == frame) continue;
    Step(index, scaledDt, unscaledDt);
  }
  ReleaseDead();
}

void TweenManager::Step(uint32_t index, float scaledDt, float unscaledDt) {
  if (!TargetAlive(slots_[index])) {
    // The target is gone, so the tween ends without a last value and without OnComplete.
    MarkDead(index);
    return;
  }
  {
    Slot& s = slots_[index];
    double dt = s.ignoreTimeScale ? unscaledDt : scaledDt;
    if (s.delayLeft > 0) {
      // With 0.01 s of delay left, a step of 0.016 s leaves -0.006, and the tween starts 0.006 s
      // into its play, so no time is lost between delay and play.
      s.delayLeft -= dt;
      if (s.delayLeft > kEndTolerance) return;
      dt = std::max(0.0, -s.delayLeft);  // what is left of this step after the delay
      s.delayLeft = 0;
    }
    s.playTime += dt;
  }
  try {
    // Done after the delay, so the start value is the one found at that moment, not the one at
    // creation.
    if (!slots_[index].started) Startup(index);
    Slot& s = slots_[index];
    // Has to come before the division by the duration below.
    if (s.duration <= 0) {
      Finish(index);
      return;
    }
    if (s.playTime >= s.duration - kEndTolerance) {
      // The end of one play or more (a long frame, a short duration); dividing only here keeps
      // the common step to one multiplication.
      double ended = std::floor((s.playTime + kEndTolerance) / s.duration);
      // A duration of 0.5 with 1.2 s played ends two plays and carries 0.2 s into the third.
      s.plays += static_cast<int64_t>(ended);
      // A play ended within the tolerance would leave a tiny negative time, which is cut to 0.
      s.playTime = std::max(0.0, s.playTime - ended * s.duration);
      // Endless tweens have loops at -1 and pass on to the next play.
      if (s.loops > 0 && s.plays >= s.loops) {
        Finish(index);
        return;
      }
    }
    float t = static_cast<float>(s.playTime) * s.inverseDuration;
    // Time is mirrored before easing, so the way back retraces the same curve.
    if (s.loopType == LoopType::Yoyo && s.plays % 2 == 1) t = 1 - t;
    Apply(index, t);
  } catch (const std::exception& e) {
    // A getter, setter or conversion that throws stops this tween alone; the pass goes on.
    Debug::LogError(std::string("[Tweens] ") + extras_[index]->what + " stopped: its value could not be set: " + e.what());
    MarkDead(index);
    return;
  }
  // The setter in Apply may have killed the tween, hence the second test. A finished tween has
  // returned above, and Finish makes its own call.
  if (slots_[index].hasOnUpdate && slots_[index].alive) Call(extras_[index]->onUpdate, "OnUpdate", index);
}

void TweenManager::Startup(uint32_t index) {
  Slot& s = slots_[index];
  // Set before a getter runs, so that one which completes this very tween does not start it a
  // second time.
  s.started = true;
  if (IsRotation(s.channel)) {
    // The lookup succeeds because Step and Complete check TargetAlive first and SetTarget refuses
    // to swap the target of such a channel.
    auto* t = static_cast<Transform*>(Object::FromHandle(s.target));
    Quat q = s.channel == Channel::Rotation ? t->rotation() : t->localRotation();
    s.start = PackQuat(q);
    Vec3 startAngles = EulerFromQuat(q);
    Vec3 endAngles = s.relative ? startAngles + Xyz(s.end) : Xyz(s.end);
    // Blending quaternions takes the short way round: from 0 to 270 degrees about one axis it
    // turns 90 degrees backwards.
    if (s.rotateMode == RotateMode::Fast) s.aux = PackQuat(QuatFromEuler(endAngles));
    // Keeps plain angles and blends them as numbers, so from 0 to 720 makes two full turns.
    if (s.rotateMode == RotateMode::FastBeyond360) {
      s.aux = Pack3(startAngles);
      s.end = Pack3(endAngles);
    }
    return;
  }
  Vec4 start = extras_[index]->from;
  if (!s.hasFrom) {
    switch (s.channel) {
      case Channel::Position:
      case Channel::LocalPosition:
      case Channel::LocalScale: {
        Vec3 v = ReadVector(*static_cast<Transform*>(Object::FromHandle(s.target)), s.channel);
        start = s.axis == tween_detail::kAllAxes ? Pack3(v) : Vec4{v[s.axis], 0, 0, 0};
        break;
      }
      case Channel::Field:
        // Fills the first dim floats; the others keep what Extra::from holds.
        std::memcpy(&start, s.field, sizeof(float) * s.dim);
        break;
      case Channel::Member: {
        tween_detail::MemberAccess access = extras_[index]->member;  // the getter may start tweens (and move slots)
        access.read(Object::FromHandle(s.target), access, start);
        break;
      }
      case Channel::Function:
        if (extras_[index]->get) extras_[index]->get(start);
        break;
      default:
        break;
    }
  }
  Slot& s2 = slots_[index];  // a getter may have started tweens
  s2.start = start;
  // Turns the offset into an end value. Restart does not come through here again, so it is added
  // once. Punch and Shake are offsets from the start already.
  if (s2.relative && s2.shape == Shape::To) s2.end = s2.start + s2.end;
  // Vibrato 10 over 0.35 s gives 3 half swings; a very short punch still gets one.
  if (s2.shape == Shape::Punch) s2.halfSwings = std::max(1, static_cast<int>(static_cast<float>(s2.vibrato) * s2.duration));
  if (s2.shape == Shape::Shake) {
    // At least two points: one away from the start and the one back at it.
    int count = std::max(2, static_cast<int>(static_cast<float>(s2.vibrato) * s2.duration));
    // Made once per tween, so later loops and restarts repeat the same path.
    extras_[index]->shakePoints = MakeShakePath(count, Xyz(s2.end), s2.randomness, s2.fadeOut);
  }
}

void TweenManager::Apply(uint32_t index, float t) {
  const Slot& s = slots_[index];
  float p = EvaluateEase(s.ease, t, s.easeParameter, s.easePeriod);
  if (IsRotation(s.channel)) {
    auto* tr = static_cast<Transform*>(Object::FromHandle(s.target));
    Quat start = UnpackQuat(s.start);
    Quat q;
    switch (s.rotateMode) {
      case RotateMode::Fast: q = glm::slerp(start, UnpackQuat(s.aux), p); break;
      case RotateMode::FastBeyond360: q = QuatFromEuler(Xyz(s.aux) + (Xyz(s.end) - Xyz(s.aux)) * p); break;
      // The growing turn on the right goes about the object's own axes; on the left, as in the
      // next case, about the axes outside it.
      case RotateMode::LocalAxisAdd: q = start * QuatFromEuler(Xyz(s.end) * p); break;
      case RotateMode::WorldAxisAdd: q = QuatFromEuler(Xyz(s.end) * p) * start; break;
    }
    if (s.channel == Channel::Rotation) tr->SetRotation(q);
    else tr->SetLocalRotation(q);
    return;
  }
  Vec4 v;
  switch (s.shape) {
    case Shape::To: v = s.start + (s.end - s.start) * p; break;
    // The wave is 0 at both ends, so a punch leaves the start value unchanged when it is over.
    case Shape::Punch: v = s.start + s.end * PunchWave(p, s.halfSwings, s.elasticity); break;
    case Shape::Shake: v = s.start + Pack3(ShakeOffset(extras_[index]->shakePoints, p)); break;
  }
  // Rounds the finished value, start included, to whole numbers, not the offset alone.
  if (s.snapping) v = glm::round(v);
  switch (s.channel) {
    case Channel::Position:
    case Channel::LocalPosition:
    case Channel::LocalScale: {
      auto* tr = static_cast<Transform*>(Object::FromHandle(s.target));
      if (s.axis == tween_detail::kAllAxes) {
        WriteVector(*tr, s.channel, Xyz(v));
      } else {
        // The other two axes are read again at each step, so tweens on X and on Y can move the
        // same transform together.
        Vec3 cur = ReadVector(*tr, s.channel);
        cur[s.axis] = v.x;
        WriteVector(*tr, s.channel, cur);
      }
      break;
    }
    case Channel::Field:
      // Copies dim floats and no more, so that what lies behind the field in memory is left alone.
      std::memcpy(s.field, &v, sizeof(float) * s.dim);
      break;
    case Channel::Member: {
      tween_detail::MemberAccess access = extras_[index]->member;  // the setter may start tweens (and move slots)
      access.write(Object::FromHandle(s.target), access, v);
      break;
    }
    case Channel::Function:
      if (extras_[index]->set) extras_[index]->set(v);
      break;
    default:
      break;
  }
}

void TweenManager::Finish(uint32_t index) {
  // Dead before any callback, so that OnComplete runs once whatever the callbacks do.
  const Slot& s = slots_[index];
  // A yo-yo of 2 plays rests at its start, one of 3 at its end.
  Apply(index, EndTime(s.loops, s.loopType));
  MarkDead(index);
  // Gives listeners one more call, now that the final value is in place.
  if (slots_[index].hasOnUpdate) Call(extras_[index]->onUpdate, "OnUpdate", index);
  Call(extras_[index]->onComplete, "OnComplete", index);
}

void TweenManager::Restart(uint32_t index, bool includeDelay) {
  Slot& s = slots_[index];
  s.playTime = 0;
  s.plays = 0;
  // Even a tween that has started waits again when the delay is included.
  s.delayLeft = includeDelay ? s.delay : 0;
  s.paused = false;
  s.bornFrame = CurrentFrame();
  // Puts the value back at once, using the start value read the first time. A tween that has not
  // started has none yet.
  if (s.started && TargetAlive(s)) Apply(index, 0);
}

void TweenManager::Complete(uint32_t index) {
  const Slot& s = slots_[index];
  if (!TargetAlive(s) || s.loops < 0) {
    MarkDead(index);  // gone, or endless: nothing to complete
    return;
  }
  try {
    // A tween still in its delay has read no start value, and the resting value may depend on it.
    if (!s.started) Startup(index);
    Finish(index);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[Tweens] ") + extras_[index]->what + " could not complete: " + e.what());
    MarkDead(index);
  }
}

// ---- Killing ---------------------------------------------------------------------------------------------

int TweenManager::Kill(Object* target, bool complete) {
  ObjectHandle handle = target ? target->handle() : ObjectHandle{};
  int killed = 0;
  // Fixed before the loop, so tweens started by an OnComplete on the way are not killed too.
  size_t count = order_.size();
  for (size_t i = 0; i < count; ++i) {
    uint32_t index = order_[i];
    const Slot& s = slots_[index];
    // Compares the target itself, not its owner: killing by a GameObject leaves the tweens of its
    // Transform running. A null target matches them all.
    if (!s.alive || (target && (!s.hasTarget || s.target != handle))) continue;
    ++killed;
    if (complete) Complete(index);
    else MarkDead(index);
  }
  return killed;
}

bool TweenManager::IsTweening(Object* target) const {
  if (!target) return false;
  for (uint32_t index : order_) {
    const Slot& s = slots_[index];
    if (s.alive && s.hasTarget && s.target == target->handle()) return true;
  }
  return false;
}

int TweenManager::activeCount() const { return live_; }

// ---- Handle ----------------------------------------------------------------------------------------------

namespace {
template <class F>
Tween Edit(const Tween& t, F&& f) {
  // Without a current world the edit is dropped. The handle comes back unchanged either way, so
  // settings can be chained, and each edit looks the tween up for itself.
  if (TweenManager* m = Manager()) f(*m);
  return t;
}
}  // namespace

bool Tween::IsActive() const {
  TweenManager* m = Manager();
  return m && m->Find(*this);
}
bool Tween::IsPlaying() const {
  TweenManager* m = Manager();
  auto* s = m ? m->Find(*this) : nullptr;
  // A tween still waiting out its delay counts as playing.
  return s && !s->paused;
}
bool Tween::IsPaused() const {
  TweenManager* m = Manager();
  auto* s = m ? m->Find(*this) : nullptr;
  return s && s->paused;
}

Tween Tween::SetEase(Ease ease) const { return SetEase(ease, DefaultEaseParameter(ease), kDefaultElasticPeriod); }

Tween Tween::SetEase(Ease ease, float parameter, float period) const {
  return Edit(*this, [&](TweenManager& m) {
    if (auto* s = m.Find(*this)) {
      s->ease = ease;
      s->easeParameter = parameter;
      s->easePeriod = period;
    }
  });
}

Tween Tween::SetLoops(int loops, LoopType type) const {
  return Edit(*this, [&](TweenManager& m) {
    if (auto* s = m.Find(*this)) {
      // 0 means one play, and a negative number means forever.
      s->loops = loops < 0 ? -1 : std::max(1, loops);
      s->loopType = type;
    }
  });
}

Tween Tween::SetDelay(float seconds) const {
  return Edit(*this, [&](TweenManager& m) {
    if (auto* s = m.Find(*this)) {
      s->delay = std::max(0.0f, seconds);
      // Starts the wait over at the full new length. Once the tween has started, the value only
      // matters to Restart.
      if (!s->started) s->delayLeft = s->delay;
    }
  });
}

Tween Tween::SetUpdate(bool ignoreTimeScale) const {
  return Edit(*this, [&](TweenManager& m) {
    if (auto* s = m.Find(*this)) s->ignoreTimeScale = ignoreTimeScale;
  });
}

Tween Tween::SetRelative(bool relative) const {
  return Edit(*this, [&](TweenManager& m) {
    // Startup works the offset into the end value, so a later change would have no effect.
    if (auto* s = m.Find(*this); s && !s->started) s->relative = relative;
  });
}

Tween Tween::SetTarget(Object* target) const {
  return Edit(*this, [&](TweenManager& m) {
    auto* s = m.Find(*this);
    if (!s) return;
    // Startup and Apply treat the target as the type this channel was made for, so another object
    // must not take its place.
    if (WritesThroughTarget(s->channel)) {
      Debug::LogError(std::string("[Tweens] SetTarget: ") + m.ExtraOf(*this).what +
                      " keeps the object it animates as its target");
      return;
    }
    TweenManager::AssignTarget(*s, target);
  });
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
  return Edit(*this, [&](TweenManager& m) {
    if (auto* s = m.Find(*this)) {
      // The flag must follow the callback, because Step and Finish look at the flag alone.
      s->hasOnUpdate = static_cast<bool>(callback);
      m.ExtraOf(*this).onUpdate = std::move(callback);
    }
  });
}

Tween Tween::OnComplete(std::function<void()> callback) const {
  return Edit(*this, [&](TweenManager& m) {
    if (m.Find(*this)) m.ExtraOf(*this).onComplete = std::move(callback);
  });
}

void Tween::Pause() const {
  Edit(*this, [&](TweenManager& m) {
    if (auto* s = m.Find(*this)) s->paused = true;
  });
}

void Tween::Play() const {
  Edit(*this, [&](TweenManager& m) {
    if (auto* s = m.Find(*this)) s->paused = false;
  });
}

void Tween::Restart(bool includeDelay) const {
  Edit(*this, [&](TweenManager& m) {
    if (m.Find(*this)) m.Restart(index_, includeDelay);
  });
}

void Tween::Complete() const {
  Edit(*this, [&](TweenManager& m) {
    if (m.Find(*this)) m.Complete(index_);
  });
}

void Tween::Kill(bool complete) const {
  if (complete) {
    // Writes the resting value and runs the callbacks; the plain kill below leaves the value where
    // it is and runs none.
    Complete();
    return;
  }
  Edit(*this, [&](TweenManager& m) {
    if (m.Find(*this)) m.MarkDead(index_);
  });
}

// ---- Facade --------------------------------------------------------------------------------------------

Tween Tweens::Start(TweenDesc desc) {
  TweenManager* m = Manager();
  // With no world the tween is dropped with its callbacks, and the caller gets an empty handle.
  if (!m) return {};
  return m->Create(std::move(desc));
}

Tween Tweens::MissingTarget(const char* what) {
  Debug::LogError(std::string("[Tweens] ") + what + ": no target; nothing is tweened");
  // An empty handle lets the caller's chained settings run without a check.
  return {};
}

namespace {

TweenDesc TransformDesc(Transform* t, Channel channel, uint8_t axis, Vec4 end, float duration, const char* what) {
  TweenDesc desc;
  desc.channel = channel;
  desc.dim = axis == tween_detail::kAllAxes ? 3 : 1;
  desc.axis = axis;
  desc.target = t;
  desc.end = end;
  desc.duration = duration;
  desc.what = what;
  return desc;
}

TweenDesc ShakeDesc(Transform* t, Channel channel, float duration, Vec3 strength, int vibrato, float randomness,
                    bool snapping, bool fadeOut, const char* what) {
  // The strength travels as the end value; Startup builds the random path from it.
  TweenDesc desc = TransformDesc(t, channel, tween_detail::kAllAxes, Pack3(strength), duration, what);
  desc.shape = Shape::Shake;
  desc.vibrato = vibrato;
  desc.randomness = randomness;
  desc.snapping = snapping;
  desc.fadeOut = fadeOut;
  return desc;
}

}  // namespace

// The last argument is never used as a value: its type alone decides what the function takes, Vec3
// or float, and with it which PackValue is called.
#define SR_TRANSFORM_TWEEN(Name, channel, axis, pack)                                        \
  Tween Tweens::Name(Transform* t, decltype(pack) to, float duration) {                      \
    if (!t) return MissingTarget(#Name);                                                     \
    return Start(TransformDesc(t, Channel::channel, axis, PackValue(to), duration, #Name));  \
  }

namespace {
Vec4 PackValue(const Vec3& v) { return Pack3(v); }
Vec4 PackValue(float v) { return {v, 0, 0, 0}; }
}  // namespace

SR_TRANSFORM_TWEEN(Move, Position, tween_detail::kAllAxes, Vec3{})
SR_TRANSFORM_TWEEN(MoveX, Position, 0, 0.0f)
SR_TRANSFORM_TWEEN(MoveY, Position, 1, 0.0f)
SR_TRANSFORM_TWEEN(MoveZ, Position, 2, 0.0f)
SR_TRANSFORM_TWEEN(LocalMove, LocalPosition, tween_detail::kAllAxes, Vec3{})
SR_TRANSFORM_TWEEN(LocalMoveX, LocalPosition, 0, 0.0f)
SR_TRANSFORM_TWEEN(LocalMoveY, LocalPosition, 1, 0.0f)
SR_TRANSFORM_TWEEN(LocalMoveZ, LocalPosition, 2, 0.0f)
SR_TRANSFORM_TWEEN(Scale, LocalScale, tween_detail::kAllAxes, Vec3{})
#undef SR_TRANSFORM_TWEEN

Tween Tweens::Scale(Transform* t, float to, float duration) { return Scale(t, Vec3(to), duration); }

Tween Tweens::Rotate(Transform* t, Vec3 to, float duration, RotateMode mode) {
  if (!t) return MissingTarget("Rotate");
  TweenDesc desc = TransformDesc(t, Channel::Rotation, tween_detail::kAllAxes, Pack3(to), duration, "Rotate");
  // The mode decides in Startup what is prepared and in Apply how the two rotations are blended.
  desc.rotateMode = static_cast<uint8_t>(mode);
  return Start(std::move(desc));
}

Tween Tweens::LocalRotate(Transform* t, Vec3 to, float duration, RotateMode mode) {
  if (!t) return MissingTarget("LocalRotate");
  TweenDesc desc = TransformDesc(t, Channel::LocalRotation, tween_detail::kAllAxes, Pack3(to), duration, "LocalRotate");
  desc.rotateMode = static_cast<uint8_t>(mode);
  return Start(std::move(desc));
}

Tween Tweens::PunchPosition(Transform* t, Vec3 punch, float duration, int vibrato, float elasticity) {
  if (!t) return MissingTarget("PunchPosition");
  TweenDesc desc = TransformDesc(t, Channel::LocalPosition, tween_detail::kAllAxes, Pack3(punch), duration, "PunchPosition");
  desc.shape = Shape::Punch;
  desc.vibrato = vibrato;
  desc.elasticity = elasticity;
  return Start(std::move(desc));
}

Tween Tweens::PunchScale(Transform* t, Vec3 punch, float duration, int vibrato, float elasticity) {
  if (!t) return MissingTarget("PunchScale");
  TweenDesc desc = TransformDesc(t, Channel::LocalScale, tween_detail::kAllAxes, Pack3(punch), duration, "PunchScale");
  desc.shape = Shape::Punch;
  desc.vibrato = vibrato;
  desc.elasticity = elasticity;
  return Start(std::move(desc));
}

Tween Tweens::ShakePosition(Transform* t, float duration, Vec3 strength, int vibrato, float randomness, bool snapping,
                            bool fadeOut) {
  if (!t) return MissingTarget("ShakePosition");
  return Start(ShakeDesc(t, Channel::LocalPosition, duration, strength, vibrato, randomness, snapping, fadeOut,
                         "ShakePosition"));
}

Tween Tweens::ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness, bool snapping,
                            bool fadeOut) {
  // The same strength on all three axes.
  return ShakePosition(t, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}

Tween Tweens::ShakeScale(Transform* t, float duration, Vec3 strength, int vibrato, float randomness, bool snapping,
                         bool fadeOut) {
  if (!t) return MissingTarget("ShakeScale");
  return Start(ShakeDesc(t, Channel::LocalScale, duration, strength, vibrato, randomness, snapping, fadeOut,
                         "ShakeScale"));
}

Tween Tweens::ShakeScale(Transform* t, float duration, float strength, int vibrato, float randomness, bool snapping,
                         bool fadeOut) {
  return ShakeScale(t, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}

Tween Tweens::FieldOfView(Camera* camera, float to, float duration) {
  if (!camera) return MissingTarget("FieldOfView");
  return To(camera, &camera->fieldOfView, to, duration);
}

Tween Tweens::Fade(Object* target, Color* field, float alpha, float duration) {
  if (!field) return MissingTarget("Fade (field)");
  // The tween keeps the address of the alpha, so the colour must live as long as the tween does.
  // Passing its owner as the target ends the tween along with it.
  return To(target, &field->a, alpha, duration);
}

Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue, Object* target) {
  TweenDesc desc;
  desc.channel = Channel::Function;
  desc.dim = 1;
  desc.target = target;
  desc.hasFrom = true;
  desc.from = {from, 0, 0, 0};
  desc.end = {to, 0, 0, 0};
  desc.duration = duration;
  // An empty onValue leaves no setter, and Apply then writes nothing while time and callbacks go
  // on.
  if (onValue) desc.set = [f = std::move(onValue)](const Vec4& v) { f(v.x); };
  desc.what = "Value";
  return Start(std::move(desc));
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale) {
  TweenDesc desc;
  // The wait is the duration of a tween that is given no value to animate. Even 0 seconds does not
  // call back at once, but in an Update of a later frame.
  desc.duration = seconds;
  desc.ignoreTimeScale = ignoreTimeScale;
  desc.onComplete = std::move(callback);
  desc.what = "DelayedCall";
  return Start(std::move(desc));
}

int Tweens::Kill(Object* target, bool complete) {
  TweenManager* m = Manager();
  // The manager takes null as every tween, so a missing target is stopped here and kills none.
  return m && target ? m->Kill(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
  TweenManager* m = Manager();
  return m ? m->Kill(nullptr, complete) : 0;
}

bool Tweens::IsTweening(Object* target) {
  TweenManager* m = Manager();
  return m && m->IsTweening(target);
}

int Tweens::ActiveCount() {
  TweenManager* m = Manager();
  return m ? m->activeCount() : 0;
}

}  // namespace sr
