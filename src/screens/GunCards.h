// The widgets that show gun cards: a card of the collection, the collection panel, the
// card-progress widget of the win screen, one card of the new-gun popup, and a step circle of the
// gift progress row.
//
// Card i pairs entry i of DataConfig::listCardGun (its pictures) with entry i of
// DataConfig::colorConfig (the shooter level it stands for). A card is unlocked when its index is
// at most Profile::MaxIndexLevelCard() (-1 for a new player: none). A card index outside either
// list is a content error: it is logged with the card and the card keeps its authored look.
#pragma once

#include "platform/Component.h"
#include "run/DataConfig.h"

#include <string>
#include <vector>

namespace sr {

class Image;
class Text;

// The default text of a float as the cards show it: the shortest form that reads back the same
// value ("0.5", "1.25", "2").
std::string CardNumberText(float value);

// One card of the collection panel, with a locked and an unlocked face.
class CardCollection final : public Behaviour {
  SR_COMPONENT(CardCollection)
  int32_t id = 0;  // the card index (its position in the panel)
  bool isUnlock = false;
  Ref<GameObject> unlockGO, lockGO;
  Ref<Image> lockImgAvt, unlockImgAvt, unlockNameCard;
  Ref<Text> dmg, fireRate;  // the card's shooter level and its fire rate per level
  Ref<Image> bg;

  // Shows card `_id` of `_dataConfig`: the locked face, or the unlocked one with its pictures
  // (at their native sizes) and numbers.
  void Init(int32_t _id, const sr::DataConfig& _dataConfig);

  void Reflect(FieldVisitor& v) override;
};

// The collection panel of the home overlay.
class PanelCollectionController final : public Behaviour {
  SR_COMPONENT(PanelCollectionController)
  std::vector<Ref<CardCollection>> cardCollections;
  Ref<GameObject> content;  // the cards are found below it

  // The gameplay screen's tuning asset (null without a gameplay screen).
  static DataConfigSO* dataConfigSo();

  // Collects the active cards under `content` in hierarchy order, then hides the panel.
  void Init();
  // Shows every collected card; a card's index is its position in the panel.
  void SetCard();

  void Reflect(FieldVisitor& v) override;
};

// The card-progress widget of the win screen: the picture of the next card fills up with the
// levels played towards it, and a label counts the share reached.
class CardProcess final : public Behaviour {
  SR_COMPONENT(CardProcess)
  static constexpr float kFillSeconds = 1.0f;
  static constexpr float kShowSeconds = 2.0f;  // real time the full picture stays before `panel` hides

  int32_t id = 0;
  Ref<Image> lockImgAvt;
  Ref<Image> unlockImgAvt;  // filled image: its fill amount is the progress
  Ref<GameObject> panel;    // hidden when the show is over
  Ref<Text> percentText;    // the progress as a number ("50%"), following the fill; optional

  // The next card and its fill for the profile's level (on the win screen, already the next level).
  static int32_t Id();
  static float CurrentPercent();
  // The same for a given level L: card 1 up to L 3, 2 for 4-6, 3 for 7-10, 4 for 11-15, 1 from 16;
  // the fill is not clamped (level 11 gives -0.2).
  static int32_t Id(int32_t level);
  static float CurrentPercent(int32_t level);

  // Shows the widget, fills the next card's picture over 1 s, then hides `panel` 2 s later.
  void LoadCardProcess();

  void Reflect(FieldVisitor& v) override;
};

// One card of the new-gun popup.
class NewCardController final : public Behaviour {
  SR_COMPONENT(NewCardController)
  int32_t id = 0;
  Ref<Image> avatar, backGround;
  Ref<Text> dmgTxt, fireRate;

  void Init(int32_t _id);

  void Reflect(FieldVisitor& v) override;
};

// A step circle of the gift progress row (win and lose screens).
class UnlockGiftCircle final : public Behaviour {
  SR_COMPONENT(UnlockGiftCircle)
  Ref<GameObject> nextStage;  // the look of the step that comes next
  Ref<GameObject> Complete;   // the look of a completed step

  void ShowComplete();
  void ShowNext();

  void Reflect(FieldVisitor& v) override;
};

}  // namespace sr
