#include "screens/Types.h"

#include "platform/Component.h"
#include "screens/GlobalUI.h"
#include "screens/HandEffect.h"
#include "screens/MoneyEffectCanvas.h"

namespace sr {

void RegisterScreensTypes() {
  ComponentRegistry::Add<GlobalUI>();
  ComponentRegistry::Add<MoneyEffectCanvas>();
  ComponentRegistry::Add<HandEffect>();
}

}  // namespace sr
