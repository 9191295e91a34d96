#include "track/WallCheckState.h"

#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "run/RunTypes.h"
#include "track/AllFinishControl.h"

namespace sr {

void WallCheckState::Start() { _allFinishControl = GetComponentInParent<AllFinishControl>(true); }

void WallCheckState::OnTriggerEnter(Collider& other) {
  if (!other.gameObject()->CompareTag(Tags::Char) || !gameObject()->activeSelf()) return;
  gameObject()->SetActive(false);
  if (AllFinishControl* stages = _allFinishControl.get()) stages->Setup();
}

}  // namespace sr
