// The gameplay screen and the owner of one run: it loads the level chosen by the player's
// progress, places the finish section chosen by the finish counter, hands the track to the
// runner and moves the run through its states, each with its events, sounds, adverts and
// screens. One gameplay screen exists at a time (Instance()); everything made during a run lives
// under it and goes with it when the screen reloads.
//
// States: Init (waiting for the first drag) → Play → Goal (the squad reached the finish) → Win /
// WinFinish / Lose. ChangeState ignores a change to the current state, and any change once the
// run has ended (Win, WinFinish or Lose: the first one reached stands).
#pragma once

#include "framework/SceneBase.h"
#include "platform/Assets.h"
#include "platform/Component.h"
#include "run/DataConfig.h"

#include <string>
#include <vector>

namespace sr {

class Button;
class FinishSection;
class FixedTouchField;
class Joystick;
class Level;
class PlayerController;
class Text;

class Gameplay final : public Scene {
  SR_COMPONENT(Gameplay)
  SR_NESTED_ENUM(State, Init = 0, Play = 1, Win = 2, Lose = 3, Goal = 4, WinFinish = 5)

  static constexpr int32_t kWinCoins = 500;       // added to CoinsEarned on every win
  static constexpr float kGoalDelay = 0.5f;       // s from the advert's end to the goal sequence
  static constexpr float kWinScreenDelay = 1.0f;  // s from the win to the win screen
  static constexpr float kLoseScreenDelay = 0.5f; // s from the loss to the lose screen

  // ---- Fields ----
  Ref<Text> levelText;            // "Level {0}"
  Ref<Button> settingButton;      // opens the settings popup
  Ref<Button> winButton, loseButton;  // developer buttons forcing the end of the run; shown only
                                      // once the developer menu has been revealed
  bool needLoad = true;           // load level and finish; false: use those under the screen
  bool isTest = false;            // load the level named levelTest
  std::string levelTest;
  bool isGoal = false;            // the goal sequence has run (the squad is in the finish)
  int32_t CoinsLost = 0;          // coins spent on the home overlay during this run
  AssetRef<DataConfigSO> dataConfigSO;  // the tuning asset
  Ref<FixedTouchField> touchField;      // the drag field (steering during the run)
  Ref<Joystick> joystick;               // the on-screen joystick (steering in the finish)
  Ref<PlayerController> playerController;
  Ref<FinishSection> finishController;  // the run's finish section
  float distance = 0;             // z from the runner to the finish section at load
  bool canFireGoal = false;       // the merge battle has started
  int32_t currentStageIndex = 0, maxStageIndex = 0;  // stage counters of the finish section

  // ---- Class-wide ----
  static Gameplay* Instance();    // the current gameplay screen, or null
  static int32_t CoinsEarned();   // coins earned in this run, not yet credited to the profile
  static void SetCoinsEarned(int32_t coins);
  // The current screen's tuning record; an empty record (after one error line) when there is no
  // gameplay screen or it has no tuning asset.
  static const sr::DataConfig& Tuning();
  // Where that record comes from, for error lines: the tuning asset's path, or "the tuning record".
  static std::string TuningName();
  // A copy of `effect` at world position `at`, kept under the current gameplay screen so that it
  // goes with the screen instead of piling up across levels (a root copy without a screen).
  static GameObject* ShowEffect(const Prefab& effect, const Vec3& at);
  // The developer menu has been revealed in this session: from now on every gameplay screen shows
  // its WIN and LOSE buttons (a player's game never has them).
  static void RevealDeveloperButtons();
  static bool developerButtonsRevealed();

  // ---- Properties ----
  sr::Level* Level() const;
  void SetLevel(sr::Level* level);
  FinishSection* FinishController() const;  // the same object as finishController
  void SetFinishController(FinishSection* finish);
  const std::vector<LazyAssetRef<Prefab>>& ListFinishController() const;
  State state() const { return _state; }
  // The level template this run loaded ("" when it used a placed level).
  const std::string& levelName() const { return levelName_; }

  // ---- Run operations ----
  void Play() { ChangeState(State::Play); }
  void Goal() { ChangeState(State::Goal); }
  void Win() { ChangeState(State::Win); }
  void Lose() { ChangeState(State::Lose); }
  void WinFinish() { ChangeState(State::WinFinish); }
  // The home overlay's fight button: the squad starts the merge battle.
  void Fight();
  // The boot sequence's completion callback: loads the level and the finish section.
  void Init();
  // Exits the current state and enters `newState`; the same state again, or any state after Win,
  // WinFinish or Lose, does nothing.
  // Throws std::out_of_range for a value outside State.
  void ChangeState(State newState);

  // ---- Engine callbacks ----
  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ExitOldState();
  void EnterNewState();
  void EnterPlay();
  void EnterGoal();
  void GoalSequence();
  void EnterWin(bool finishWon);
  void EnterLose();
  bool LoadLevelAndFinish();
  bool PlaceTemplates();
  void LogInternetEvent(int32_t counter);
  void EndMergeBattle();
  void ShowDeveloperButtons(bool shown);

  State _state = State::Init;
  Ref<sr::Level> level_;
  std::string levelName_;
  bool initialised_ = false;
};

}  // namespace sr
