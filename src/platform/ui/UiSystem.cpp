#include "platform/ui/UiSystem.h"

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/LayoutGroup.h"
#include "platform/Layouts.h"
#include "platform/RectTransform.h"
#include "platform/RenderSystem.h"
#include "platform/UiBatch.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace sr {
namespace {

// Where an object comes in a walk of every loaded layout: its layout's place, then the sibling
// index of each object on the way down. Keys compare in hierarchy (pre-)order.
std::vector<int> HierarchyKey(const GameObject* go) {
  std::vector<int> key;
  const Transform* t = go->transform();
  for (; t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
  key.push_back(t->GetSiblingIndex());
  int layoutIndex = 0;
  const auto layouts = go->world()->layouts().loadedLayouts();
  for (size_t i = 0; i < layouts.size(); ++i)
    if (layouts[i] == go->layout()) layoutIndex = static_cast<int>(i);
  key.push_back(layoutIndex);
  std::reverse(key.begin(), key.end());
  return key;
}

Rect Intersect(const Rect& a, const Rect& b) {
  Vec2 lo = glm::max(a.min(), b.min()), hi = glm::min(a.max(), b.max());
  return Rect::MinMax(lo, glm::max(lo, hi));
}

// Runs the fitters and layout groups of a canvas, deepest objects first (a row sized by its
// content is placed by its list afterwards). Canvases below are laid out on their own.
void LayOut(Transform* t, bool isRoot) {
  if (!t->hasLayoutBelow()) return;  // nothing to lay out in this branch
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  // The first canvas, fitter and group of the object, in one pass over its components.
  Canvas* canvas = nullptr;
  ContentSizeFitter* fitter = nullptr;
  LayoutGroup* group = nullptr;
  for (const auto& c : go->components()) {
    if (!canvas && c->Is<Canvas>()) canvas = static_cast<Canvas*>(c.get());
    else if (!fitter && c->Is<ContentSizeFitter>()) fitter = static_cast<ContentSizeFitter*>(c.get());
    else if (!group && c->Is<LayoutGroup>()) group = static_cast<LayoutGroup*>(c.get());
  }
  if (!isRoot && canvas && canvas->isActiveAndEnabled()) return;
  for (Transform* child : t->children()) LayOut(child, false);
  if (fitter && fitter->isActiveAndEnabled()) fitter->SetLayout();
  if (group && group->isActiveAndEnabled()) group->SetLayout();
}

// Screen bounds of a rectangle seen through a local-to-screen matrix.
Rect ScreenBounds(const Mat4& m, const Rect& r) {
  Vec2 lo(1e30f), hi(-1e30f);
  for (Vec2 c : {r.min(), r.max(), Vec2(r.x, r.y + r.height), Vec2(r.x + r.width, r.y)}) {
    Vec2 p(m * Vec4(c, 0, 1));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return Rect::MinMax(lo, hi);
}

// The screen box a press on the rectangle lands in: its screen bounds and a margin for the
// rounding of the way back from the screen to the rectangle.
Rect Reach(const Mat4& m, const Rect& r) {
  // The corners as the plane's origin plus its axes: two products each instead of a full matrix.
  Vec2 o(m[3]), ax(m[0]), ay(m[1]);
  Vec2 a = o + ax * r.x + ay * r.y, b = ax * r.width, c = ay * r.height;
  Vec2 lo = glm::min(glm::min(a, a + b), glm::min(a + c, a + b + c));
  Vec2 hi = glm::max(glm::max(a, a + b), glm::max(a + c, a + b + c));
  Rect box = Rect::MinMax(lo, hi);
  float margin = 1.0f + 1e-4f * std::max({std::fabs(box.x), std::fabs(box.y), std::fabs(box.width), std::fabs(box.height)});
  return {box.x - margin, box.y - margin, box.width + 2 * margin, box.height + 2 * margin};
}

// A screen point in a matrix's local plane (false when the matrix flattens the plane).
bool ScreenToLocal(const Mat4& m, Vec2 p, Vec2* local) {
  float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f) return false;
  Vec2 q = p - Vec2(m[3][0], m[3][1]);
  *local = Vec2((d * q.x - c * q.y) / det, (-b * q.x + a * q.y) / det);
  return true;
}

}  // namespace

bool UiProjection::ScreenMatrix(const Transform& t, const Rect& r, Mat4* out, float* pixelsPerUnit) const {
  const Mat4& world = t.localToWorldMatrix();
  if (!this->world) {
    *out = world;
    *pixelsPerUnit = canvasScale;
    return true;
  }
  if (!camera) return false;
  // The flat picture of the rectangle: the affine map through its projected centre and the
  // projected midpoints of its edges (exact for a widget facing the camera, close otherwise).
  Vec2 c = r.center(), hx(std::max(r.width, 1e-3f) * 0.5f, 0), hy(0, std::max(r.height, 1e-3f) * 0.5f);
  auto project = [&](Vec2 local) { return camera->WorldToScreenPoint(Vec3(world * Vec4(local, 0, 1))); };
  Vec3 pc = project(c), px = project(c + hx), py = project(c + hy);
  if (pc.z <= camera->nearClipPlane) return false;
  Vec2 ex = (Vec2(px) - Vec2(pc)) / hx.x, ey = (Vec2(py) - Vec2(pc)) / hy.y;
  Vec2 origin = Vec2(pc) - ex * c.x - ey * c.y;
  *out = Mat4(Vec4(ex, 0, 0), Vec4(ey, 0, 0), Vec4(0, 0, 1, 0), Vec4(origin, 0, 1));
  // Text is laid out in steps of about 9% of scale, so a moving camera re-renders it rarely.
  float scale = std::max(glm::length(ex), 1e-4f);
  *pixelsPerUnit = std::exp2(std::round(std::log2(scale) * 8.0f) / 8.0f);
  return true;
}

namespace {

}  // namespace

UiSystem& UiSystem::Get() {
  World* world = World::Current();
  if (auto* s = world->GetSystem<UiSystem>()) return *s;
  return world->AddSystem<UiSystem>();
}

UiSystem* UiSystem::Find() {
  World* world = World::Current();
  return world ? world->GetSystem<UiSystem>() : nullptr;
}

void UiSystem::AddCanvas(Canvas* canvas) {
  for (const auto& c : registered_)
    if (c.get() == canvas) return;
  registered_.emplace_back(canvas);
  registeredChanged_ = true;
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  if (std::erase_if(registered_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; }) > 0)
    registeredChanged_ = true;
}

