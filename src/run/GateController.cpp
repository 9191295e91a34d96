#include "run/GateController.h"

#include "framework/SoundManager.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Renderer.h"
#include "platform/Text.h"
#include "platform/TextMesh.h"
#include "platform/Tween.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/DataConfig.h"
#include "run/Gameplay.h"
#include "run/PlayerController.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace sr {
namespace {

[[noreturn]] void ThrowUnknownKind(TypeGate type) {
  throw std::out_of_range("GateController: typeGate " + std::to_string(static_cast<int32_t>(type)) +
                          " is not a TypeGate");
}

}  // namespace

const DataConfig& GateController::config() { return Gameplay::Tuning(); }
float GateController::moveSpeed() { return config().moveSpeed; }
float GateController::maxX() { return config().maxX; }

void GateController::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("boxCollider", boxCollider);
  v("typeGate", typeGate);
  v("rendererGate", rendererGate);
  v("rendererGlass", rendererGlass);
  v("gateColorUp", gateColorUp);
  v("glassColorUp", glassColorUp);
  v("gateColorDown", gateColorDown);
  v("glassColorDown", glassColorDown);
  v("spriteRenderer", spriteRenderer);
  v("textEff", textEff);
  v("isMoving", isMoving);
  v("fireRate", fireRate);
  v("up", up);
  v("down", down);
  v("textSp", textSp);
  v("col", col);
  v("mktChangeGray", mktChangeGray);
}

void GateController::Start() {
  InitGate();
  if (isMoving && configured_) MovingLeftRight();
}

// ---- Set-up -------------------------------------------------------------------------------------

void GateController::InitGate() {
  configured_ = false;
  if (fireRate) fireRate->gameObject()->SetActive(false);
  textSp = "";

  switch (typeGate) {
    case TypeGate::Lvx2:
    case TypeGate::MultiShot:
    case TypeGate::SpreadShot:
    case TypeGate::AddChar:
      SetLook(true);
      break;
    case TypeGate::LvDiv2:
      SetLook(false);
      break;
    // A fire-rate gate shows the change it makes; the range gates change nothing and keep the
    // label of their look.
    case TypeGate::FireRateUp:
      SetLook(true);
      ShowValueLabel("+" + std::to_string(kFireRateStep));
      break;
    case TypeGate::FireRateDown:
      SetLook(false);
      ShowValueLabel("-" + std::to_string(kFireRateStep));
      break;
    case TypeGate::AddRange:
      SetLook(true);
      ShowValueLabel("+5");
      break;
    case TypeGate::MinusRange:
      SetLook(false);
      ShowValueLabel("-5");
      break;
    default:
      ThrowUnknownKind(typeGate);
  }

  const GateConfig* entry = config().FindGateConfig(typeGate);
  if (!entry) {
    Debug::LogError("[GateController] " + Gameplay::TuningName() + ": gateConfigs has no entry for typeGate '" +
                    EnumName(typeGate) + "' (gate '" + name() + "'): no icon, caption or sliding");
    return;
  }
  if (spriteRenderer) {
    if (Sprite* icon = entry->icon.get()) spriteRenderer->SetSprite(icon);
    else spriteRenderer->gameObject()->SetActive(false);
  }
  if (textEff) textEff->SetText(entry->text);
  configured_ = true;
}

void GateController::SetLook(bool good) {
  if (Renderer* frame = rendererGate.get()) frame->material()->SetMainTexture((good ? gateColorUp : gateColorDown).get());
  if (Renderer* glass = rendererGlass.get())
    glass->material()->SetMainTexture((good ? glassColorUp : glassColorDown).get());
  col = good ? up : down;
}

void GateController::ShowValueLabel(const std::string& value) {
  if (fireRate) {
    fireRate->gameObject()->SetActive(true);
    fireRate->SetText(value);
  }
  textSp = value;
}

// ---- Sliding ------------------------------------------------------------------------------------

