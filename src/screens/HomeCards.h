// The home overlay's gun cards: the collection panel opened from its button, and the new-gun
// popup when the player's progress has earned cards above the ones owned.
//
// A part of HomeUI: its fields are the overlay's authored fields of the same names.
#pragma once

#include "platform/Component.h"

#include <cstdint>

namespace sr {

class FieldVisitor;
class HomeUI;

class HomeCards {
 public:
  // ---- Fields (widgets configured in the layout) ----
  Ref<GameObject> popUpCard;        // carries a PopUpNewGun
  Ref<GameObject> collectionBtt;
  Ref<GameObject> collectionPanel;  // carries a PanelCollectionController

  // The highest gun card the player has earned on profile level `level`: the card of the shooter
  // level a run on that level starts with (a new card at levels 3, 6, 10 and 15).
  static int32_t EarnedCardIndex(int32_t level);

  // The overlay opens: the panel is set up and newly earned cards are shown and owned.
  void Start(const HomeUI& home);
  void OpenCollection();
  void CloseCollection();
  // Shows the popup with the cards above the owned ones, up to card `max`.
  void ShowPopUpNewGun(int32_t max);

  void Reflect(FieldVisitor& v);

 private:
  void UnlockEarnedCards(const HomeUI& home);
};

}  // namespace sr