void UiSystem::HookRenderer() {
  RenderSystem* renderer = RenderSystem::Instance();
  if (!renderer || renderer == hookedTo_) return;
  // The world deletes its systems only after its last frame, so the pass never outlives us in use.
  renderer->AddOverlayPass([this](UiBatch& batch) { Draw(batch); });
  renderer->SetCoverQuery([this] { return CoversScreen(); });
  hookedTo_ = renderer;
}

void UiSystem::BeginFrame() {
  HookRenderer();
  Refresh();
  World* world = World::Current();
  pointers_.Process(world->input(), [this](Vec2 p) -> GameObject* {
    Graphic* g = Raycast(p);
    return g ? g->gameObject() : nullptr;
  });
}

void UiSystem::Draw(UiBatch& batch) {
  Refresh();
  for (const UiCanvasFrame& f : frame_) {
    Canvas* canvas = f.canvas.get();
    // A canvas that became live during this frame (a screen's layout loaded after the updates)
    // shows from the next frame on, once its components' Starts have set it up: not its stored
    // state for one frame.
    if (!canvas || !canvas->hasStarted()) continue;
    for (const UiElement& e : f.elements) DrawElement(batch, e);
  }
  batch.ResetTransform();
}

bool UiSystem::CoversScreen() {
  // Brought up to date as Draw will find it: nothing runs between the scene and the overlay.
  Refresh();
  const InputSystem& input = World::Current()->input();
  const glm::ivec2 screen(input.screenWidth(), input.screenHeight());
  for (const UiCanvasFrame& f : frame_) {
    const Canvas* canvas = f.canvas.get();
    if (!canvas || !canvas->hasStarted() || canvas->renderMode() == Canvas::RenderMode::WorldSpace) continue;
    for (const UiElement& e : f.elements)
      if (Covers(e, screen)) return true;
  }
  return false;
}

