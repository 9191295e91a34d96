// A gate across the track. Its kind (TypeGate) decides what it does to the squad or to the
// shooter that touches it: one level up or down for that shooter, double or spread shots, more
// or less fire rate, or one more shooter. Good gates wear the "up" look, bad ones the "down"
// look; the icon and caption come from DataConfig.gateConfigs. Some gates slide left and right.
// A used gate's glass turns grey and the runner's pop-up caption names what was gained.
//
// The shooter's contact handling calls LogicGate (it skips level gates while the shooter's isX2
// is set). Gates that act once (FireRateUp, FireRateDown, AddChar) switch their trigger off; the
// others act on every shooter whose trigger passes through them.
#pragma once

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Texture.h"
#include "run/RunTypes.h"

#include <string>

namespace sr {

class BoxCollider;
class Char2048;
class ChildController;
class Renderer;
class SpriteRenderer;
class TextMesh;
struct DataConfig;

class GateController final : public Behaviour {
  SR_COMPONENT(GateController)

  static constexpr int32_t kFireRateStep = 8;        // shots per second a fire-rate gate adds or takes
  static constexpr float kTriggerPause = 0.2f;       // s (real time) a level gate turns the shooter's trigger off
  static constexpr float kLevelGateCooldown = 1.0f;  // s (real time) the shooter ignores level gates after one

  // ---- Fields ----
  Ref<BoxCollider> boxCollider;           // the gate's trigger
  TypeGate typeGate = TypeGate::Lvx2;
  Ref<Renderer> rendererGate;             // the frame
  Ref<Renderer> rendererGlass;            // the glass panel
  AssetRef<Texture> gateColorUp, glassColorUp;      // the "up" look of frame and glass
  AssetRef<Texture> gateColorDown, glassColorDown;  // the "down" look
  Ref<SpriteRenderer> spriteRenderer;     // the icon
  Ref<TextMesh> textEff;                  // the caption
  bool isMoving = false;                  // slides between -maxX and +maxX
  Ref<TextMesh> fireRate;                 // the value label ("+8"/"-8", range gates "+5"/"-5")
  Color up = Color::White(), down = Color::White();  // pop-up caption colours of good and bad gates
  std::string textSp;                     // appended to the pop-up caption
  Color col = Color::White();             // the pop-up caption colour of this gate
  AssetRef<Texture> mktChangeGray;        // the glass of a used gate

  // ---- Read-only properties ----
  static const DataConfig& config();
  static float moveSpeed();  // DataConfig.moveSpeed: upper bound of the sliding speed, units/s
  static float maxX();       // DataConfig.maxX: the sliding turning point, local units

  // ---- Operations ----
  // Look, value label, pop-up colour, icon and caption for typeGate. A kind without a
  // gateConfigs entry is logged as a configuration error and gets no icon, caption or sliding.
  // Throws std::out_of_range for a typeGate outside TypeGate.
  void InitGate();
  // Applies the gate to the squad and to the shooter that touched it (either may be null: the
  // part that needs it is skipped), greys the glass and shows the runner's pop-up caption.
  // Throws std::out_of_range for a typeGate outside TypeGate.
  void LogicGate(ChildController* childController, Char2048* char2048);
  // Starts sliding at a random speed in [1, moveSpeed] units/s towards a random side.
  void MovingLeftRight();
  // Slides towards maxX × direction (direction ±1) at `speed` units/s (game time, linear), then
  // swings between +maxX and -maxX for good.
  void MovingLeftRight(float speed, float direction);
  // False after InitGate met a kind without a gateConfigs entry.
  bool configured() const { return configured_; }

  void Reflect(FieldVisitor& v) override;
  void Start() override;

 private:
  void SetLook(bool good);
  void ShowValueLabel(const std::string& value);
  void ApplyLevelGate(Char2048& shooter, int32_t change);
  void ShowPopUp(ChildController* childController);
  void PlayGateSound();

  bool configured_ = false;
};

}  // namespace sr
