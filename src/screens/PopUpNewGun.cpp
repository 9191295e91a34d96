/*
 * Presents newly won gun cards in a row and later sends them to the collection button. SetUpCard
 * creates the cards, has ArrangeCards space them, and schedules CLosePopup. CLosePopup starts the
 * flight, then a second delayed call hides the popup and restores its dimming, hint and isClose
 * flag for the next opening.
 */
#include "screens/PopUpNewGun.h"

#include "framework/Profile.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "screens/GunCards.h"

#include <vector>

namespace sr {

void PopUpNewGun::Init(int32_t currentMax) { SetUpCard(currentMax); }

void PopUpNewGun::SetUpCard(int32_t max) {
  GameObject* row = content.get();
  if (row)
    for (Transform* child : row->transform()->children()) child->gameObject()->SetActive(false);
  // The highest card index already owned; with 4 owned and max 6, the loop below creates cards 5
  // and 6.
  const int32_t owned = Profile::MaxIndexLevelCard();
  // Owned 4 and max 6 differ by 2, so the cards get scale 2.5; max 7 makes three cards, which get
  // 1.3.
  const float scale = max - owned > 2 ? 1.3f : 2.5f;
  if (row && cardPref) {
    for (int32_t id = owned + 1; id <= max; ++id) {
      NewCardController* card = Instantiate(*cardPref, row->transform(), false);
      card->gameObject()->SetActive(true);
      card->Init(id);
      card->transform()->SetLocalScale(Vec3(scale));
    }
  }
  ArrangeCards();
  Tweens::DelayedCall(kShowSeconds, [this] { CLosePopup(); }).SetTarget(this);
}

// The cards are scaled, which a layout group would not see: they are spaced here instead.
void PopUpNewGun::ArrangeCards() {
  GameObject* row = content.get();
  if (!row) return;
  std::vector<Transform*> shown;
  float width = 0;
  for (Transform* child : row->transform()->children()) {
    // Cards of earlier openings stay in the row as inactive children and must not take up space.
    if (!child->gameObject()->activeSelf()) continue;
    shown.push_back(child);
    RectTransform* rt = RectTransform::Ensure(child->gameObject());
    width += rt->rect().width * child->localScale().x;
  }
  width += kCardGap * static_cast<float>(shown.empty() ? 0 : shown.size() - 1);
  // Two cards of width 100 at scale 2.5 take 250 each, 540 with the gap. x starts at -270, so the
  // centres land at -145 and 145.
  float x = -width / 2;
  for (Transform* child : shown) {
    RectTransform* rt = RectTransform::Ensure(child->gameObject());
    float w = rt->rect().width * child->localScale().x;
    rt->SetAnchoredPosition({x + w / 2, 0});
    x += w + kCardGap;
  }
}

void PopUpNewGun::CLosePopup() {
  if (isClose) return;
  isClose = true;
  bool anyCard = false;
  if (GameObject* row = content.get()) {
    // Without a collection button the cards fly to the popup's own position.
    Vec3 destination = collectionTf ? collectionTf->transform()->position() : transform()->position();
    for (Transform* child : row->transform()->children()) {
      if (!child->gameObject()->activeInHierarchy()) continue;
      anyCard = true;
      Ref<GameObject> card(child->gameObject());
      Tweens::Move(child, destination, kFlySeconds);
      Tweens::Scale(child, 0.0f, kFlySeconds).OnComplete([card] {
        if (GameObject* c = card.get()) c->SetActive(false);
      });
    }
  }
  // With no visible card the dimming and the hint stay until the popup itself is hidden.
  if (anyCard) {
    if (Image* dim = img.get()) dim->SetColor({0, 0, 0, 0});
    if (GameObject* hint = tut.get()) hint->SetActive(false);
  }
  Tweens::DelayedCall(kCloseSeconds, [this] {
    gameObject()->SetActive(false);
    if (Image* dim = img.get()) dim->SetColor({0, 0, 0, 0.4f});
    if (GameObject* hint = tut.get()) hint->SetActive(true);
    if (GameObject* button = collectionTf.get()) {
      Transform* t = button->transform();
      // The scale is set back to exactly 1 after the shake, so repeated openings cannot leave the
      // button at a changed size.
      Tweens::ShakeScale(t, 0.3f, 1, 10, 90, false, true).OnComplete([t] { t->SetLocalScale(Vec3(1)); });
    }
    isClose = false;
  }).SetTarget(this);
}

void PopUpNewGun::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("cardPref", cardPref);
  v("content", content);
  v("collectionTf", collectionTf);
  v("tut", tut);
  v("img", img);
  v("isClose", isClose);
}

}  // namespace sr
