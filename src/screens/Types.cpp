#include "screens/Types.h"

#include "platform/Component.h"
#include "platform/UiEvent.h"
#include "screens/GlobalUI.h"
#include "screens/GunCards.h"
#include "screens/HandEffect.h"
#include "screens/LoadingUI.h"
#include "screens/LoseUI.h"
#include "screens/MoneyEffectCanvas.h"
#include "screens/SettingUI.h"
#include "screens/ToggleButton.h"
#include "screens/TutorialHints.h"
#include "screens/TutorialInit.h"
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
  ComponentRegistry::Add<HandTut>();
  ComponentRegistry::Add<TutorialArrow>();
  ComponentRegistry::Add<TutorialController>();
  ComponentRegistry::Add<TutorialInit>();
  // Methods the layouts bind to interface events.
  UiMethods::Add<TutorialController>("ShowTut", &TutorialController::ShowTut);
  UiMethods::Add<HandTut>("Deactiv", &HandTut::Deactiv);
  UiMethods::Add<TutorialArrow>("Deactive", &TutorialArrow::Deactive);
}

}  // namespace sr
