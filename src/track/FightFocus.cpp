#include "track/FightFocus.h"

#include "platform/GameObject.h"
#include "track/BossType2.h"
#include "track/CharFinish3.h"
#include "track/Finish3Controller.h"
#include "track/HeadController.h"

#include <algorithm>

namespace sr {

void FightFocus::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("battle", battle);
}

void FightFocus::Start() {
  if (!battle) battle = GetComponentInParent<Finish3Controller>(true);
}

void FightFocus::LateUpdate() { Place(); }

void FightFocus::Place() {
  const Finish3Controller* chain = battle.get();
  const HeadController* head = chain ? chain->headFinish.get() : nullptr;
  if (!head) return;
  const Vec3 at = head->transform()->position();
  Vec3 lo = at, hi = at;
  auto take = [&](const Vec3& p) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  };
  for (const auto& ref : chain->listCharFinish)
    if (const CharFinish3* unit = ref.get(); unit && !unit->isDead) take(unit->transform()->position());
  const BossType2* boss = chain->target.get();
  if (boss && !boss->isDead && glm::distance(boss->transform()->position(), at) <= kBossRange)
    take(boss->transform()->position());
  Vec3 centre = (lo + hi) * 0.5f;
  centre.y = at.y;
  transform()->SetPosition(centre);
}

}  // namespace sr
