// Internals of the tween library shared by Tween.h's templates and Tween.cpp: how a new tween is
// described, how tweened values are packed, and the typed accessors of member-function tweens.
// Game code uses Tween.h only.
#pragma once

#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/Object.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>

namespace sr {

namespace tween_detail {

// Every tweened value travels as a Vec4; `Dim` says how many components are meaningful.
template <class V> struct Packing;
template <> struct Packing<float> {
  static constexpr uint8_t kDim = 1;
  static Vec4 Pack(float v) { return {v, 0, 0, 0}; }
  static float Unpack(const Vec4& p) { return p.x; }
};
template <> struct Packing<Vec2> {
  static constexpr uint8_t kDim = 2;
  static Vec4 Pack(const Vec2& v) { return {v.x, v.y, 0, 0}; }
  static Vec2 Unpack(const Vec4& p) { return {p.x, p.y}; }
};
template <> struct Packing<Vec3> {
  static constexpr uint8_t kDim = 3;
  static Vec4 Pack(const Vec3& v) { return {v.x, v.y, v.z, 0}; }
  static Vec3 Unpack(const Vec4& p) { return {p.x, p.y, p.z}; }
};
template <> struct Packing<Color> {
  static constexpr uint8_t kDim = 4;
  static Vec4 Pack(const Color& c) { return c.ToVec4(); }
  static Color Unpack(const Vec4& p) { return Color::FromVec4(p); }
};
template <class V>
concept Tweenable = requires { Packing<V>::kDim; };

// Reads and writes a value through a pair of member functions of the target, without a
// std::function: the member pointers are kept as bytes and typed trampolines call them.
struct MemberAccess {
  using Read = void (*)(Object*, const MemberAccess&, Vec4&);
  using Write = void (*)(Object*, const MemberAccess&, const Vec4&);
  Read read = nullptr;
  Write write = nullptr;
  alignas(8) unsigned char getter[16] = {};
  alignas(8) unsigned char setter[16] = {};
};

template <class T, class G, class S>
struct MemberTrampolines {
  using V = std::remove_cvref_t<S>;
  using Getter = G (T::*)() const;
  using Setter = void (T::*)(S);
  static_assert(sizeof(Getter) <= 16 && sizeof(Setter) <= 16, "member pointer larger than expected");

  static Getter GetterOf(const MemberAccess& a) { Getter g; std::memcpy(&g, a.getter, sizeof g); return g; }
  static Setter SetterOf(const MemberAccess& a) { Setter s; std::memcpy(&s, a.setter, sizeof s); return s; }

  static void ReadValue(Object* o, const MemberAccess& a, Vec4& out) {
    out = Packing<V>::Pack((static_cast<T*>(o)->*GetterOf(a))());
  }
  static void WriteValue(Object* o, const MemberAccess& a, const Vec4& v) {
    (static_cast<T*>(o)->*SetterOf(a))(Packing<V>::Unpack(v));
  }
  // Alpha of a colour property: only the alpha channel is tweened; the colour's other channels
  // are read back each step so that a tint set meanwhile is kept.
  static void ReadAlpha(Object* o, const MemberAccess& a, Vec4& out) {
    out = {Color((static_cast<T*>(o)->*GetterOf(a))()).a, 0, 0, 0};
  }
  static void WriteAlpha(Object* o, const MemberAccess& a, const Vec4& v) {
    T* t = static_cast<T*>(o);
    Color c = (t->*GetterOf(a))();
    c.a = v.x;
    (t->*SetterOf(a))(c);
  }

  template <bool AlphaOnly>
  static MemberAccess Make(Getter g, Setter s) {
    MemberAccess a;
    std::memcpy(a.getter, &g, sizeof g);
    std::memcpy(a.setter, &s, sizeof s);
    if constexpr (AlphaOnly) {
      a.read = &ReadAlpha;
      a.write = &WriteAlpha;
    } else {
      a.read = &ReadValue;
      a.write = &WriteValue;
    }
    return a;
  }
};

// What a tween drives.
enum class Channel : uint8_t {
  None,           // nothing: a delayed call, or a value handed to OnValue only
  Position,       // world position of a Transform
  LocalPosition,
  LocalScale,
  Rotation,       // world rotation of a Transform
  LocalRotation,
  Field,          // a value stored at `field` (inside the target, or outliving the tween)
  Member,         // a getter/setter pair of the target
  Function,       // std::function getter and setter
};

// How the value follows time.
enum class Shape : uint8_t {
  To,     // start → end
  Punch,  // start + a decaying oscillation towards `end` and back
  Shake,  // start + random offsets of at most `end`, back to start at the end
};

inline constexpr uint8_t kAllAxes = 0xFF;

// The description of a new tween, filled by the Tweens facade.
struct TweenDesc {
  Channel channel = Channel::None;
  Shape shape = Shape::To;
  uint8_t dim = 0;             // components of the value
  uint8_t axis = kAllAxes;     // one component of a Transform vector (0 x, 1 y, 2 z) or all
  uint8_t rotateMode = 0;      // a RotateMode
  Object* target = nullptr;    // checked every step; the tween is dropped once it is gone
  void* field = nullptr;
  MemberAccess member;
  std::function<void(Vec4&)> get;
  std::function<void(const Vec4&)> set;
  Vec4 end{0};                 // end value, punch vector or shake strength
  bool hasFrom = false;        // start from `from` instead of the current value
  Vec4 from{0};
  float duration = 0;          // seconds
  bool ignoreTimeScale = false;
  // Punch and shake.
  int vibrato = 10;
  float elasticity = 1;        // punch: how far it swings back past the start (0..1)
  float randomness = 90;       // shake: degrees a direction may turn from the opposite of the last
  bool snapping = false;       // shake: whole units only
  bool fadeOut = true;         // shake: strength falls to zero over the duration
  std::function<void()> onComplete;
  const char* what = "tween";  // for log lines
};

}  // namespace tween_detail
}  // namespace sr