// What DrawElement would paint for `e` fills the screen with opaque colour: an untextured simple
// image without material at full opacity, unclipped, whose rectangle lands square on the screen
// and holds all of it.
bool UiSystem::Covers(const UiElement& e, glm::ivec2 screen) {
  const Graphic* g = e.graphic.get();
  const Image* image = g ? g->As<Image>() : nullptr;
  if (!image || !e.visible || e.clipped || !image->isActiveAndEnabled()) return false;
  if (image->sprite() || image->material() || image->type() == Image::ImageType::Filled) return false;
  if (image->color().a * image->stateTint().a * e.alpha < 1) return false;
  const Mat4& m = e.screen;
  if (m[0][1] != 0 || m[1][0] != 0) return false;  // turned or sheared
  const Rect r = image->rectTransform()->rect();
  const Vec4 a = m * Vec4(r.x, r.y, 0, 1), b = m * Vec4(r.x + r.width, r.y + r.height, 0, 1);
  return std::min(a.x, b.x) <= 0 && std::min(a.y, b.y) <= 0 && std::max(a.x, b.x) >= static_cast<float>(screen.x) &&
         std::max(a.y, b.y) >= static_cast<float>(screen.y);
}

void UiSystem::DrawElement(UiBatch& batch, const UiElement& e) {
  Graphic* g = e.graphic.get();
  if (!g || !e.visible || !g->isActiveAndEnabled()) return;
  Color c = g->color(), tint = g->stateTint();
  Material* material = g->material();
  Color mc = material ? material->color() : Color::White();
  UiDrawArgs args;
  args.color = {c.r * tint.r * mc.r, c.g * tint.g * mc.g, c.b * tint.b * mc.b, c.a * tint.a * mc.a * e.alpha};
  args.canvasScale = e.pixelsPerUnit;
  args.grey = material && material->grey();
  args.localToScreen = e.screen;
  if (args.color.a <= 0) return;
  if (e.clipped) batch.PushClip({e.clip.x, e.clip.y, e.clip.width, e.clip.height});

  // Shadows and outlines first, underneath: copies moved in local units, in their colour.
  for (const auto& comp : g->gameObject()->components()) {
    if (!comp->isActiveAndEnabled()) continue;
    std::vector<Vec2> offsets;
    Color effect;
    if (auto* shadow = comp->As<Shadow>()) {
      offsets = {shadow->effectDistance};
      effect = shadow->effectColor;
    } else if (auto* outline = comp->As<Outline>()) {
      Vec2 d = outline->effectDistance;
      offsets = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
      effect = outline->effectColor;
    } else {
      continue;
    }
    UiDrawArgs copy = args;
    copy.color = {effect.r, effect.g, effect.b, effect.a * args.color.a};
    for (Vec2 o : offsets) {
      copy.localToScreen = args.localToScreen * glm::translate(Mat4(1), Vec3(o, 0));
      g->Draw(batch, copy);
    }
  }
  g->Draw(batch, args);
  if (e.clipped) batch.PopClip();
}

void UiSystem::Refresh() { Update(false); }

void UiSystem::RefreshAll() { Update(true); }

