// The player's persistent progress: a process-wide service over one UserData record, kept
// encrypted in "save.dat" in the app's data folder.
//
// Creating the profile (the first use of any operation) loads the file; a missing or unreadable
// file gives a new player, and an unreadable one is first kept as "save.dat.bad" (the last one
// only), so that the new player's first write destroys nothing. Every write only marks the
// profile dirty; its next per-frame step writes the whole record once, however many changes the
// frame made. A write replaces the file atomically, so a crash or a full disk leaves the previous
// file whole; after a failed write the data stay in memory, and the next change (or shutting
// down) writes the whole record again. Without a data folder the profile lives in memory only.
// `Vip` is never saved.
#pragma once

#include "framework/Singleton.h"
#include "framework/UserData.h"
#include "platform/DateTime.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sr {

class Profile final : public Singleton<Profile> {
  SR_COMPONENT(Profile)

  // The profile itself (created on first use; null while the app shuts down). Only the skin name
  // is read and written on the instance; everything else is class-wide.
  using Singleton<Profile>::Instance;

  // ---- Progress (reads fall back to the new-player value when there is no data) ----
  static int32_t Level();                  // level to play next, from 1
  static void SetLevel(int32_t value);     // values below 2 store 1
  static int32_t LevelFinish();            // finish-section counter, from 1
  static void SetLevelFinish(int32_t value);  // values below 2 store 1
  static int32_t CoinAmount();
  static void SetCoinAmount(int32_t value);   // no lower bound; announces CoinAmountChanged
  static int32_t PlayCount();
  static void SetPlayCount(int32_t value);
  static int32_t LevelFireRate();
  static void SetLevelFireRate(int32_t value);
  static int32_t LevelDmg();
  static void SetLevelDmg(int32_t value);
  static int32_t CurrentStage();           // stage of the merge-battle finish
  static void SetCurrentStage(int32_t value);
  static int32_t MaxIndexLevelCard();      // highest unlocked gun card, -1 = none
  static void SetIndexMaxLevelCard(int32_t value);  // negative values store 0
  static int32_t BaseMoneyBuyGun();
  static void SetBaseMoneyBuyGun(int32_t value);    // negative values store 0

  // ---- Skins ----
  static int32_t CurrentSkinIndex();
  static void SetCurrentSkinIndex(int32_t value);  // ignored unless 0 <= value < skin count
  // The name of the skin in use, or "" when the index is out of range.
  std::string CurrentSkin() const;
  // Selects the skin of that name; ignored when it is not unlocked.
  void SetCurrentSkin(std::string_view name);
  // The unlocked skins in unlock order: the profile's own list, valid for the current call.
  static const std::vector<std::string>& Skins();
  // Appends a new name and selects it; ignored for an empty or already unlocked name.
  static void UnlockSkin(std::string_view skin);

  // First launch (local time); now when the stored text is missing or unreadable.
  static SystemTime FirstOpenTime();

  // ---- Not saved ----
  static bool Vip();
  static void SetVip(bool value);  // announces VipChanged when the value changes

  // The record of a save file's text as the profile reads it at start, before its repairs
  // (RepairUserData): decrypted and parsed, keys that are no field ignored. Throws SecurityError
  // or UserDataError, with the reason, for a text the profile replaces by a new player.
  static UserData ReadSaveText(std::string_view text, std::string_view passphrase);

  // ---- Engine callbacks ----
  void Awake() override;      // loads the save file
  void Update() override;     // writes it when dirty
  void OnDestroy() override;  // writes a change that no frame (or only a failed write) has written

  // Replaces the writer of the save file (tests inject failures and count writes); an empty
  // function restores the atomic file write. Class-wide; a test restores it when done.
  using FileWriter = std::function<bool(const std::filesystem::path& file, std::string_view text, std::string* error)>;
  static void SetFileWriter(FileWriter writer);

 private:
  static constexpr std::string_view SaveFile = "/save.dat";

  // The data of the live profile, or null (no profile or no data yet).
  static UserData* Data();
  // Applies `change` to the data and marks it dirty; nothing without data.
  template <class F>
  static void Change(F&& change);
  void Load();
  // Moves an unreadable save.dat to save.dat.bad; when it cannot, nothing is written this run.
  void KeepUnreadableFile(const std::string& problem);
  void Save();
  // Marks the record dirty; the next frame writes it.
  void RequestSave() { _modifed = true; }

  std::optional<UserData> _data;
  bool _vip = false;
  bool _modifed = false;
  std::filesystem::path _path;  // empty: no data folder, nothing is written
  bool _unsaved = false;        // the last write failed: the file is older than the data
  bool _writeFailing = false;   // warn once per run of failed writes
};

}  // namespace sr