void GateController::MovingLeftRight() {
  float speed = Random::Range(1.0f, moveSpeed());
  float direction = Random::Range(0, 2) == 0 ? -1.0f : 1.0f;
  MovingLeftRight(speed, direction);
}

void GateController::MovingLeftRight(float speed, float direction) {
  if (!(speed > 0)) {
    Debug::LogError("[GateController] " + Gameplay::TuningName() + ": moveSpeed gives gate '" + name() +
                    "' no speed to slide with");
    return;
  }
  Transform* t = transform();
  const float end = maxX() * direction;
  const float first = std::fabs(end - t->localPosition().x) / speed;
  const float swing = std::fabs(-end - end) / speed;
  Ref<Transform> self(t);
  Tweens::LocalMoveX(t, end, first).SetEase(Ease::Linear).OnComplete([self, end, swing] {
    if (Transform* moved = self.get())
      Tweens::LocalMoveX(moved, -end, swing).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  });
}

// ---- Use ----------------------------------------------------------------------------------------

void GateController::LogicGate(ChildController* childController, Char2048* char2048) {
  switch (typeGate) {
    case TypeGate::Lvx2:
      if (char2048) ApplyLevelGate(*char2048, +1);
      PlayGateSound();
      break;
    case TypeGate::LvDiv2:
      if (char2048 && char2048->currentLevel >= 1) ApplyLevelGate(*char2048, -1);
      break;
    case TypeGate::MultiShot:
      if (childController) childController->UpdateMultiShot(true);
      PlayGateSound();
      break;
    case TypeGate::SpreadShot:
      if (childController) childController->UpdateSpreadShot(true);
      PlayGateSound();
      break;
    case TypeGate::FireRateUp:
      if (childController) childController->UpdateFireRate(kFireRateStep);
      PlayGateSound();
      if (boxCollider) boxCollider->SetEnabled(false);
      break;
    case TypeGate::FireRateDown:
      if (childController) childController->UpdateFireRate(-kFireRateStep);
      if (boxCollider) boxCollider->SetEnabled(false);
      break;
    case TypeGate::AddChar:
      if (childController) childController->Stack(0);
      PlayGateSound();
      if (boxCollider) boxCollider->SetEnabled(false);
      break;
    case TypeGate::AddRange:
    case TypeGate::MinusRange:
      break;
    default:
      ThrowUnknownKind(typeGate);
  }

  if (Renderer* glass = rendererGlass.get()) glass->material()->SetMainTexture(mktChangeGray.get());
  ShowPopUp(childController);
}

// The shooter changes level with the level-change effect and ignores level gates for a moment:
// its trigger pauses (so the contact with this gate ends and may start again) and isX2 holds
// for a second of real time, so passing through one gate, or two close ones, counts once.
void GateController::ApplyLevelGate(Char2048& shooter, int32_t change) {
  shooter.isX2 = true;
  shooter.currentLevel += change;
  shooter.ChangeMatText(shooter.currentLevel, true);
  Ref<Char2048> who(&shooter);
  if (BoxCollider* trigger = shooter.boxTrigger()) {
    trigger->SetEnabled(false);
    Ref<BoxCollider> paused(trigger);
    Tweens::DelayedCall(kTriggerPause, [paused] {
      if (BoxCollider* c = paused.get()) c->SetEnabled(true);
    });
  }
  // No tween target: killing the shooter's tweens (a line-up) must not leave isX2 set for good.
  Tweens::DelayedCall(kLevelGateCooldown, [who] {
    if (Char2048* c = who.get()) c->isX2 = false;
  });
}

void GateController::ShowPopUp(ChildController* childController) {
  PlayerController* runner = childController ? childController->playerController.get() : nullptr;
  if (!runner) runner = Char2048::playerController();
  Text* popUp = runner ? runner->textEffCanvas.get() : nullptr;
  if (!popUp) return;
  popUp->gameObject()->SetActive(true);
  popUp->SetText((textEff ? textEff->text() : std::string()) + textSp);
  popUp->SetColor(col);
}

void GateController::PlayGateSound() { SoundManager::PlaySfx("green"); }

}  // namespace sr