void UiSystem::Update(bool everything) {
  if (std::erase_if(registered_, [](const Ref<Canvas>& c) { return !c || !c->isActiveAndEnabled(); }) > 0)
    registeredChanged_ = true;
  const InputSystem& input = World::Current()->input();
  const Camera* camera = Camera::main();
  glm::ivec2 screen(input.screenWidth(), input.screenHeight());
  Mat4 view = camera ? camera->ViewProjection() : Mat4(0);
  bool screenChanged = screen != screenSeen_;
  bool cameraChanged = camera != cameraSeen_ || view != viewSeen_;

  // The canvases to lay out again: changed under them, new, or seen differently. A canvas inside
  // one of those goes with it (the outer canvas's sync and layout reach into it).
  std::vector<Canvas*> stale;
  for (const auto& ref : registered_) {
    Canvas* c = ref.get();
    bool worldSpace = c->renderMode() == Canvas::RenderMode::WorldSpace;
    bool listed = std::any_of(frame_.begin(), frame_.end(), [c](const UiCanvasFrame& f) { return f.canvas.get() == c; });
    if (everything || !listed || c->transform()->interfaceChanged() || screenChanged || (worldSpace && cameraChanged))
      stale.push_back(c);
  }
  auto isStale = [&](const Canvas* c) { return std::find(stale.begin(), stale.end(), c) != stale.end(); };
  // Whether a canvas to lay out lies inside another one: the outer one's walk then reaches into
  // the inner one's tree, and what one canvas's layout marks there must outlast the other's.
  bool nested = false;
  if (!stale.empty() && registered_.size() > 1) {
    for (const auto& ref : registered_) {
      Canvas* c = ref.get();
      for (const Transform* t = c->transform()->parent(); t; t = t->parent()) {
        const Canvas* outer = t->gameObject()->GetComponent<Canvas>();
        if (outer && isStale(outer)) {
          if (!isStale(c)) stale.push_back(c);
          nested = true;
          break;
        }
      }
    }
  }
  bool reorder = registeredChanged_ || Transform::orderChanges() != orderSeen_;
  if (stale.empty() && !reorder) return;
  registeredChanged_ = false;
  orderSeen_ = Transform::orderChanges();
  screenSeen_ = screen;
  cameraSeen_ = camera;
  viewSeen_ = view;

  // Canvases by sorting order, equal orders in hierarchy order.
  struct Entry {
    Canvas* canvas;
    std::vector<int> key;
  };
  std::vector<Entry> entries;
  for (const auto& c : registered_) entries.push_back({c.get(), HierarchyKey(c->gameObject())});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    bool aWorld = a.canvas->renderMode() == Canvas::RenderMode::WorldSpace;
    bool bWorld = b.canvas->renderMode() == Canvas::RenderMode::WorldSpace;
    if (aWorld != bWorld) return aWorld;  // world-space canvases under the screen ones
    if (a.canvas->sortingOrder() != b.canvas->sortingOrder()) return a.canvas->sortingOrder() < b.canvas->sortingOrder();
    return a.key < b.key;
  });

  // Marks are cleared before the layout: what the layout itself changes shows as a change at the
  // next refresh, so a layout that settles over two passes gets its second one. Nested canvases
  // are all cleared first; otherwise each canvas clears its own marks as its walk goes.
  if (nested)
    for (Canvas* c : stale) c->transform()->ClearInterfaceMarks();
  std::vector<UiCanvasFrame> next;
  next.reserve(entries.size());
  for (const Entry& e : entries) {
    auto kept = std::find_if(frame_.begin(), frame_.end(), [&](const UiCanvasFrame& f) { return f.canvas.get() == e.canvas; });
    if (!isStale(e.canvas) && kept != frame_.end()) {
      next.push_back(std::move(*kept));
      continue;
    }
    UiCanvasFrame& out = next.emplace_back();
    if (kept != frame_.end()) {
      // The last listing's storage: a screen of thousands of widgets is not reallocated a frame.
      out.elements.swap(kept->elements);
      out.reach.swap(kept->reach);
      out.walk.swap(kept->walk);
      out.walkFrees = kept->walkFrees;
      out.elements.clear();
      out.reach.clear();
    }
    if (!nested) e.canvas->transform()->ClearOwnInterfaceMark();
    e.canvas->FitScreen(screen.x, screen.y);
    UiProjection projection{e.canvas->renderMode() == Canvas::RenderMode::WorldSpace, camera, e.canvas->scaleFactor()};
    LayOutCanvas(*e.canvas, projection, !nested, out);
  }
  frame_ = std::move(next);
}

