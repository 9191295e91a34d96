#include "framework/Profile.h"

#include "BuildSettings.h"
#include "framework/EventManager.h"
#include "framework/Security.h"
#include "platform/App.h"
#include "platform/Debug.h"
#include "platform/FileUtil.h"
#include "platform/Time.h"

#include <algorithm>

namespace sr {
namespace {

// The passphrase of the save file: a build setting, never logged.
constexpr std::string_view Passphase = build::kSavePassphrase;

Profile::FileWriter& Writer() {
  static Profile::FileWriter writer;
  return writer;
}

bool WriteSaveFile(const std::filesystem::path& file, std::string_view text, std::string* error) {
  if (const auto& injected = Writer()) return injected(file, text, error);
  return WriteFileAtomic(file, text, error);
}

}  // namespace

void Profile::SetFileWriter(FileWriter writer) { Writer() = std::move(writer); }

UserData* Profile::Data() {
  Profile* p = Instance();
  return p && p->_data ? &*p->_data : nullptr;
}

// ---- Load and save -----------------------------------------------------------------------------

void Profile::Awake() {
  const std::string& folder = Application::persistentDataPath();
  if (!folder.empty()) _path = std::filesystem::path(folder + std::string(SaveFile));
  Load();
}

void Profile::Load() {
  // 1-2. Read and decrypt; any failure leaves no data and starts a new player below.
  if (!_path.empty()) {
    std::error_code ec;
    bool exists = std::filesystem::exists(_path, ec);
    std::string problem;
    if (auto text = ReadFileText(_path)) {
      try {
        _data = ReadSaveText(*text, Passphase);
      } catch (const std::exception& e) {
        problem = e.what();
      }
    } else if (exists) {
      problem = "it exists but cannot be opened";
    }
    if (!problem.empty()) KeepUnreadableFile(problem);
  }
  // 3. New player.
  if (!_data) {
    _data = UserData{};
    _data->firstTime = FormatInvariantDateTime(Now());
    RequestSave();
  }
  // 4-6. Repairs of a record that lacks the first skin or has no valid level.
  if (!RepairUserData(*_data).empty()) RequestSave();
}

UserData Profile::ReadSaveText(std::string_view text, std::string_view passphrase) {
  return UserDataFromJson(Security::Decrypt(text, passphrase));
}

void Profile::KeepUnreadableFile(const std::string& problem) {
  // The new player's first write would destroy whatever the file still holds (progress under
  // another passphrase, a hand edit gone wrong): it moves aside first, replacing an older copy.
  std::filesystem::path kept = _path;
  kept += ".bad";
  std::error_code ec;
  std::filesystem::rename(_path, kept, ec);
  if (!ec) {
    Debug::LogWarning("[Profile] save.dat cannot be read (" + problem + "); kept as save.dat.bad, starting a new player");
    return;
  }
  Debug::LogWarning("[Profile] save.dat cannot be read (" + problem + ") nor moved aside (" + ec.message() +
                    "); starting a new player who is not saved, so that the file stays as it is");
  _path.clear();
}

void Profile::Save() {
  if (!_modifed || !_data) return;
  if (_path.empty()) {  // nowhere to write: the progress lives for this run only
    _modifed = false;
    return;
  }
  _modifed = false;
  std::string error;
  bool written = false;
  try {
    written = WriteSaveFile(_path, Security::Encrypt(UserDataToJson(*_data), Passphase), &error);
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (written) {
    _writeFailing = false;
    _unsaved = false;
    return;
  }
  // The old file is untouched and the data stays in memory; the next change writes it all
  // (a write is always the whole record), and so does shutting down.
  _unsaved = true;
  if (!_writeFailing) Debug::LogWarning("[Profile] cannot write save.dat (" + error + "); will try again with the next change");
  _writeFailing = true;
}

void Profile::Update() {
  if (_modifed) Save();
}

void Profile::OnDestroy() {
  if (_unsaved) _modifed = true;
  Save();
  Singleton<Profile>::OnDestroy();
}

// ---- Progress ----------------------------------------------------------------------------------

template <class F>
void Profile::Change(F&& change) {
  Profile* p = Instance();
  if (!p || !p->_data) return;  // writes without data are ignored
  change(*p->_data);
  p->RequestSave();
}

int32_t Profile::Level() {
  const UserData* d = Data();
  return d ? d->level : 1;
}
void Profile::SetLevel(int32_t value) { Change([&](UserData& d) { d.level = value < 2 ? 1 : value; }); }

int32_t Profile::LevelFinish() {
  const UserData* d = Data();
  return d ? d->levelFinish : 1;
}
void Profile::SetLevelFinish(int32_t value) {
  Change([&](UserData& d) { d.levelFinish = value < 2 ? 1 : value; });
}

int32_t Profile::CoinAmount() {
  const UserData* d = Data();
  return d ? d->nCoins : 0;
}
void Profile::SetCoinAmount(int32_t value) {
  Change([&](UserData& d) {
    d.nCoins = value;
    EventManager::Annouce(EventType::CoinAmountChanged);
  });
}

int32_t Profile::PlayCount() {
  const UserData* d = Data();
  return d ? d->playCount : 0;
}
void Profile::SetPlayCount(int32_t value) { Change([&](UserData& d) { d.playCount = value; }); }

int32_t Profile::LevelFireRate() {
  const UserData* d = Data();
  return d ? d->levelFireRate : 0;
}
void Profile::SetLevelFireRate(int32_t value) { Change([&](UserData& d) { d.levelFireRate = value; }); }

int32_t Profile::LevelDmg() {
  const UserData* d = Data();
  return d ? d->levelDmg : 0;
}
void Profile::SetLevelDmg(int32_t value) { Change([&](UserData& d) { d.levelDmg = value; }); }

int32_t Profile::CurrentStage() {
  const UserData* d = Data();
  return d ? d->currentStage : 0;
}
void Profile::SetCurrentStage(int32_t value) { Change([&](UserData& d) { d.currentStage = value; }); }

int32_t Profile::MaxIndexLevelCard() {
  const UserData* d = Data();
  return d ? d->maxIndexLevelCard : -1;
}
void Profile::SetIndexMaxLevelCard(int32_t value) {
  Change([&](UserData& d) { d.maxIndexLevelCard = std::max(value, 0); });
}

int32_t Profile::BaseMoneyBuyGun() {
  const UserData* d = Data();
  return d ? d->baseMoneyBuyGun : 0;
}
void Profile::SetBaseMoneyBuyGun(int32_t value) {
  Change([&](UserData& d) { d.baseMoneyBuyGun = std::max(value, 0); });
}

// ---- Skins -------------------------------------------------------------------------------------

int32_t Profile::CurrentSkinIndex() {
  const UserData* d = Data();
  return d ? d->currentSkin : 0;
}

void Profile::SetCurrentSkinIndex(int32_t value) {
  UserData* d = Data();
  if (!d || value < 0 || static_cast<size_t>(value) >= d->skins.size()) return;
  d->currentSkin = value;
  Instance()->RequestSave();
}

std::string Profile::CurrentSkin() const {
  if (!_data || _data->currentSkin < 0 || static_cast<size_t>(_data->currentSkin) >= _data->skins.size()) return "";
  return _data->skins[static_cast<size_t>(_data->currentSkin)];
}

void Profile::SetCurrentSkin(std::string_view name) {
  if (!_data) return;
  auto it = std::find(_data->skins.begin(), _data->skins.end(), name);
  if (it == _data->skins.end()) return;
  _data->currentSkin = static_cast<int32_t>(it - _data->skins.begin());
  RequestSave();
}

const std::vector<std::string>& Profile::Skins() {
  static const std::vector<std::string> kNone;
  const UserData* d = Data();
  return d ? d->skins : kNone;
}

void Profile::UnlockSkin(std::string_view skin) {
  UserData* d = Data();
  if (!d || skin.empty() || std::find(d->skins.begin(), d->skins.end(), skin) != d->skins.end()) return;
  d->currentSkin = static_cast<int32_t>(d->skins.size());
  d->skins.emplace_back(skin);
  Instance()->RequestSave();
}

SystemTime Profile::FirstOpenTime() {
  const UserData* d = Data();
  if (d) {
    if (auto parsed = ParseInvariantDateTime(d->firstTime)) return *parsed;
  }
  return Now();
}

// ---- Vip ---------------------------------------------------------------------------------------

bool Profile::Vip() {
  Profile* p = Instance();
  return p && p->_vip;
}

void Profile::SetVip(bool value) {
  Profile* p = Instance();
  if (!p || p->_vip == value) return;
  p->_vip = value;
  EventManager::Annouce(EventType::VipChanged);
}

}  // namespace sr
