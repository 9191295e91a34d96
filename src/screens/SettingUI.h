// The settings popup: sound effects, music and vibration on or off, a button to rate the game in
// the store, the privacy-policy and terms-of-use pages, a close button and the version label.
// Opened by the gameplay screen's settings button; the screen manager destroys it on close, so
// every opening starts from the stored options.
#pragma once

#include "framework/SceneBase.h"

#include <string>

namespace sr {

class Button;
class Text;
class ToggleButton;

class SettingUI final : public Popup {
  SR_COMPONENT(SettingUI)
  static const std::string TermsUrl;  // the terms-of-use page (a build setting)

  Ref<ToggleButton> sfxToggle, musicToggle, vibrateToggle;
  Ref<Button> rateButton;
  Ref<Button> privacyPolicyButton;
  Ref<Button> termOfUseButton;
  Ref<Button> closeButton;
  Ref<Text> versionText;

  // The store's page of this app: the store address with `id` set to the package identifier.
  static std::string StoreUrl();
  static std::string PrivacyPolicyUrl();

  void OnBackButtonPressed() override;
  void Awake() override;
  void OnEnable() override;
  void Reflect(FieldVisitor& v) override;

 private:
  void Bind(const Ref<Button>& button, int& listener, void (*action)());

  // The popup is switched off while another popup covers it and on again after: the bindings are
  // made once per press target, not once per enabling.
  int _rateListener = 0, _privacyListener = 0, _termsListener = 0, _closeListener = 0;
};

}  // namespace sr
