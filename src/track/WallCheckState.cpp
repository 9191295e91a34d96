#include "track/WallCheckState.h"

#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "run/RunTypes.h"
#include "track/AllFinishControl.h"
#include "track/FinishState.h"

namespace sr {

void WallCheckState::Start() {
  _allFinishControl = GetComponentInParent<AllFinishControl>(true);
  stage_ = GetComponentInParent<FinishState>(true);
}

void WallCheckState::OnTriggerEnter(Collider& other) {
  if (!other.gameObject()->CompareTag(Tags::Char) || !gameObject()->activeSelf()) return;
  gameObject()->SetActive(false);
  AllFinishControl* stages = _allFinishControl.get();
  const FinishState* stage = stage_.get();
  if (stages && stage) stages->EnterStage(stage->indexStage);
}

}  // namespace sr
