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
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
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

  // Runs on a click while interactable: authored calls, then code listeners (AddListener gives
  // an id for RemoveListener).
  UiEvent<> onClick;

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

  bool interactable_ = true;
  Ref<Graphic> targetGraphic_;
  Transition transition_ = Transition::ColorTint;
  ColorBlock colors_;
  bool pressed_ = false;
  Color tint_ = Color::White();  // the tint shown now (fading towards StateColor)
  // What the canvas groups above said, as of CanvasGroup::interactionChanges() == groupsAsked_.
  mutable uint64_t groupsAsked_ = UINT64_MAX;
  mutable bool groupsAllow_ = true;
};

}  // namespace sr
