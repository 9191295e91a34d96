// An on/off control of the settings popup: one button whose picture is drawn as authored when on
// and with a grey-scale material when off. The state itself lives with the caller (the options);
// the control mirrors it and reports each change through its callback.
#pragma once

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Texture.h"  // before Material.h, which needs it complete
#include "platform/Material.h"

#include <functional>

namespace sr {

class Button;
class Image;

class ToggleButton : public Behaviour {
  SR_COMPONENT(ToggleButton)
  Ref<Button> button;
  Ref<Image> image;
  AssetRef<Material> grayscaleMaterial;  // the off look

  // Keeps `toggle`, takes the image's current material as the on look, applies `active` (which
  // calls `toggle`), and makes each press flip the state. A second Init replaces the first.
  void Init(bool active, std::function<void(bool)> toggle);
  // Applies a state: the callback hears it and the picture shows it.
  void UpdateState(bool active);
  bool active() const { return _active; }

  void Reflect(FieldVisitor& v) override;

 private:
  bool _active = false;
  std::function<void(bool)> _toggle;
  AssetRef<Material> _normalMaterial;
  int _listener = 0;  // the press binding, replaced by a second Init
};

}  // namespace sr
