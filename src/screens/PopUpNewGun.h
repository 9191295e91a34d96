// The new-gun popup of the home overlay: it presents the newly won cards for two seconds, then
// flies them into the collection button and closes.
//
// Open (2 s) -> closing (0.6 s, isClose true; a second close request is ignored) -> hidden.
// The popup does not take pointer presses, so the first drag still starts the run under it.
#pragma once

#include "platform/Component.h"

namespace sr {

class Image;
class NewCardController;

class PopUpNewGun final : public Behaviour {
  SR_COMPONENT(PopUpNewGun)
  static constexpr float kShowSeconds = 2.0f;   // real time before the popup closes itself
  static constexpr float kFlySeconds = 0.7f;    // cards flying into the collection button
  static constexpr float kCloseSeconds = 0.6f;  // real time from the close request to hidden
  static constexpr float kCardGap = 40.0f;      // reference units between two cards of the row

  Ref<NewCardController> cardPref;  // template of one card (kept inactive, outside `content`)
  Ref<GameObject> content;          // holds the cards
  Ref<GameObject> collectionTf;     // the collection button: where the cards fly
  Ref<GameObject> tut;              // the hint shown with the popup
  Ref<Image> img;                   // the dimming background
  bool isClose = false;

  // Same as SetUpCard(currentMax).
  void Init(int32_t currentMax);
  // Hides the earlier cards, shows cards MaxIndexLevelCard + 1 .. max (bigger when there are
  // fewer than three) in a centred row, and closes the popup 2 s later.
  void SetUpCard(int32_t max);
  // Flies the visible cards into the collection button and hides the popup 0.6 s later.
  void CLosePopup();

  void Reflect(FieldVisitor& v) override;

 private:
  void ArrangeCards();
};

}  // namespace sr
