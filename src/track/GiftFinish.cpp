#include "track/GiftFinish.h"

#include "framework/Ads.h"
#include "framework/Analytics.h"
#include "framework/Profile.h"
#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Physics.h"
#include "platform/Time.h"
#include "run/RunTypes.h"
#include "track/Finish3Controller.h"

#include <string>

namespace sr {

void GiftFinish::Active() {
  if (GameObject* c = canvas.get()) c->SetActive(true);
  countDownTime = kOfferTime;
  isActive = true;
}

void GiftFinish::OnEnable() {
  // The arena shows its gift when it is cleared; showing it starts the offer.
  if (!claimed_) Active();
}

void GiftFinish::Start() {
  if (Image* ring = circle.get()) ring->SetFillAmount(1);
  finish3Controller = GetComponentInParent<Finish3Controller>(true);
}

void GiftFinish::Update() {
  if (!isActive) return;
  if (countDownTime > 0) {
    countDownTime -= Time::deltaTime();
    if (Image* ring = circle.get()) ring->SetFillAmount(countDownTime / kOfferTime);
  }
  if (countDownTime < 0) {
    isActive = false;
    gameObject()->SetActive(false);
    return;
  }
  if (!videoPending_ && TappedThisFrame()) Claim();
}

bool GiftFinish::TappedThisFrame() const {
  if (!Input::GetMouseButtonDown(0)) return false;
  Camera* cam = Camera::main();
  if (!cam) return false;
  RaycastHit hit;
  if (!Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit, kTapRange)) return false;
  const Collider* c = hit.collider();
  // The nearest collider must be this gift's own: one in front of it takes the tap.
  return c && c->gameObject()->CompareTag(Tags::GiftFinish) && c->GetComponentInParent<GiftFinish>(true) == this;
}

void GiftFinish::Claim() {
  if (!reward) {
    claimed_ = true;
    isActive = false;
    if (Finish3Controller* chain = finish3Controller.get()) chain->AddCharFinish(transform());
    gameObject()->SetActive(false);
    return;
  }
  videoPending_ = true;
  Ref<GiftFinish> self(this);
  Ads::ShowRewardedVideo("GiftFinish", [self](RewardedVideoState state) {
    GiftFinish* gift = self.get();
    if (!gift) return;
    gift->videoPending_ = false;
    if (state != RewardedVideoState::Watched) return;  // a closed or failed video leaves the offer
    Analytics::LogEvent("level_" + std::to_string(Profile::LevelFinish()) + "_State_" +
                        std::to_string(Profile::CurrentStage()));
    gift->claimed_ = true;
    gift->isActive = false;
    if (Finish3Controller* chain = gift->finish3Controller.get()) chain->AddCharFinish(gift->transform());
    gift->gameObject()->SetActive(false);
  });
}

void GiftFinish::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("canvas", canvas);
  v("circle", circle);
  v("countDownTime", countDownTime);
  v("isActive", isActive);
  v("reward", reward);
}

}  // namespace sr