// Hints for a walk from the order of the canvas's last one (see UiWalkNode). Hints only: a node
// that has gone or moved costs a wasted request, and the component lists, which are read, are
// read only while every object of the last walk is still alive.
struct UiSystem::WalkHints {
  static constexpr size_t kLines = 8, kArray = 5, kComponents = 2;  // nodes ahead
  const std::vector<UiWalkNode>& last;
  std::vector<UiWalkNode>& next;
  bool liveObjects;
  size_t at = 0;

  // Asks for what the walk reads of the node `kLines` ahead of the one it reaches now: the
  // transform's placement and children, the rectangle's two lines, the object's line (its
  // component list); then, closer, each step reading what the one before asked for, the
  // component array of the node `kArray` ahead and the components of the node `kComponents` ahead.
  void Ahead() {
    size_t k = at++;
    if (k + kLines < last.size()) {
      const UiWalkNode& n = last[k + kLines];
      n.transform->PrefetchPlacement();
      if (n.rect) {
        __builtin_prefetch(n.rect);
        __builtin_prefetch(reinterpret_cast<const char*>(n.rect) + 64);
      }
      __builtin_prefetch(n.object);
    }
    if (!liveObjects) return;
    if (k + kArray < last.size()) last[k + kArray].object->PrefetchComponentArray();
    if (k + kComponents < last.size()) last[k + kComponents].object->PrefetchComponents();
  }
};

void UiSystem::LayOutCanvas(Canvas& canvas, const UiProjection& projection, bool clearMarks, UiCanvasFrame& out) {
  ++canvasLayouts_;
  out.canvas = &canvas;
  Transform* root = canvas.transform();
  canvas.rectTransform()->Sync();
  lastWalk_.swap(out.walk);
  out.walk.clear();
  WalkHints hints{lastWalk_, out.walk, Object::frees() == out.walkFrees};
  // Nothing moves widgets after their sync when there is no layout group: each is synced and
  // listed as the walk reaches it.
  bool laidOut = root->hasLayoutBelow();
  SyncAndCollect(root, true, clearMarks, !laidOut, projection, UiElement{}, hints, out);
  out.walkFrees = Object::frees();
  if (!laidOut) return;
  LayOut(root, true);
  Collect(root, true, projection, UiElement{}, out);
}

bool UiSystem::SyncAndCollect(Transform* t, bool isRoot, bool clearMarks, bool listing, const UiProjection& projection,
                              UiElement state, WalkHints& hints, UiCanvasFrame& out) {
  hints.Ahead();
  RectTransform* rt = t->rectTransform();
  hints.next.push_back({t, rt, RectTransform::ObjectOf(t)});
  if (!isRoot) {
    // Cleared before the sync, so that what the sync changes marks it again (and its canvas).
    if (clearMarks) t->ClearOwnInterfaceMark();
    if (rt) rt->Sync();
  }
  // A widget's listing reads only its own and its parents' placement, which are synced by now,
  // never that of the widgets synced after it.
  listing = listing && CollectNode(t, isRoot, projection, state, out);
  const std::vector<Transform*>& children = t->children();
  bool hinted = !hints.last.empty();
  bool rectsBelow = true;
  for (size_t i = 0; i < children.size(); ++i) {
    if (!hinted) Transform::PrefetchWalk(children, i);
    rectsBelow = SyncAndCollect(children[i], false, clearMarks, listing, projection, state, hints, out) && rectsBelow;
  }
  if (!rt) return false;
  rt->NoteWalked(rectsBelow);
  return rectsBelow;
}

