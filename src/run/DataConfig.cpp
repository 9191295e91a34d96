#include "run/DataConfig.h"

#include "platform/JsonLoader.h"

namespace sr {
namespace {

// What a run can be played with. Beyond these the game misplays: a runner that never moves or
// passes gates between two physics steps, shooters that never fire, a bullet that never leaves
// the muzzle, prices and damage that overflow when multiplied by an upgrade level.
constexpr double kMinRunSpeed = 0.5, kMaxSpeed = 50;          // world units per second
constexpr double kMinShotsPerSecond = 0.05, kMaxShotsPerSecond = 60;
constexpr double kMinRate = 1e-4;                              // follow rates and gains above 0
constexpr double kMinRange = 0.5, kMaxRange = 1000, kMaxDistance = 50;  // world units
constexpr double kMinLifeTime = 0.05, kMaxLifeTime = 60;      // seconds
constexpr double kMaxAmount = 1e6;                             // damage multipliers and prices
constexpr double kMaxShooterLevel = 1000;

}  // namespace

void ColorConfigByLevel::Reflect(FieldVisitor& v) {
  v("level", level, FieldRule::Range(0, kMaxShooterLevel));
  v("color", color);
  v("id", id, FieldRule::Range(0, kMaxShooterLevel));
  v("fireRatePerLv", fireRatePerLv, FieldRule::Range(0, kMaxShotsPerSecond));
}

void GateConfig::Reflect(FieldVisitor& v) {
  v("typeGate", typeGate);
  v("icon", icon);
  v("text", text);
}

void CardGun::Reflect(FieldVisitor& v) {
  v("id", id);
  v("avatar", avatar);
  v("lockAvatar", lockAvatar);
  v("backGr", backGr);
}

void DataConfig::Reflect(FieldVisitor& v) {
  v("typeBulletTheme", typeBulletTheme);
  v("playerMovingSpeed", playerMovingSpeed, FieldRule::Range(kMinRunSpeed, kMaxSpeed));
  v("playerModelHorizontalSpeed", playerModelHorizontalSpeed, FieldRule::Range(kMinRate, 1));
  v("lerfConfig", lerfConfig, FieldRule::Range(kMinRate, 1));
  v("lerfConfigY", lerfConfigY, FieldRule::Range(kMinRate, 1));
  v("offsetBetween2Bullet", offsetBetween2Bullet, FieldRule::Range(0, kMaxDistance));
  v("colorConfig", colorConfig);
  v("effectMerge", effectMerge);
  v("effectDead", effectDead);
  v("deadChar", deadChar);
  v("range", range, FieldRule::Range(kMinRange, kMaxRange));
  v("lifeTime", lifeTime, FieldRule::Range(kMinLifeTime, kMaxLifeTime));
  v("fireRate", fireRate, FieldRule::Range(kMinShotsPerSecond, kMaxShotsPerSecond));
  v("baseCoeffDmg", baseCoeffDmg, FieldRule::Range(1, kMaxAmount));
  v("scaleBulletCoeff", scaleBulletCoeff, FieldRule::Range(0, kMaxDistance));
  v("effectBreak", effectBreak);
  v("gateConfigs", gateConfigs);
  v("maxX", maxX, FieldRule::Range(0, kMaxDistance));
  v("moveSpeed", moveSpeed, FieldRule::Range(0, kMaxSpeed));
  v("firerateUpPerLevel", firerateUpPerLevel, FieldRule::Range(0, kMaxShotsPerSecond));
  v("dmgUpPerLevel", dmgUpPerLevel, FieldRule::Range(0, kMaxAmount));
  v("goldPerLvFirerate", goldPerLvFirerate, FieldRule::Range(0, kMaxAmount));
  v("goldPerLvDmg", goldPerLvDmg, FieldRule::Range(0, kMaxAmount));
  v("baseMoneyBuyGun", baseMoneyBuyGun, FieldRule::Range(0, kMaxAmount));
  v("listCardGun", listCardGun);
  v("listFinishController", listFinishController);
}

const ColorConfigByLevel* DataConfig::FindColorConfig(int32_t wanted) const {
  for (const auto& c : colorConfig)
    if (c.level == wanted) return &c;
  return nullptr;
}

const GateConfig* DataConfig::FindGateConfig(TypeGate type) const {
  for (const auto& g : gateConfigs)
    if (g.typeGate == type) return &g;
  return nullptr;
}

std::unique_ptr<DataConfigSO> DataConfigSO::LoadAsset(const AssetSource& source) {
  auto asset = std::make_unique<DataConfigSO>();
  if (!LoadRecordFromFile(source, [&](FieldVisitor& v) { asset->DataConfig.Reflect(v); })) return nullptr;
  return asset;
}

}  // namespace sr
