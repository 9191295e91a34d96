/*
 * Connects the settings popup's controls to the stored preferences, the web pages and the screen
 * manager. Awake fills in the version label once, while OnEnable attaches the buttons and sets the
 * toggles from Preference each time the popup is switched on. Bind remembers each button's
 * listener number, so enabling again replaces a binding instead of adding a second one.
 */
#include "screens/SettingUI.h"

#include "BuildSettings.h"
#include "framework/Preference.h"
#include "framework/SceneManager.h"
#include "platform/App.h"
#include "platform/Button.h"
#include "platform/Text.h"
#include "screens/ToggleButton.h"

#include <cctype>

namespace sr {
namespace {

// Percent-encodes a query value, so an identifier can never add keys or change the address.
std::string QueryValue(const std::string& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: std::isalnum is undefined for negative values other than EOF, which
  // a plain char above 127 could give.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high four bits give the first digit and the low four the second: '/' is 0x2F and
      // becomes %2F.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// These actions need no popup instance, so they are plain functions that fit Bind's function
// pointer parameter.
void OpenStore() { Application::OpenURL(SettingUI::StoreUrl()); }
void OpenPrivacyPolicy() { Application::OpenURL(SettingUI::PrivacyPolicyUrl()); }
void OpenTerms() { Application::OpenURL(SettingUI::TermsUrl); }
void Close() { SceneManager::ClosePopup(); }

}  // namespace

const std::string SettingUI::TermsUrl = build::kTermsUrl;

std::string SettingUI::StoreUrl() {
  std::string url = build::kStoreUrl;
  // An address that already has a query gets '&', otherwise '?' starts one.
  url += url.find('?') == std::string::npos ? '?' : '&';
  return url + "id=" + QueryValue(Application::identifier());
}

std::string SettingUI::PrivacyPolicyUrl() { return build::kPrivacyUrl; }

void SettingUI::Reflect(FieldVisitor& v) {
  Popup::Reflect(v);
  v("sfxToggle", sfxToggle);
  v("musicToggle", musicToggle);
  v("vibrateToggle", vibrateToggle);
  v("rateButton", rateButton);
  v("privacyPolicyButton", privacyPolicyButton);
  v("termOfUseButton", termOfUseButton);
  v("closeButton", closeButton);
  v("versionText", versionText);
}

void SettingUI::Awake() {
  if (Text* label = versionText.get()) label->SetText("v" + Application::version());
}

void SettingUI::Bind(const Ref<Button>& button, int& listener, void (*action)()) {
  Button* b = button.get();
  if (!b) return;
  // Zero means nothing is bound yet. Without this removal, one press after a second enabling would
  // run the action twice.
  if (listener) b->onClick.RemoveListener(listener);
  listener = b->onClick.AddListener(action);
}

void SettingUI::OnEnable() {
  Bind(rateButton, _rateListener, &OpenStore);
  Bind(privacyPolicyButton, _privacyListener, &OpenPrivacyPolicy);
  Bind(termOfUseButton, _termsListener, &OpenTerms);
  // Init calls the callback at once, so the stored value is first written back unchanged; later
  // calls come from presses.
  if (ToggleButton* t = sfxToggle.get()) t->Init(Preference::SfxOn(), [](bool on) { Preference::SetSfxOn(on); });
  if (ToggleButton* t = musicToggle.get()) t->Init(Preference::MusicOn(), [](bool on) { Preference::SetMusicOn(on); });
  if (ToggleButton* t = vibrateToggle.get())
    t->Init(Preference::VibrationOn(), [](bool on) { Preference::SetVibrationOn(on); });
  Bind(closeButton, _closeListener, &Close);
}

void SettingUI::OnBackButtonPressed() { SceneManager::ClosePopup(); }

}  // namespace sr
