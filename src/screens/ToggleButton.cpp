/*
 * Keeps one on/off state in step with its picture and the caller's callback: Init applies the
 * starting state, and each press goes through the same UpdateState.
 */
#include "screens/ToggleButton.h"

#include "platform/Button.h"
#include "platform/Image.h"

namespace sr {

void ToggleButton::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("button", button);
  v("image", image);
  v("grayscaleMaterial", grayscaleMaterial);
}

void ToggleButton::Init(bool active, std::function<void(bool)> toggle) {
  _toggle = std::move(toggle);
  if (Image* picture = image.get()) _normalMaterial = AssetRef<Material>(picture->material());
  UpdateState(active);
  if (Button* b = button.get()) {
    // Without removing the old binding, a second Init would make one press flip the state twice,
    // leaving it unchanged.
    if (_listener) b->onClick.RemoveListener(_listener);
    _listener = b->onClick.AddListener([this] { UpdateState(!_active); });
  }
}

void ToggleButton::UpdateState(bool active) {
  _active = active;
  if (_toggle) _toggle(active);
  if (Image* picture = image.get()) picture->SetMaterial(active ? _normalMaterial.get() : grayscaleMaterial.get());
}

}  // namespace sr
