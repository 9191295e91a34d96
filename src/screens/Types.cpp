#include "screens/Types.h"

#include "platform/Component.h"
#include "screens/GlobalUI.h"
#include "screens/HandEffect.h"
#include "screens/MoneyEffectCanvas.h"
#include "screens/LoadingUI.h"
#include "screens/LoseUI.h"
#include "screens/SettingUI.h"
#include "screens/ToggleButton.h"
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
  ComponentRegistry::Add<ToggleButton>();
  ComponentRegistry::Add<SettingUI>();
  ComponentRegistry::Add<LoadingUI>();
}

}  // namespace sr
