/*
 * Fills the gun-card widgets from the tuning lists and the player's profile. CardAt looks up a
 * card's pictures and its shooter level together, and the widgets keep the pictures they already
 * have when it finds nothing. The small helpers accept missing widgets, so a layout may leave out
 * a picture or a label. The panel has to collect its cards with Init before SetCard can number and
 * draw them. CardProcess works from the profile level instead and runs tweens that outlast the
 * call.
 */
#include "screens/GunCards.h"

#include "framework/Profile.h"
#include "platform/CharConv.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Text.h"
#include "platform/Tween.h"
#include "run/ChildController.h"
#include "run/Gameplay.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sr {
namespace {

// The entries of card `id`, or null (logged) when either list is too short for it.
struct CardData {
  // Both pointers are set or both are null, so callers test only gun.
  const CardGun* gun = nullptr;
  const ColorConfigByLevel* color = nullptr;
};
CardData CardAt(const sr::DataConfig& config, int32_t id, const char* who) {
  if (id < 0 || static_cast<size_t>(id) >= config.listCardGun.size() ||
      static_cast<size_t>(id) >= config.colorConfig.size()) {
    Debug::LogError(std::string("[Cards] ") + who + ": card " + std::to_string(id) +
                    " is not in DataConfig.listCardGun (" + std::to_string(config.listCardGun.size()) +
                    " entries) and DataConfig.colorConfig (" + std::to_string(config.colorConfig.size()) + ")");
    return {};
  }
  // The pointers lead into the config's own vectors, so they hold only while those lists stay
  // unchanged; callers here use them within one call.
  return {&config.listCardGun[static_cast<size_t>(id)], &config.colorConfig[static_cast<size_t>(id)]};
}

void ShowSprite(const Ref<Image>& image, const AssetRef<Sprite>& sprite) {
  if (Image* i = image.get()) {
    i->SetSprite(sprite.get());
    i->SetNativeSize();
  }
}

void SetActive(const Ref<GameObject>& go, bool active) {
  if (GameObject* g = go.get()) g->SetActive(active);
}

void SetLabel(const Ref<Text>& label, std::string text) {
  if (Text* t = label.get()) t->SetText(std::move(text));
}

// What a bullet of the card's gun hits for, with the damage upgrades bought so far.
std::string GunDamageText(const ColorConfigByLevel& gun) {
  // One is added to the level so that level 0 still shows the coefficient once; a card of level 3
  // shows four times the coefficient.
  return std::to_string((gun.level + 1) * ChildController::UpgradedCoeffDmg());
}

}  // namespace

std::string CardNumberText(float value) {
  char buffer[32];
  auto result = ToChars(buffer, buffer + sizeof buffer, value);
  // The string is built from the range up to result.ptr, so it needs no terminating zero in the
  // buffer.
  return std::string(buffer, result.ptr);
}

// ---- CardCollection ----

void CardCollection::Init(int32_t _id, const sr::DataConfig& _dataConfig) {
  id = _id;
  // With a maximum of 2, cards 0 to 2 are open; a new player's -1 keeps even card 0 locked.
  isUnlock = Profile::MaxIndexLevelCard() >= id;
  CardData card = CardAt(_dataConfig, id, "CardCollection");
  // id and isUnlock are already updated here, but neither face is switched.
  if (!card.gun) return;
  ShowSprite(lockImgAvt, card.gun->lockAvatar);
  SetActive(lockGO, !isUnlock);
  SetActive(unlockGO, isUnlock);
  if (!isUnlock) return;
  ShowSprite(unlockImgAvt, card.gun->avatar);
  if (Image* name = unlockNameCard.get()) name->SetNativeSize();
  SetLabel(dmg, GunDamageText(*card.color));
  SetLabel(fireRate, CardNumberText(card.color->fireRatePerLv));
  ShowSprite(bg, card.gun->backGr);
}

void CardCollection::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("id", id);
  v("isUnlock", isUnlock);
  v("unlockGO", unlockGO);
  v("lockGO", lockGO);
  v("lockImgAvt", lockImgAvt);
  v("unlockImgAvt", unlockImgAvt);
  v("unlockNameCard", unlockNameCard);
  v("dmg", dmg);
  v("fireRate", fireRate);
  v("bg", bg);
}

// ---- PanelCollectionController ----

DataConfigSO* PanelCollectionController::dataConfigSo() {
  Gameplay* g = Gameplay::Instance();
  return g ? g->dataConfigSO.get() : nullptr;
}

