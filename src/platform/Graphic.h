// Graphic: the base of every visible widget (images, text labels). A graphic has a colour and a
// material, can take pointer presses (raycastTarget) and fills its RectTransform, which it adds
// to its object when missing. Shadow and Outline beside a graphic draw offset copies of it in
// their colour underneath.
#pragma once

#include "platform/Assets.h"
#include "platform/Component.h"
#include "platform/Texture.h"  // before Material.h, which needs it complete
#include "platform/Material.h"
#include "platform/Math.h"

#include <cstdint>
#include <cstring>

namespace sr {

class Canvas;
class RectTransform;
class UiBatch;

// What the interface hands a graphic to draw it.
struct UiDrawArgs {
  Mat4 localToScreen{1};   // the widget's local space (pivot at the origin) to screen pixels
  Color color;             // final colour: colour × state tint × material colour × group alpha
  float canvasScale = 1;   // screen pixels per local unit of its canvas (text is laid out at it)
  bool grey = false;       // the material asks for the grey-scale look
};

class Graphic : public Behaviour {
 public:
  // The authored colour (tweens of colour and alpha write it).
  const Color& color() const { return color_; }
  void SetColor(const Color& c) { color_ = c; }
  // The material the picture is drawn with (its colour multiplies, its grey flag greys the
  // picture); null: the plain look.
  Material* material() const { return material_.get(); }
  void SetMaterial(Material* m) { material_ = AssetRef<Material>(m); }
  // True: presses on the rectangle stop here (and go to this object or its parents).
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }

  // A runtime multiplier of the colour for widget states (a button's pressed or disabled look).
  // Not authored and never written by tweens, so a fade and a tint do not fight.
  const Color& stateTint() const { return stateTint_; }
  void SetStateTint(const Color& c);
  // Moves on whenever the state tint of some graphic changes: while it stands, every graphic
  // still shows the state tint it was last given.
  static uint64_t stateTintChanges();
  // Bit for bit: a tint that differs only in a zero's sign or a NaN's payload differs too.
  static bool SameTint(const Color& a, const Color& b) {
    auto bits = [](float f) {
      uint32_t u;
      std::memcpy(&u, &f, sizeof u);
      return u;
    };
    return bits(a.r) == bits(b.r) && bits(a.g) == bits(b.g) && bits(a.b) == bits(b.b) && bits(a.a) == bits(b.a);
  }

  RectTransform* rectTransform() const;
  // The canvas that draws this graphic (null when none).
  Canvas* canvas() const;

  // False lets a press at this screen point through (the point is inside the rectangle).
  virtual bool IsRaycastLocationValid(Vec2 /*screenPoint*/) const { return true; }
  // Draws the widget over its rectangle (called by the interface's overlay pass).
  virtual void Draw(UiBatch& batch, const UiDrawArgs& args) = 0;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;

 protected:
  Graphic() = default;

 private:
  AssetRef<Material> material_;
  Color color_ = Color::White();
  bool raycastTarget_ = true;
  Color stateTint_ = Color::White();
};

// Draws a copy of the graphic on its object underneath it, moved by effectDistance (local
// units) and painted in effectColor (times the graphic's alpha): a drop shadow.
class Shadow final : public Behaviour {
  SR_COMPONENT(Shadow)
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{3, -3};
  void Reflect(FieldVisitor& v) override {
    v("effectColor", effectColor);
    v("effectDistance", effectDistance);
  }
};

// Four such copies around the graphic: an outline (thick text on bright buttons).
class Outline final : public Behaviour {
  SR_COMPONENT(Outline)
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{3, -3};
  void Reflect(FieldVisitor& v) override {
    v("effectColor", effectColor);
    v("effectDistance", effectDistance);
  }
};

}  // namespace sr
