#include "run/Gameplay.h"

#include "framework/Ads.h"
#include "framework/Analytics.h"
#include "framework/GameManager.h"
#include "framework/LevelManager.h"
#include "framework/Profile.h"
#include "framework/RunRecorder.h"
#include "framework/SceneManager.h"
#include "framework/SoundManager.h"
#include "platform/App.h"
#include "platform/Button.h"
#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Joystick.h"
#include "platform/Spline.h"
#include "platform/Text.h"
#include "platform/Tween.h"
#include "platform/World.h"
#include "run/Char2048.h"
#include "run/ChildController.h"
#include "run/FinishSection.h"
#include "run/FixedTouchField.h"
#include "run/Level.h"
#include "run/PlayerController.h"
#include "run/RunScreens.h"

#include <stdexcept>
#include <string>

namespace sr {
namespace {

Ref<Gameplay>& CurrentScreen() {
  static Ref<Gameplay> instance;
  return instance;
}

// The run's state that belongs to the world playing it (each test or app run starts afresh).
struct RunState {
  int32_t coins = 0;                      // CoinsEarned
  bool developerButtonsRevealed = false;  // the developer menu was revealed in this session
  bool warnedNoTuning = false;            // the missing tuning was reported once
  std::string placedFinish;               // the finish-section template placed last
};
RunState& Run() { return World::Current()->Local<RunState>(); }

// A finish section's template is kept while it is played again (a lost level starts over with
// the same section); once another is placed, nothing copies it any more, and each section's
// dormant tree would otherwise stay for the whole session. A level's template needs nothing of
// the kind: placing it hands its own tree to the scene. A section the tuning holds as a loaded
// asset (not by path alone) is the tuning's, and stays.
void ReleaseSectionNoLongerPlaced(const LazyAssetRef<Prefab>& finish) {
  const std::string finishPath = finish.asset() ? std::string() : finish.path();
  RunState& run = Run();
  if (!run.placedFinish.empty() && run.placedFinish != finishPath) Resources::Cache().Forget<Prefab>(run.placedFinish);
  run.placedFinish = finishPath;
}

// Index of `counter` (from 1) in a cycle of `count` entries.
size_t CycleIndex(int32_t counter, size_t count) {
  long long n = static_cast<long long>(count);
  long long i = (static_cast<long long>(counter) - 1) % n;
  return static_cast<size_t>(i < 0 ? i + n : i);
}

int32_t AliveShooters(PlayerController* runner) {
  ChildController* squad = runner ? runner->childController.get() : nullptr;
  int32_t alive = 0;
  if (squad)
    for (const Ref<Char2048>& c : squad->listChar2048s) alive += c && !c->isDead ? 1 : 0;
  return alive;
}

void SetObjectActive(Component* c, bool active) {
  if (c) c->gameObject()->SetActive(active);
}

}  // namespace

// ---- Class-wide ----

Gameplay* Gameplay::Instance() { return CurrentScreen().get(); }
int32_t Gameplay::CoinsEarned() { return Run().coins; }
void Gameplay::SetCoinsEarned(int32_t coins) { Run().coins = coins; }

GameObject* Gameplay::ShowEffect(const Prefab& effect, const Vec3& at) {
  GameObject* copy = Instantiate(effect, at, Quat(1, 0, 0, 0));
  if (Gameplay* g = Instance(); copy && g) copy->transform()->SetParent(g->transform(), true);
  return copy;
}

void Gameplay::RevealDeveloperButtons() {
  Run().developerButtonsRevealed = true;
  if (Gameplay* g = Instance()) g->ShowDeveloperButtons(true);
}

bool Gameplay::developerButtonsRevealed() { return Run().developerButtonsRevealed; }

void Gameplay::ShowDeveloperButtons(bool shown) {
  SetObjectActive(winButton.get(), shown);
  SetObjectActive(loseButton.get(), shown);
}

std::string Gameplay::TuningName() {
  Gameplay* g = Instance();
  if (g && g->dataConfigSO) return g->dataConfigSO.path();
  return "the tuning record";
}

const sr::DataConfig& Gameplay::Tuning() {
  static const sr::DataConfig empty;
  Gameplay* g = Instance();
  if (g && g->dataConfigSO) return g->dataConfigSO->DataConfig;
  if (!Run().warnedNoTuning) {
    Run().warnedNoTuning = true;
    Debug::LogError(g ? "[Gameplay] '" + g->name() + "' has no tuning asset (dataConfigSO): using empty tuning"
                      : std::string("[Gameplay] no gameplay screen: the run uses empty tuning"));
  }
  return empty;
}

// ---- Properties ----

sr::Level* Gameplay::Level() const { return level_.get(); }
void Gameplay::SetLevel(sr::Level* level) { level_ = level; }
FinishSection* Gameplay::FinishController() const { return finishController.get(); }
void Gameplay::SetFinishController(FinishSection* finish) { finishController = finish; }

const std::vector<LazyAssetRef<Prefab>>& Gameplay::ListFinishController() const {
  static const std::vector<LazyAssetRef<Prefab>> none;
  return dataConfigSO ? dataConfigSO->DataConfig.listFinishController : none;
}

void Gameplay::Fight() {
  PlayerController* runner = playerController.get();
  if (ChildController* squad = runner ? runner->childController.get() : nullptr) squad->Fight();
}

// ---- Engine callbacks ----

void Gameplay::Reflect(FieldVisitor& v) {
  Scene::Reflect(v);
  v("levelText", levelText);
  v("settingButton", settingButton);
  v("winButton", winButton);
  v("loseButton", loseButton);
  v("needLoad", needLoad);
  v("isTest", isTest);
  v("levelTest", levelTest);
  v("dataConfigSO", dataConfigSO);
  v("touchField", touchField);
  v("joystick", joystick);
  v("playerController", playerController);
}

void Gameplay::Awake() {
  CurrentScreen() = this;
  ShowDeveloperButtons(Run().developerButtonsRevealed);
}

void Gameplay::OnDestroy() {
  if (CurrentScreen().get() == this) CurrentScreen() = nullptr;
}

void Gameplay::Start() {
  Ref<Gameplay> self(this);
  GameManager::Init([self] {
    if (Gameplay* g = self.get()) g->Init();
  });
  if (Button* b = settingButton.get()) b->onClick.AddListener([] { RunScreens::OpenSettings(); });
  if (Button* b = winButton.get()) b->onClick.AddListener([self] {
    if (Gameplay* g = self.get()) g->Win();
  });
  if (Button* b = loseButton.get()) b->onClick.AddListener([self] {
    if (Gameplay* g = self.get()) g->Lose();
  });
  RunScreens::OpenOverlays();
}

void Gameplay::Update() {
  switch (_state) {
    case State::Play:
      if (PlayerController* runner = playerController.get(); runner && finishController && distance != 0) {
        float left = finishController->transform()->position().z - runner->transform()->position().z;
        RunScreens::SetProgressBar(1 - left / distance);
      }
      break;
    case State::Init:
    case State::Win:
    case State::Lose:
    case State::Goal:
    case State::WinFinish:
      break;
    default:
      throw std::out_of_range("Gameplay: state " + std::to_string(static_cast<int32_t>(_state)) + " is not a State");
  }
  // Developer shortcut: start the level again.
  if (Input::GetKeyDown(KeyCode::R)) RunScreens::RestartLevel();
}

// ---- Level loading ----

void Gameplay::Init() {
  if (initialised_) return;
  initialised_ = true;
  if (!LoadLevelAndFinish()) return;

  sr::Level* level = level_.get();
  Transform* finishTf = nullptr;
  level->Init(finishTf);
  if (finishController && finishTf) finishController->transform()->SetPosition(finishTf->position());
  if (PlayerController* runner = playerController.get()) runner->Init(level->splineComputer.get());
  if (Text* text = levelText.get()) text->SetText("Level " + std::to_string(Profile::Level()));
  SceneManager::HideLoading();
  if (PlayerController* runner = playerController.get(); runner && finishController)
    distance = finishController->transform()->position().z - runner->transform()->position().z;
  SetCoinsEarned(0);
}

bool Gameplay::LoadLevelAndFinish() {
  if (!needLoad) {
    level_ = GetComponentInChildren<sr::Level>(true);
    finishController = GetComponentInChildren<FinishSection>(true);
    if (!level_) Debug::LogError("[Gameplay] '" + name() + "' has no placed Level (needLoad is off)");
    return static_cast<bool>(level_);
  }
  return PlaceTemplates();
}

bool Gameplay::PlaceTemplates() {
  // Both lists are configuration: check them before anything is built.
  std::string name = levelTest;
  if (!isTest) {
    LevelManager::List levels = LevelManager::Levels();
    if (levels->empty()) {
      Application::ReportFatalError("[Gameplay] the level list (Levels) is empty: no level to load");
      return false;
    }
    name = (*levels)[CycleIndex(Profile::Level(), levels->size())];
  }
  const auto& finishes = ListFinishController();
  if (finishes.empty()) {
    Application::ReportFatalError("[Gameplay] the tuning's listFinishController is empty: no finish section to place");
    return false;
  }
  const size_t finishIndex = CycleIndex(Profile::LevelFinish(), finishes.size());
  ReleaseSectionNoLongerPlaced(finishes[finishIndex]);
  // A section is loaded when first placed: the error lines of a broken one come from here.
  Prefab* finishTemplate = finishes[finishIndex].get();
  Prefab* levelTemplate = Resources::Load<Prefab>("Levels/" + name);
  if (!levelTemplate || !finishTemplate) {
    Application::ReportFatalError(!levelTemplate ? "[Gameplay] cannot load the level 'Levels/" + name + "'"
                                                 : "[Gameplay] the finish section '" + finishes[finishIndex].path() +
                                                       "' (" + TuningName() + " listFinishController[" +
                                                       std::to_string(finishIndex) + "]) does not load");
    return false;
  }

  // A level's template is copied nowhere else, and a level played again is built from its file
  // again, so its own tree goes into play instead of a copy of it.
  GameObject* levelObject = InstantiateConsuming(*levelTemplate, transform(), false);
  level_ = levelObject ? levelObject->GetComponentInChildren<sr::Level>(true) : nullptr;
  if (!level_) {
    Application::ReportFatalError("[Gameplay] the level 'Levels/" + name + "' has no Level component");
    return false;
  }
  if (std::string problem = level_->Problem(); !problem.empty()) {
    Application::ReportFatalError("[Gameplay] Levels/" + name + ".json: " + problem);
    return false;
  }
  levelName_ = name;
  GameObject* finishObject = Instantiate(*finishTemplate, level_->transform(), false);
  finishController = finishObject ? finishObject->GetComponentInChildren<FinishSection>(true) : nullptr;
  // A level without a finish could never end.
  if (!finishController) {
    Application::ReportFatalError("[Gameplay] the finish section '" + finishTemplate->path() + "' has no FinishController");
    return false;
  }
  return true;
}

// ---- State machine ----

void Gameplay::ChangeState(State newState) {
  if (newState == _state) return;
  // A run ends once, in the first end state reached: a win that follows a loss (a bullet still in
  // flight kills the last boss after the last unit died) would pay and advance a second time.
  if (_state == State::Win || _state == State::Lose || _state == State::WinFinish) return;
  ExitOldState();
  _state = newState;
  EnterNewState();
}

void Gameplay::ExitOldState() {
  switch (_state) {
    case State::Init:
    case State::Play:
    case State::Win:
    case State::Lose:
    case State::Goal:
    case State::WinFinish:
      return;
  }
  throw std::out_of_range("Gameplay: state " + std::to_string(static_cast<int32_t>(_state)) + " is not a State");
}

void Gameplay::EnterNewState() {
  switch (_state) {
    case State::Init: return;
    case State::Play: EnterPlay(); return;
    case State::Goal: EnterGoal(); return;
    case State::Win: EnterWin(false); return;
    case State::WinFinish: EnterWin(true); return;
    case State::Lose: EnterLose(); return;
  }
  throw std::out_of_range("Gameplay: state " + std::to_string(static_cast<int32_t>(_state)) + " is not a State");
}

void Gameplay::LogInternetEvent(int32_t counter) {
  Analytics::LogEvent("level_" + std::to_string(counter) + "_Internet_" +
                      NetworkReachabilityName(Application::internetReachability()));
}

void Gameplay::EnterPlay() {
  RunRecorder::LevelStarted(Profile::Level(), levelName_,
                            finishController ? EnumName(finishController->typeFinish) : std::string());
  Analytics::LogLevelStartEvent();
  if (PlayerController* runner = playerController.get()) runner->ChangeState(PlayerController::PlayerState::Run);
  RunScreens::OnPlay();
}

void Gameplay::EnterGoal() {
  RunRecorder::GoalReached(AliveShooters(playerController.get()));
  std::string place = "level_" + std::to_string(Profile::Level()) + "_CompleteRun";
  Analytics::LogEvent(place);
  Ref<Gameplay> self(this);
  Ads::ShowInterstitial(place, [self] {
    Gameplay* g = self.get();
    if (!g) return;
    Tweens::DelayedCall(kGoalDelay, [self] {
      if (Gameplay* screen = self.get()) screen->GoalSequence();
    }).SetTarget(g);
  });
}

void Gameplay::GoalSequence() {
  // The run may have ended while the advert played (the last shooter died): no finish then.
  if (_state != State::Goal) return;
  SetObjectActive(touchField.get(), false);
  FinishSection* finish = finishController.get();
  if (finish) finish->FlagAnimAction();
  isGoal = true;
  PlayerController* runner = playerController.get();
  if (!finish || !runner) return;
  switch (finish->typeFinish) {
    case TypeFinish::Type3:
      // Only the merge battle is steered: at the other finishes a stick that moves nothing
      // would only puzzle the player.
      SetObjectActive(joystick.get(), true);
      SetObjectActive(levelText.get(), false);  // it would cover the far arena
      runner->UpdateCamFinish3();
      runner->ChangeState(PlayerController::PlayerState::Stop);
      RunScreens::ShowFightButton();
      if (ChildController* squad = runner->childController.get()) squad->SetupToFinish3();
      return;
    case TypeFinish::Type2:
      runner->ChangeState(PlayerController::PlayerState::Stop);
      return;
    case TypeFinish::Type1:
      return;  // the runner runs on into the section
  }
}

void Gameplay::EnterWin(bool finishWon) {
  LogInternetEvent(finishWon ? Profile::LevelFinish() : Profile::Level());
  if (!finishWon) Analytics::LogLevelCompleteEvent();
  SetObjectActive(joystick.get(), false);
  RunScreens::HideBuyGunButton();
  SetCoinsEarned(CoinsEarned() + kWinCoins);
  RunScreens::UpdateMoney(true);
  SoundManager::PlaySfx("win");
  EndMergeBattle();
  Tweens::DelayedCall(kWinScreenDelay, [] {
    RunScreens::EndHomeTween();
    RunScreens::ShowResult(SceneID::WinUI);
  }).SetTarget(this);
  if (PlayerController* runner = playerController.get()) runner->ChangeState(PlayerController::PlayerState::Goal);
  if (finishWon) {
    Profile::SetLevelFinish(Profile::LevelFinish() + 1);
    Profile::SetLevel(Profile::Level() + 1);
    Profile::SetCurrentStage(0);
  } else {
    Profile::SetLevel(Profile::Level() + 1);
    // The finish counter moves on only when a merge battle is won, so a section with nothing to
    // resume (Type1, Type2) would otherwise hold the counter for ever and no later section of the
    // list would ever be played. A lost merge battle keeps its section for the next level.
    if (finishController && finishController->typeFinish != TypeFinish::Type3)
      Profile::SetLevelFinish(Profile::LevelFinish() + 1);
  }
  RunScreens::SetMoneyBuyGun();
  RunRecorder::LevelEnded(finishWon ? "WinFinish" : "Win", CoinsEarned(), CoinsLost);
}

void Gameplay::EnterLose() {
  Analytics::LogLevelFailEvent();
  LogInternetEvent(Profile::Level());
  if (PlayerController* runner = playerController.get()) runner->ChangeState(PlayerController::PlayerState::Stop);
  SetObjectActive(joystick.get(), false);
  SoundManager::PlaySfx("lose");
  EndMergeBattle();
  RunScreens::EndHomeTween();
  Tweens::DelayedCall(kLoseScreenDelay, [] { RunScreens::ShowResult(SceneID::LoseUI); }).SetTarget(this);
  RunRecorder::LevelEnded("Lose", CoinsEarned(), CoinsLost);
}

void Gameplay::EndMergeBattle() {
  // Every finish section carries the merge battle's controller, whose EndGame stops its units.
  FinishSection* finish = finishController.get();
  MergeBattle* battle = finish ? finish->Battle() : nullptr;
  if (battle) battle->EndGame();
  else if (finish) Debug::LogWarning("[Gameplay] the finish section '" + finish->name() + "' has no active Finish3Controller");
}

}  // namespace sr
