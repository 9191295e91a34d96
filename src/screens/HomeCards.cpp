#include "screens/HomeCards.h"

#include "framework/Profile.h"
#include "run/Char2048.h"
#include "run/DataConfig.h"
#include "screens/GunCards.h"
#include "screens/HomeUI.h"
#include "screens/HomeWidgets.h"
#include "screens/PopUpNewGun.h"

#include <algorithm>

namespace sr {

using namespace home_widgets;

int32_t HomeCards::EarnedCardIndex(int32_t level) {
  // Past level 15 every card of the first five is kept, though new runs start lower again.
  return level >= 15 ? 4 : Char2048::LevelPerProcess(level);
}

void HomeCards::Start(const HomeUI& home) {
  if (PanelCollectionController* panel =
          collectionPanel ? collectionPanel->GetComponent<PanelCollectionController>() : nullptr)
    panel->Init();
  UnlockEarnedCards(home);
}

void HomeCards::OpenCollection() {
  SetActive(collectionPanel, true);
  if (PanelCollectionController* panel =
          collectionPanel ? collectionPanel->GetComponent<PanelCollectionController>() : nullptr)
    panel->SetCard();
}

void HomeCards::CloseCollection() { SetActive(collectionPanel, false); }

void HomeCards::ShowPopUpNewGun(int32_t max) {
  SetActive(popUpCard, true);
  if (PopUpNewGun* popup = popUpCard ? popUpCard->GetComponent<PopUpNewGun>() : nullptr) popup->SetUpCard(max);
}

void HomeCards::UnlockEarnedCards(const HomeUI& home) {
  const sr::DataConfig& config = home.dataConfig();
  const int32_t cards = static_cast<int32_t>(std::min(config.listCardGun.size(), config.colorConfig.size()));
  const int32_t earned = std::min(EarnedCardIndex(Profile::Level()), cards - 1);
  if (earned <= Profile::MaxIndexLevelCard()) return;
  // The popup shows the cards above the ones already owned, so it goes before the profile moves.
  ShowPopUpNewGun(earned);
  Profile::SetIndexMaxLevelCard(earned);
}

void HomeCards::Reflect(FieldVisitor& v) {
  v("popUpCard", popUpCard);
  v("collectionBtt", collectionBtt);
  v("collectionPanel", collectionPanel);
}

}  // namespace sr
