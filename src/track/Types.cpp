#include "track/Types.h"

#include "platform/Component.h"
#include "track/AllFinishControl.h"
#include "track/AutoRound.h"
#include "track/BaseController.h"
#include "track/BossType2.h"
#include "track/BreakBaseAnim.h"
#include "track/CharFinish3.h"
#include "track/DeadChar.h"
#include "track/EffectBreak.h"
#include "track/FightFocus.h"
#include "track/Finish3Controller.h"
#include "track/FinishController.h"
#include "track/FinishState.h"
#include "track/GiftController.h"
#include "track/GiftFinish.h"
#include "track/HeadController.h"
#include "track/HeadTailRun.h"
#include "track/LookAtCam.h"
#include "track/MoneyBox.h"
#include "track/ObtacleRotate.h"
#include "track/Obtacles.h"
#include "track/RockController.h"
#include "track/SlopeAnim.h"
#include "track/SlotFinish3.h"
#include "track/SnakeEnemy.h"
#include "track/TextEffectCanvas.h"
#include "track/WallCheckState.h"

namespace sr {

void RegisterTrackTypes() {
  ComponentRegistry::Add<FinishController>();
  ComponentRegistry::Add<EffectBreak>();
  ComponentRegistry::Add<BreakBaseAnim>();
  ComponentRegistry::Add<TextEffectCanvas>();
  ComponentRegistry::Add<DeadChar>();
  ComponentRegistry::Add<BaseController>();
  ComponentRegistry::Add<Obtacles>();
  ComponentRegistry::Add<RockController>();
  ComponentRegistry::Add<ObtacleRotate>();
  ComponentRegistry::Add<SnakeEnemy>();
  ComponentRegistry::Add<HeadTailRun>();
  ComponentRegistry::Add<SlopeAnim>();
  ComponentRegistry::Add<AutoRound>();
  ComponentRegistry::Add<LookAtCam>();
  ComponentRegistry::Add<MoneyBox>();
  ComponentRegistry::Add<GiftController>();
  ComponentRegistry::Add<AllFinishControl>();
  ComponentRegistry::Add<FinishState>();
  ComponentRegistry::Add<WallCheckState>();
  ComponentRegistry::Add<GiftFinish>();
  ComponentRegistry::Add<Finish3Controller>();
  ComponentRegistry::Add<HeadController>();
  ComponentRegistry::Add<FightFocus>();
  ComponentRegistry::Add<CharFinish3>();
  ComponentRegistry::Add<SlotFinish3>();
  ComponentRegistry::Add<BossType2>();
}

}  // namespace sr
