#include "run/Types.h"

#include "platform/Component.h"
#include "platform/UiEvent.h"
#include "run/BloodParticles.h"
#include "run/Bullet.h"
#include "run/BulletPool.h"
#include "run/CanvasController.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/Collect2048.h"
#include "run/EffectMerge.h"
#include "run/FixedTouchField.h"
#include "run/Gameplay.h"
#include "run/GateController.h"
#include "run/Level.h"
#include "run/PlayerController.h"
#include "run/TrackItem.h"
#include "run/TrackRoad.h"

namespace sr {

void RegisterRunTypes() {
  ComponentRegistry::Add<Gameplay>();
  ComponentRegistry::Add<Level>();
  ComponentRegistry::Add<PlayerController>();
  ComponentRegistry::Add<FixedTouchField>();
  ComponentRegistry::Add<CanvasController>();
  ComponentRegistry::Add<ChildController>();
  ComponentRegistry::Add<Char2048>();
  ComponentRegistry::Add<EffectMerge>();
  ComponentRegistry::Add<Bullet>();
  ComponentRegistry::Add<BulletPool>();
  ComponentRegistry::Add<BloodParticles>();
  ComponentRegistry::Add<TrackItem>();
  ComponentRegistry::Add<TrackRoad>();
  ComponentRegistry::Add<GateController>();
  ComponentRegistry::Add<Collect2048>();
  // Methods the layouts bind to interface events.
  UiMethods::Add<CanvasController>("OnDragStart", &CanvasController::OnDragStart);
}

}  // namespace sr
