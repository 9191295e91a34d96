// Canvases: the roots of the interface, and the components that shape what is below them.
//
// A screen canvas (the default) covers the whole screen, wherever it sits in the hierarchy: its
// rectangle is the screen in reference units (1080 wide, the height following the screen's
// aspect; on a screen wider than 9:16, 1920 high and the width following) and its Transform is placed by the canvas so that interface world space is screen
// pixels (y up). The canvas drives its own Transform, so animate a child panel, not the canvas.
// A world-space canvas is a rectangle in the 3D scene (a caption over a runner): it keeps its own
// Transform and size, and is seen through the main camera (each widget drawn as the flat
// picture of its rectangle there). World-space canvases draw under the screen canvases.
// Draw order: canvases by sortingOrder, equal orders in hierarchy order (so screens stack in the
// order the screen manager arranges them); within a canvas, hierarchy order (later siblings on
// top). Widgets belong to the nearest live Canvas above them; a live Canvas below another one
// starts a canvas of its own.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace sr {

class RectTransform;

class Canvas final : public Behaviour {
  SR_COMPONENT(Canvas)
  SR_NESTED_ENUM(RenderMode, ScreenSpaceOverlay, WorldSpace)
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;

  RenderMode renderMode() const { return renderMode_; }
  void SetRenderMode(RenderMode mode);

  int32_t sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int32_t order);
  // A picture drawn for its own shape (a chart, a caption band) keeps all 1080 units across
  // however wide it is, where a screen of the game would fit its 1920 units of height.
  bool keepsReferenceWidth() const { return keepReferenceWidth_; }
  void SetKeepReferenceWidth(bool keep) { keepReferenceWidth_ = keep; }
  // Screen pixels per reference unit (screen width / 1080, or height / 1920 when that is less).
  float scaleFactor() const { return scaleFactor_; }
  // The same for any screen canvas of a `width` × `height` pixel screen.
  static float ScreenScale(float width, float height);

  // Places a screen canvas over a screen of `width` × `height` pixels (a world-space canvas stays
  // where it is). The interface does this at the start of every frame and before drawing.
  void FitScreen(int width, int height);
  RectTransform* rectTransform() const;

  // The nearest live canvas at or above `object` (null when none).
  static Canvas* Of(const GameObject* object);

  void Reflect(FieldVisitor& v) override;
  void OnValidate() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Placement {
    bool valid = false;
    glm::ivec2 screen{0};
    ObjectHandle parent;
    Vec3 position{0}, scale{1};
    Quat rotation{1, 0, 0, 0};
  };
  ObjectHandle ParentHandle() const;
  void WarnIfMovedByOthers(int width, int height);

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  int32_t sortingOrder_ = 0;
  bool keepReferenceWidth_ = false;
  float scaleFactor_ = 1.0f;
  Placement placed_;  // what the last FitScreen left, to notice others moving the canvas
  bool warned_ = false;
};

// Fades and switches off a whole branch: its alpha multiplies the colour of every widget below,
// and it can stop the branch from taking pointer presses. Groups below multiply in.
class CanvasGroup final : public Behaviour {
  SR_COMPONENT(CanvasGroup)
  float alpha() const { return alpha_; }
  void SetAlpha(float a);
  // False: the buttons below ignore presses (they look disabled).
  bool interactable() const { return interactable_; }
  void SetInteractable(bool v);
  // False: pointer presses pass through the branch to whatever is behind it.
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v);

  // Whether the groups above `object` let its widgets be interacted with.
  static bool AllowsInteraction(const GameObject* object);
  // Moves on whenever the answer of AllowsInteraction may have changed for some object (a group
  // switched on or off, made interactable or not, or an object moved to another parent), so
  // that a widget asking every frame can keep its answer.
  static uint64_t interactionChanges();

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
};

// Clips what is drawn below it, and the pointer presses it takes, to its rectangle (the
// screen-aligned bounds of it). Scroll areas put one on their viewport.
class RectMask2D final : public Behaviour {
  SR_COMPONENT(RectMask2D)
};

}  // namespace sr
