/*
 * Grows the boot progress bar linearly over fakeLoadTime and then destroys its own object; the
 * timing follows the configured seconds, not any real loading work.
 */
#include "screens/LoadingUI.h"

#include "platform/Image.h"
#include "platform/RectTransform.h"
#include "platform/Tween.h"
#include "platform/World.h"

namespace sr {

void LoadingUI::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("background", background);
  v("progressBar", progressBar);
  v("progressBg", progressBg);
  v("fakeLoadTime", fakeLoadTime);
}

void LoadingUI::Awake() {
  RectTransform* bar = progressBar.get();
  RectTransform* full = progressBg.get();
  if (!bar || !full) return;
  const float width = full->rect().width;
  const float height = bar->rect().height;
  auto setWidth = [bar = Ref<RectTransform>(bar), height](float w) {
    if (RectTransform* b = bar.get()) {
      b->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, w);
      b->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
    }
  };
  // The tween value t is the filled share: with a full width of 400, t = 0.25 gives a width of
  // 100. The height measured at the start is set again with each step, so only the width changes.
  Tweens::Value(0, 1, fakeLoadTime, [setWidth, width](float t) { setWidth(width * t); }, this)
      .SetEase(Ease::Linear)
      .OnComplete([setWidth, width, self = Ref<LoadingUI>(this)] {
        setWidth(width);
        if (LoadingUI* loading = self.get()) Destroy(loading->gameObject());
      });
}

}  // namespace sr
