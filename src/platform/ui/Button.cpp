#include "platform/Button.h"

#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Image.h"
#include "platform/Time.h"


namespace sr {
namespace {

Color Multiply(const Color& c, float m) {
  return {mathf::Clamp01(c.r * m), mathf::Clamp01(c.g * m), mathf::Clamp01(c.b * m), mathf::Clamp01(c.a * m)};
}

Color MoveTowards(const Color& from, const Color& to, float step) {
  return {mathf::MoveTowards(from.r, to.r, step), mathf::MoveTowards(from.g, to.g, step),
          mathf::MoveTowards(from.b, to.b, step), mathf::MoveTowards(from.a, to.a, step)};
}

}  // namespace

bool Button::IsInteractable() const {
  if (!interactable_) return false;
  // Asked every frame for the tint: the walk up the parents only when a group may have changed.
  uint64_t changes = CanvasGroup::interactionChanges();
  if (changes != groupsAsked_) {
    groupsAllow_ = CanvasGroup::AllowsInteraction(gameObject());
    groupsAsked_ = changes;
  }
  return groupsAllow_;
}

Graphic* Button::targetGraphic() const { return targetGraphic_.get(); }
void Button::SetTargetGraphic(Graphic* g) {
  if (Graphic* old = targetGraphic_.get(); old && old != g) old->SetStateTint(Color::White());
  targetGraphic_ = g;
  ApplyTint(true);
}

Color Button::StateColor() const {
  if (transition_ != Transition::ColorTint) return Color::White();
  const Color& c = !IsInteractable() ? colors_.disabledColor : pressed_ ? colors_.pressedColor : colors_.normalColor;
  return Multiply(c, colors_.colorMultiplier);
}

void Button::ApplyTint(bool instant) {
  Color target = StateColor();
  Color next = instant || colors_.fadeDuration <= 0
                   ? target
                   : MoveTowards(tint_, target, Time::unscaledDeltaTime() / colors_.fadeDuration);
  // A settled button whose graphic still shows its tint leaves the graphic alone: a screen of
  // thousands of buttons then does not read every target graphic each frame.
  if (!instant && Graphic::SameTint(next, tint_) && tintShownAt_ == static_cast<uint32_t>(Graphic::stateTintChanges())) return;
  tint_ = next;
  tintShownAt_ = kNotShown;
  if (Graphic* g = targetGraphic_.get()) {
    g->SetStateTint(tint_);
    tintShownAt_ = static_cast<uint32_t>(Graphic::stateTintChanges());
  }
}

void Button::Reflect(FieldVisitor& v) {
  tintShownAt_ = kNotShown;  // the target may be written
  v("onClick", onClick);
  v("interactable", interactable_);
  v("targetGraphic", targetGraphic_);
  v("transition", transition_);
  v("colors", colors_);
}

void Button::Awake() {
  if (!targetGraphic_) targetGraphic_ = GetComponent<Image>();
  tintShownAt_ = kNotShown;
}

void Button::OnEnable() { ApplyTint(true); }

void Button::OnDisable() {
  pressed_ = false;
  if (Graphic* g = targetGraphic_.get()) g->SetStateTint(Color::White());
}

void Button::Update() { ApplyTint(false); }

void Button::OnPointerDown(PointerEventData&) {
  pressed_ = true;
  ApplyTint(true);
}

void Button::OnPointerUp(PointerEventData&) {
  pressed_ = false;
}

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace sr
