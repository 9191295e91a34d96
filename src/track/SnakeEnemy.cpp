#include "track/SnakeEnemy.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "run/RunTypes.h"

#include <string>

namespace sr {

void SnakeEnemy::Update() {
  if (TextMesh* label = text.get()) label->SetText(std::to_string(health));
}

void SnakeEnemy::OnTriggerEnter(Collider& other) {
  if (!other.gameObject()->CompareTag(Tags::Bullet)) return;
  if (health <= 0) {
    Burst();
  } else {
    health -= 1;
  }
}

void SnakeEnemy::Burst() {
  gameObject()->SetActive(false);
  if (amountStack > 0 && !collect2048) {
    Debug::LogError("[Enemies] '" + name() + "': SnakeEnemy has no collect2048 template to release");
    return;
  }
  // The pickups belong to the snake's level: as root objects they would outlive it and wait,
  // still collectable, where the next level's track runs. Placed in world space all the same.
  Vec3 origin = transform()->position();
  Transform* level = transform()->parent();
  for (int32_t i = 0; i < amountStack; ++i) {
    float step = static_cast<float>(i);
    Instantiate(*collect2048, origin + Vec3(step, 0, step), Quat(1, 0, 0, 0), level);
  }
}

void SnakeEnemy::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("text", text);
  v("health", health, kHitPointsRule);
  v("collect2048", collect2048);
  v("amountStack", amountStack);
}

}  // namespace sr
