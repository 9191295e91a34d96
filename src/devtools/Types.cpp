#include "devtools/Types.h"

#include "devtools/CheatMenu.h"
#include "devtools/ExperimentSelector.h"
#include "devtools/FPS.h"
#include "devtools/LevelSelector.h"
#include "devtools/MutilScreenHotKey.h"
#include "devtools/OptimizedScrollView.h"
#include "devtools/RotateArbitrary.h"
#include "devtools/TweenDemo.h"
#include "platform/Component.h"

namespace sr {

void RegisterDevtoolsTypes() {
  ComponentRegistry::Add<TweenDemo>();
  ComponentRegistry::Add<RotateArbitrary>();
  ComponentRegistry::Add<MutilScreenHotKey>();
  ComponentRegistry::Add<FPS>();
  ComponentRegistry::Add<OptimizedScrollItem>();
  ComponentRegistry::Add<OptimizedScrollViewY>();
  ComponentRegistry::Add<OptimizedScrollViewX>();
  ComponentRegistry::Add<LevelSelector>();
  ComponentRegistry::Add<LevelButton>();
  ComponentRegistry::Add<ExperimentSelector>();
  ComponentRegistry::Add<ExperimentButton>();
  ComponentRegistry::Add<CheatMenu>();
}

}  // namespace sr