void UiSystem::Collect(Transform* t, bool isRoot, const UiProjection& projection, UiElement state, UiCanvasFrame& out) {
  if (!CollectNode(t, isRoot, projection, state, out)) return;
  const std::vector<Transform*>& children = t->children();
  for (size_t i = 0; i < children.size(); ++i) {
    Transform::PrefetchWalk(children, i);
    Collect(children[i], false, projection, state, out);
  }
}

bool UiSystem::CollectNode(Transform* t, bool isRoot, const UiProjection& projection, UiElement& state, UiCanvasFrame& out) {
  GameObject* go = RectTransform::ObjectOf(t);
  if (!go->activeInHierarchy()) return false;
  // What the object's groups and mask impose comes first (whatever the component order), then
  // its graphics are listed under it.
  bool graphics = false;
  for (const auto& c : go->components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (!isRoot && c->Is<Canvas>()) return false;  // a canvas of its own
    if (auto* group = c->As<CanvasGroup>()) {
      state.alpha *= group->alpha();
      state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
    } else if (c->Is<RectMask2D>()) {
      Rect local = RectTransform::Ensure(go)->rect();
      Mat4 m;
      float ppu;
      Rect bounds = projection.ScreenMatrix(*t, local, &m, &ppu) ? ScreenBounds(m, local) : Rect{};
      state.clip = state.clipped ? Intersect(state.clip, bounds) : bounds;
      state.clipped = true;
    } else {
      graphics = graphics || c->Is<Graphic>();
    }
  }
  if (graphics) {
    // By index: a graphic whose RectTransform was destroyed gets a new one here.
    for (size_t i = 0; i < go->components().size(); ++i) {
      Component* c = go->components()[i].get();
      auto* g = c->isActiveAndEnabled() ? c->As<Graphic>() : nullptr;
      if (!g) continue;
      UiElement& e = out.elements.emplace_back(state);
      e.graphic = g;
      Rect rect = g->rectTransform()->rect();
      e.visible = projection.ScreenMatrix(*t, rect, &e.screen, &e.pixelsPerUnit);
      out.reach.push_back(e.visible ? Reach(e.screen, rect) : Rect{0, 0, -1, -1});
    }
  }
  return true;
}

bool UiSystem::Hits(const UiElement& e, Vec2 p) {
  Graphic* g = e.graphic.get();
  if (!g || !e.visible || !g->isActiveAndEnabled() || !g->raycastTarget() || !e.blocksRaycasts) return false;
  if (e.clipped && !e.clip.Contains(p)) return false;
  Vec2 local;
  return ScreenToLocal(e.screen, p, &local) && g->rectTransform()->rect().Contains(local) &&
         g->IsRaycastLocationValid(p);
}

template <class F>
void UiSystem::ForEachHit(Vec2 p, F&& hit) const {
  for (auto f = frame_.rbegin(); f != frame_.rend(); ++f) {
    const Canvas* canvas = f->canvas.get();
    // While nothing under the canvas has changed since it was listed, the rectangles are those
    // its boxes were taken from.
    bool boxes = canvas && !canvas->transform()->interfaceChanged() && f->reach.size() == f->elements.size();
    for (size_t i = f->elements.size(); i-- > 0;) {
      if (boxes && !f->reach[i].Contains(p)) continue;
      const UiElement& e = f->elements[i];
      if (Hits(e, p) && !hit(e.graphic.get())) return;
    }
  }
}

std::vector<Graphic*> UiSystem::RaycastAll(Vec2 p) const {
  std::vector<Graphic*> hits;
  ForEachHit(p, [&](Graphic* g) {
    hits.push_back(g);
    return true;
  });
  return hits;
}

Graphic* UiSystem::Raycast(Vec2 p) const {
  Graphic* top = nullptr;
  ForEachHit(p, [&](Graphic* g) {
    top = g;
    return false;
  });
  return top;
}

}  // namespace sr
