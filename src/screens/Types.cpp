#include "screens/Types.h"

#include "platform/Component.h"
#include "screens/GlobalUI.h"
#include "screens/HandEffect.h"
#include "screens/MoneyEffectCanvas.h"
#include "screens/LoseUI.h"
#include "screens/UnlockGiftCircle.h"
#include "screens/WinUI.h"

namespace sr {

void RegisterScreensTypes() {
  ComponentRegistry::Add<GlobalUI>();
  ComponentRegistry::Add<MoneyEffectCanvas>();
  ComponentRegistry::Add<HandEffect>();
  ComponentRegistry::Add<UnlockGiftCircle>();
  ComponentRegistry::Add<WinUI>();
  ComponentRegistry::Add<LoseUI>();
}

}  // namespace sr
