// The tuning record of a run and the data asset that holds it (assets/DataConfig.json).
//
// Every number that tunes a run and every shared list of looks, gate labels, gun cards and finish
// sections lives here. The record is authored and only read at run time: run components reach it
// as Gameplay::Instance()->dataConfigSO->DataConfig whenever they need a value.
#pragma once

#include "platform/Assets.h"
#include "platform/Math.h"
#include "platform/Reflect.h"
#include "platform/Texture.h"
#include "run/RunTypes.h"

#include <string>
#include <vector>

namespace sr {

// One shooter level: its colour (body and bullets), numbered model and own fire rate.
struct ColorConfigByLevel {
  int32_t level = 0;
  Color color;
  int32_t id = 0;             // index of the numbered model inside a shooter's number-skin group
  float fireRatePerLv = 0;    // shots per second, added to the squad's fire rate
  void Reflect(FieldVisitor& v);
};

// Icon and caption of one gate kind.
struct GateConfig {
  TypeGate typeGate = TypeGate::Lvx2;
  AssetRef<Sprite> icon;      // may be empty
  std::string text;
  void Reflect(FieldVisitor& v);
};

// One gun card of the collection (cards are addressed by their position in the list).
struct CardGun {
  int32_t id = 0;
  AssetRef<Sprite> avatar;
  AssetRef<Sprite> lockAvatar;
  AssetRef<Sprite> backGr;
  void Reflect(FieldVisitor& v);
};

struct DataConfig {
  TypeBulletTheme typeBulletTheme = TypeBulletTheme::BulletTheme1;
  float playerMovingSpeed = 0;            // runner follow speed, world units per second
  float playerModelHorizontalSpeed = 0;   // steering gain: local units the head moves per reference unit
                                          // of drag (the screen is 1080 of them wide)
  float lerfConfig = 0;                   // base sideways follow rate of a shooter
  float lerfConfigY = 0;                  // vertical follow rate of a shooter
  float offsetBetween2Bullet = 0;         // gap added to a shooter's own depth in the file
  std::vector<ColorConfigByLevel> colorConfig;  // entry i describes level i (cards and upgrades assume it)
  AssetRef<Prefab> effectMerge;           // played where a shooter's level changes
  AssetRef<Prefab> effectDead;            // played where a shooter dies
  AssetRef<Prefab> deadChar;              // declared; nothing reads it
  float range = 0;                        // world units a bullet flies in its lifetime
  float lifeTime = 0;                     // seconds
  float fireRate = 0;                     // the squad's base fire rate, shots per second
  int32_t baseCoeffDmg = 0;               // the squad's base damage multiplier
  float scaleBulletCoeff = 0;             // bullet size growth per shooter level
  AssetRef<Prefab> effectBreak;           // played where an obstacle breaks
  std::vector<GateConfig> gateConfigs;
  float maxX = 0;                         // moving gates travel between -maxX and +maxX
  float moveSpeed = 0;                    // upper bound of a moving gate's random speed
  float firerateUpPerLevel = 0;           // fire rate added per fire-rate upgrade level above 1
  int32_t dmgUpPerLevel = 0;              // damage multiplier added per damage upgrade level above 1
  int32_t goldPerLvFirerate = 0;          // price of the next fire-rate upgrade per current level
  int32_t goldPerLvDmg = 0;               // price of the next damage upgrade per current level
  int32_t baseMoneyBuyGun = 0;            // price step of buying a gun for the merge battle
  std::vector<CardGun> listCardGun;       // in parallel with colorConfig
  // Finish-section templates, chosen in turn; each is loaded when a level first places it.
  std::vector<LazyAssetRef<Prefab>> listFinishController;

  // The first entry whose `level` equals `level`, or null.
  const ColorConfigByLevel* FindColorConfig(int32_t level) const;
  // The first entry whose `typeGate` equals `type`, or null.
  const GateConfig* FindGateConfig(TypeGate type) const;

  void Reflect(FieldVisitor& v);
};

// The data asset: one record, read from a JSON file of the record's fields.
class DataConfigSO final : public Asset {
 public:
  static constexpr const char* kExtensions[] = {".json"};
  static std::unique_ptr<DataConfigSO> LoadAsset(const AssetSource& source);

  sr::DataConfig DataConfig;
};

}  // namespace sr