void PanelCollectionController::Init() {
  cardCollections.clear();
  if (GameObject* root = content.get())
    for (CardCollection* card : root->GetComponentsInChildren<CardCollection>(false)) cardCollections.emplace_back(card);
  // Hiding comes last because the search above skips inactive cards and would miss any that sit
  // below this panel.
  gameObject()->SetActive(false);
}

// A card that no longer exists is skipped but keeps its place, so the cards after it don't shift
// to other guns.
void PanelCollectionController::SetCard() {
  const sr::DataConfig& config = Gameplay::Tuning();
  for (size_t p = 0; p < cardCollections.size(); ++p)
    if (CardCollection* card = cardCollections[p].get()) card->Init(static_cast<int32_t>(p), config);
}

void PanelCollectionController::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("cardCollections", cardCollections);
  v("content", content);
}

// ---- CardProcess ----

int32_t CardProcess::Id() { return Id(Profile::Level()); }
float CardProcess::CurrentPercent() { return CurrentPercent(Profile::Level()); }

int32_t CardProcess::Id(int32_t level) {
  if (level <= 3) return 1;
  if (level <= 6) return 2;
  if (level <= 10) return 3;
  if (level <= 15) return 4;
  return 1;
}

// The level bounds must match those of Id, or the fill would belong to another card. Levels 1 to 3
// give 0, 0.5 and 1, levels 4 to 6 give 0.5, 0.75 and 1, and levels 7 to 10 climb from 0.25 to 1.
float CardProcess::CurrentPercent(int32_t level) {
  const float l = static_cast<float>(level);
  if (level <= 3) return (l - 1) * 0.5f;
  if (level <= 6) return (l - 2) * 0.25f;
  if (level <= 10) return (l - 2) * 0.25f - 1;
  if (level <= 15) return (l - 2) / 5 - 2;
  return 1;
}

void CardProcess::LoadCardProcess() {
  gameObject()->SetActive(true);
  id = Id();
  CardData card = CardAt(Gameplay::Tuning(), id, "CardProcess");
  if (card.gun) {
    if (Image* i = lockImgAvt.get()) i->SetSprite(card.gun->lockAvatar.get());
    if (Image* i = unlockImgAvt.get()) i->SetSprite(card.gun->avatar.get());
  }
  Image* fill = unlockImgAvt.get();
  if (!fill) return;
  // The callbacks hold copies of these references instead of the component, so each widget is
  // checked when they run and may be gone by then.
  Ref<GameObject> hide = panel;
  Ref<Image> picture(fill);
  Ref<Text> share = percentText;
  auto count = [picture, share] {
    if (Image* i = picture.get()) SetLabel(share, std::to_string(std::lround(i->fillAmount() * 100)) + "%");
  };
  count();
  // Clamped because the raw share can fall below the range: level 11 gives -0.2, which is shown as
  // 0.
  Tweens::To(fill, &Image::fillAmount, &Image::SetFillAmount, std::clamp(CurrentPercent(), 0.0f, 1.0f), kFillSeconds)
      .OnUpdate(count)
      .OnComplete([hide, count] {
        count();
        Tweens::DelayedCall(kShowSeconds, [hide] { SetActive(hide, false); });
      });
}

void CardProcess::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("id", id);
  v("lockImgAvt", lockImgAvt);
  v("unlockImgAvt", unlockImgAvt);
  v("panel", panel);
  v("percentText", percentText);
}

// ---- NewCardController ----

void NewCardController::Init(int32_t _id) {
  id = _id;
  CardData card = CardAt(Gameplay::Tuning(), id, "NewCardController");
  if (!card.gun) return;
  ShowSprite(avatar, card.gun->avatar);
  ShowSprite(backGround, card.gun->backGr);
  SetLabel(dmgTxt, GunDamageText(*card.color));
  SetLabel(fireRate, CardNumberText(card.color->fireRatePerLv));
}

void NewCardController::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("id", id);
  v("avatar", avatar);
  v("backGround", backGround);
  v("dmgTxt", dmgTxt);
  v("fireRate", fireRate);
}

// ---- UnlockGiftCircle ----

void UnlockGiftCircle::ShowComplete() {
  SetActive(Complete, true);
  SetActive(nextStage, false);
}

// Sets both objects, as ShowComplete does, so a circle can switch either way whatever it showed
// before.
void UnlockGiftCircle::ShowNext() {
  SetActive(Complete, false);
  SetActive(nextStage, true);
}

void UnlockGiftCircle::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("nextStage", nextStage);
  v("Complete", Complete);
}

}  // namespace sr
