// The boot screen's progress bar: it fills over a fixed time and then removes its own object.
#pragma once

#include "platform/Component.h"

namespace sr {

class Image;
class RectTransform;

class LoadingUI final : public Behaviour {
  SR_COMPONENT(LoadingUI)
  Ref<Image> background;
  Ref<RectTransform> progressBar;  // grows in width from 0 to the full bar
  Ref<RectTransform> progressBg;   // the full bar
  float fakeLoadTime = 1;          // seconds to fill

  void Awake() override;
  void Reflect(FieldVisitor& v) override;
};

}  // namespace sr
