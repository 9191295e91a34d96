// Internal: the world system behind the interface. Created on first use (the first canvas or
// the first event-system query), it keeps the live canvases, lays them out over the screen,
// lists their widgets in draw order, answers ray casts and routes pointer input.
//
// Frame: BeginFrame (after input, before the fixed steps and Update) brings the canvases up to
// date and routes this frame's pointers, so Update sees the presses of this frame. The render
// system's overlay pass (one for the whole interface, added when a render system exists) brings
// them up to date again, as Update and tweens moved things, then draws every canvas bottom to top.
//
// Up to date means: a canvas is fitted to the screen, its rectangles synced, laid out and its
// widgets listed again only when something under it changed since it last was (its transform is
// marked, see Transform::MarkInterfaceChanged), when the screen size changed, or, for world-space
// canvases, when the camera moved. A screen that nothing changes costs a few checks a frame, and
// a frame lays each canvas out at most once unless something changes it in between.
#pragma once

#include "platform/Object.h"
#include "platform/RectTransform.h"
#include "platform/World.h"
#include "platform/ui/PointerRouter.h"

#include <vector>

namespace sr {

class Camera;
class Canvas;
class Graphic;
class RenderSystem;
class UiBatch;

// One live graphic in draw order, with what the objects above it impose.
struct UiElement {
  Ref<Graphic> graphic;
  float alpha = 1;             // product of the canvas groups above
  bool blocksRaycasts = true;  // every group above blocks
  bool clipped = false;
  Rect clip;                   // screen pixels, when clipped
  Mat4 screen{1};              // the graphic's local space to screen pixels (as of the last Refresh)
  float pixelsPerUnit = 1;     // screen pixels per local unit its text is laid out at
  bool visible = true;         // false: behind the camera (world-space canvases)
};

// Where a node of a canvas's last walk lies in memory. The next walk, which mostly goes the same
// way, asks for these lines some nodes ahead of where it is: a screen of thousands of widgets is
// scattered over the heap, and its walk would otherwise wait for each widget's lines in turn.
struct UiWalkNode {
  const Transform* transform;
  const RectTransform* rect;  // null for a plain transform
  const GameObject* object;
};

struct UiCanvasFrame {
  Ref<Canvas> canvas;
  std::vector<UiElement> elements;  // draw order: first drawn first
  // Per element, the screen box its rectangle covered when listed (a little larger, empty when
  // not visible): while nothing under the canvas has changed, a ray cast skips the elements
  // whose box does not hold the point without looking at them.
  std::vector<Rect> reach;
  // The transforms of the last sync-and-list walk in its order, and Object::frees() then: while
  // no object has been freed since, every pointer in it still names a live object.
  std::vector<UiWalkNode> walk;
  uint64_t walkFrees = 0;
};

// Where a widget of a canvas lands on screen: the identity for screen canvases (their world space
// is screen pixels), the main camera's view of the rectangle for world-space ones.
struct UiProjection {
  bool world = false;
  const Camera* camera = nullptr;
  float canvasScale = 1;
  // Local space of `t` (its rectangle `r`) to screen pixels; false when it cannot be seen.
  bool ScreenMatrix(const Transform& t, const Rect& r, Mat4* out, float* pixelsPerUnit) const;
};

class UiSystem final : public WorldSystem {
 public:
  // The current world's interface, created on first use.
  static UiSystem& Get();
  // The current world's interface, or null when nothing has used it yet.
  static UiSystem* Find();

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);

  void BeginFrame() override;
  // Draws every canvas (the overlay pass).
  void Draw(UiBatch& batch);
  // Will Draw paint the whole screen opaque: a plain-colour image of full opacity over all of it
  // (a loading screen)? The scene under it cannot be seen then.
  bool CoversScreen();

  // Brings the canvases up to date now (frame phases call it; tests may too).
  void Refresh();
  // Fits, syncs, lays out and lists every canvas now, changed or not (tests compare the two).
  void RefreshAll();
  // Canvases bottom to top, with their widgets, as of the last Refresh.
  const std::vector<UiCanvasFrame>& canvases() const { return frame_; }
  // How many times a canvas has been laid out and listed (a still screen adds none).
  uint64_t canvasLayouts() const { return canvasLayouts_; }

  // Graphics that take a press at a screen point, top-most first.
  std::vector<Graphic*> RaycastAll(Vec2 screenPoint) const;
  Graphic* Raycast(Vec2 screenPoint) const;

  PointerRouter& pointers() { return pointers_; }

 private:
  static bool Hits(const UiElement& e, Vec2 screenPoint);
  static bool Covers(const UiElement& e, glm::ivec2 screen);
  // Calls hit(graphic) for the graphics that take a press at the point, top-most first, until it
  // returns false.
  template <class F>
  void ForEachHit(Vec2 screenPoint, F&& hit) const;
  void Update(bool everything);
  void LayOutCanvas(Canvas& canvas, const UiProjection& projection, bool clearMarks, UiCanvasFrame& out);
  void HookRenderer();
  void DrawElement(UiBatch& batch, const UiElement& e);
  // One walk, parents first: clears each transform's mark (with `clearMarks`), syncs its
  // rectangle and, while `listing`, lists its graphics. True when `t` and every transform below it
  // have a rectangle.
  struct WalkHints;
  bool SyncAndCollect(Transform* t, bool isRoot, bool clearMarks, bool listing, const UiProjection& projection,
                      UiElement state, WalkHints& hints, UiCanvasFrame& out);
  void Collect(Transform* t, bool isRoot, const UiProjection& projection, UiElement state, UiCanvasFrame& out);
  // Lists the graphics of `t` under what its groups and mask add to `state`; false when nothing
  // below it is listed (inactive, or a canvas of its own).
  bool CollectNode(Transform* t, bool isRoot, const UiProjection& projection, UiElement& state, UiCanvasFrame& out);

  std::vector<Ref<Canvas>> registered_;
  std::vector<UiCanvasFrame> frame_;
  // What the canvases were last brought up to date for.
  bool registeredChanged_ = true;
  uint64_t canvasLayouts_ = 0;
  uint64_t orderSeen_ = 0;
  glm::ivec2 screenSeen_{-1};
  const Camera* cameraSeen_ = nullptr;
  Mat4 viewSeen_{0};
  PointerRouter pointers_;
  std::vector<UiWalkNode> lastWalk_;  // the walk a canvas's sync and listing follows (its storage kept)
  RenderSystem* hookedTo_ = nullptr;  // the render system our overlay pass was added to
};

}  // namespace sr
