// The settings popup opened by the gameplay screen's settings button: each option mirrors and
// stores the preference, the store and policy pages open in the browser, and close or the back
// key shuts the popup.
#include "ScreenFixture.h"

#include "BuildSettings.h"
#include "framework/Preference.h"
#include "framework/SceneManager.h"
#include "platform/App.h"
#include "platform/Button.h"
#include "platform/Image.h"
#include "platform/Prefs.h"
#include "platform/Text.h"
#include "run/Gameplay.h"
#include "screens/SettingUI.h"
#include "screens/ToggleButton.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

class SettingsScreenTest : public test::ScreenTest {
 protected:
  // Goes through the real button, then waits up to 120 steps for the popup to be active and the
  // screen manager idle. The result is null when there is no such scene or it is of another type,
  // so callers assert on it first.
  SettingUI* OpenFromTheGame() {
    Tap(Gameplay::Instance()->settingButton.get());
    for (int i = 0; i < 120 && !(IsOpen(SceneID::SettingUI) && SceneManager::IsIdle()); ++i) Step();
    return dynamic_cast<SettingUI*>(SceneManager::GetScene(SceneID::SettingUI));
  }
  static bool Grey(ToggleButton* toggle) {
    // An image without a material counts as not grey.
    Material* m = toggle->image->material();
    return m && m->grey();
  }
  // A reference to the live list, so each call also sees the pages opened by later presses.
  const std::vector<std::string>& Opened() { return world().app().openedUrls; }
};

TEST_F(SettingsScreenTest, OpeningShowsTheStoredOptionsAndWritesThemOnceAgain) {
  Preference::SetMusicOn(false);
  Prefs::DeleteKey(Preference::OptionSfx);  // a new install: on
  SettingUI* settings = OpenFromTheGame();
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(Grey(settings->musicToggle.get()));
  EXPECT_FALSE(settings->musicToggle->active());
  EXPECT_FALSE(Grey(settings->sfxToggle.get()));
  EXPECT_FALSE(Grey(settings->vibrateToggle.get()));
  // The default of -1 tells a missing key from a stored 0, so these two checks prove that the
  // values were really written.
  EXPECT_EQ(Prefs::GetInt(Preference::OptionMusic, -1), 0);
  EXPECT_EQ(Prefs::GetInt(Preference::OptionSfx, -1), 1) << "opening wrote the option with its value";
  EXPECT_EQ(settings->versionText->text(), "v" + Application::version());
}

TEST_F(SettingsScreenTest, EachPressFlipsAndStoresItsOption) {
  SettingUI* settings = OpenFromTheGame();
  ASSERT_NE(settings, nullptr);
  struct Case {
    ToggleButton* toggle;
    const char* key;
    bool (*read)();
  };
  // Each row ties a toggle to its own key and reader, so a toggle wired to another option fails
  // its row.
  const Case cases[] = {{settings->sfxToggle.get(), Preference::OptionSfx, &Preference::SfxOn},
                        {settings->musicToggle.get(), Preference::OptionMusic, &Preference::MusicOn},
                        {settings->vibrateToggle.get(), Preference::OptionVibration, &Preference::VibrationOn}};
  for (const Case& c : cases) {
    // The option has to start on, as the two presses are expected to take it off and then on
    // again. That also leaves it as it was found.
    ASSERT_TRUE(c.read()) << c.key;
    Tap(c.toggle->button.get());
    EXPECT_FALSE(c.read()) << c.key;
    // The raw stored number is checked besides the reader, so a change that was never stored would
    // show.
    EXPECT_EQ(Prefs::GetInt(c.key, -1), 0) << c.key;
    EXPECT_TRUE(Grey(c.toggle)) << c.key;
    Tap(c.toggle->button.get());
    EXPECT_TRUE(c.read()) << c.key;
    EXPECT_EQ(Prefs::GetInt(c.key, -1), 1) << c.key;
    EXPECT_FALSE(Grey(c.toggle)) << c.key;
  }
}

TEST_F(SettingsScreenTest, APopupSwitchedOffAndOnAgainStillFlipsOncePerPress) {
  SettingUI* settings = OpenFromTheGame();
  ASSERT_NE(settings, nullptr);
  // What the screen manager does while another popup covers this one.
  settings->gameObject()->SetActive(false);
  // A step on each side of the switch lets the popup live through a frame while off and another
  // while on again.
  Step();
  settings->gameObject()->SetActive(true);
  Step();
  Tap(settings->sfxToggle->button.get());
  // If the second activation had added a second listener, one press would flip the option twice
  // and leave it on; the rate button would likewise open two pages.
  EXPECT_FALSE(Preference::SfxOn());
  Tap(settings->rateButton.get());
  EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(SettingsScreenTest, TheLinksOpenTheStorePageAndThePolicies) {
  SettingUI* settings = OpenFromTheGame();
  ASSERT_NE(settings, nullptr);
  Tap(settings->rateButton.get());
  // An ASSERT, because the next line indexes the list and must not run on an empty one.
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], std::string(build::kStoreUrl) + "?id=" + Application::identifier());
  Tap(settings->privacyPolicyButton.get());
  Tap(settings->termOfUseButton.get());
  // The list keeps the order of the presses: store page, privacy policy, terms.
  ASSERT_EQ(Opened().size(), 3u);
  EXPECT_EQ(Opened()[1], build::kPrivacyUrl);
  EXPECT_EQ(Opened()[2], SettingUI::TermsUrl);
}

TEST_F(SettingsScreenTest, CloseAndTheBackKeyShutThePopup) {
  SettingUI* settings = OpenFromTheGame();
  ASSERT_NE(settings, nullptr);
  Tap(settings->closeButton.get());
  // Closing takes some frames, so the popup gets up to 60 steps to go; the check after the loop
  // fails if it is still there.
  for (int i = 0; i < 60 && IsOpen(SceneID::SettingUI); ++i) Step();
  EXPECT_FALSE(IsOpen(SceneID::SettingUI));
  // While the shield is up it could take the press meant for the settings button, and Tap would
  // fail.
  Wait(0.5f);  // the popup shield fades out

  ASSERT_NE(OpenFromTheGame(), nullptr) << "a fresh popup on the next opening";
  // Escape stands for the back key here.
  TapKey(KeyCode::Escape);
  for (int i = 0; i < 60 && IsOpen(SceneID::SettingUI); ++i) Step();
  EXPECT_FALSE(IsOpen(SceneID::SettingUI));
  EXPECT_TRUE(logs.errors().empty()) << logs.errors().front();
}

}  // namespace
}  // namespace sr
