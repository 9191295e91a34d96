// The shared vocabulary of a run: the enumerations of the tuning record and the contact tags by
// which colliding objects recognise each other. (The physics layers are in run/Layers.h.)
#pragma once

#include "platform/Reflect.h"

#include <string_view>

namespace sr {

// Which of the two looks of the bullet template is shown (child 0 or child 1).
SR_ENUM(TypeBulletTheme, BulletTheme1 = 0, BulletTheme2 = 1)
// The kind of a finish section; Type3 is the merge battle against bosses.
SR_ENUM(TypeFinish, Type1 = 0, Type2 = 1, Type3 = 2)
// What a gate does to the squad or to the shooter touching it.
SR_ENUM(TypeGate, Lvx2 = 0, LvDiv2 = 1, MultiShot = 2, SpreadShot = 3, FireRateUp = 4, FireRateDown = 5,
        AddChar = 6, AddRange = 7, MinusRange = 8)
// A declared colour-theme choice; nothing reads it.
SR_ENUM(TypeTheme, Theme1 = 0, Theme2 = 1, Theme3 = 2)

// Authored hit points: at least one (a target that starts dead misplays) and far enough below the
// 32-bit limit that subtracting a bullet's damage cannot overflow.
inline constexpr FieldRule kHitPointsRule = FieldRule::Range(1, 1e9);

// Contact tags, exactly as the templates carry them.
struct Tags {
  static constexpr std::string_view Bullet = "Bullet";            // every bullet
  static constexpr std::string_view Char = "2048";                // shooters and battle units
  static constexpr std::string_view Collect2048 = "Collect2048";  // number pickups
  static constexpr std::string_view Base = "Base";                // the part of an obstacle that kills
  static constexpr std::string_view Gate = "Gate";
  static constexpr std::string_view Money = "Money";              // loose coins on the track
  static constexpr std::string_view Goal = "Goal";                // the entrance of the finish section
  static constexpr std::string_view Slope = "Slope";
  static constexpr std::string_view EndSlope = "EndSlope";
  static constexpr std::string_view MoneyBox = "MoneyBox";        // met by a solid collision
  static constexpr std::string_view GiftFinish = "GiftFinish";    // found by a ray from a tap
};

}  // namespace sr
