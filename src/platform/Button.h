// Button: a widget that runs onClick when pressed and released over it, and tints its target
// graphic for its state (normal, pressed, disabled).
//
// A button that is not interactable (itself, or through a canvas group above it) still takes the
// press, so it does not fall through to what is behind it, but runs nothing and looks disabled.
// The tint is the target graphic's state tint, multiplied into its colour: fades and colour
// tweens of the graphic keep working under it.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/UiEvent.h"

namespace sr {

class Graphic;

// The tint of each state, times colorMultiplier, reached over fadeDuration seconds (real time).
struct ColorBlock {
  // What a button's frame reads in its normal state first, together.
  Color normalColor = Color::White();
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  void Reflect(FieldVisitor& v) {
    v("normalColor", normalColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
    v("colorMultiplier", colorMultiplier);
    v("fadeDuration", fadeDuration);
  }
};

class Button final : public Behaviour {
  SR_COMPONENT(Button)
  SR_NESTED_ENUM(Transition, None, ColorTint)

  bool interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  // Interactable, and no canvas group above forbids it.
  bool IsInteractable() const;
  // The graphic tinted for the state; an Image on the same object when not set.
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g);
  Transition transition() const { return transition_; }
  void SetTransition(Transition t) { transition_ = t; }
  ColorBlock& colors() { return colors_; }
  // True between a press on the button and its release.
  bool isPressed() const { return pressed_; }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;
  void OnPointerClick(PointerEventData&) override;

 private:
  Color StateColor() const;
  void ApplyTint(bool instant);

  // Laid out so that a frame of a button in its normal state reads two lines: the Component
  // part's (whose tail holds the transition) and the next one. A screen has thousands of buttons.
  Transition transition_ = Transition::ColorTint;
  Color tint_ = Color::White();  // the tint shown now (fading towards StateColor)
  Ref<Graphic> targetGraphic_;
  // What the canvas groups above said, as of CanvasGroup::interactionChanges() == groupsAsked_.
  mutable uint64_t groupsAsked_ = UINT64_MAX;
  // The low half of Graphic::stateTintChanges() right after this button last gave its target
  // graphic its tint (kNotShown: not since the target was set). While that number stands, the
  // target still shows tint_, and a frame that keeps tint_ need not touch the graphic.
  static constexpr uint32_t kNotShown = UINT32_MAX;
  uint32_t tintShownAt_ = kNotShown;
  bool interactable_ = true;
  bool pressed_ = false;
  mutable bool groupsAllow_ = true;
  ColorBlock colors_;

 public:
  // Runs on a click while interactable: authored calls, then code listeners (AddListener gives
  // an id for RemoveListener). Declared last: a frame of the button does not read it.
  UiEvent<> onClick;
};

}  // namespace sr
