#include "platform/ui/UiSystem.h"

#include "platform/Camera.h"
#include "platform/Canvas.h"
#include "platform/GameObject.h"
#include "platform/Graphic.h"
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
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  if (!isRoot)
    if (auto* c = go->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return;
  for (Transform* child : t->children()) LayOut(child, false);
  if (auto* fitter = go->GetComponent<ContentSizeFitter>(); fitter && fitter->isActiveAndEnabled()) fitter->SetLayout();
  if (auto* group = go->GetComponent<LayoutGroup>(); group && group->isActiveAndEnabled()) group->SetLayout();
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
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  std::erase_if(registered_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

void UiSystem::HookRenderer() {
  RenderSystem* renderer = RenderSystem::Instance();
  if (!renderer || renderer == hookedTo_) return;
  // The world deletes its systems only after its last frame, so the pass never outlives us in use.
  renderer->AddOverlayPass([this](UiBatch& batch) { Draw(batch); });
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
    if (!canvas) continue;
    for (const UiElement& e : f.elements) DrawElement(batch, e);
  }
  batch.ResetTransform();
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

void UiSystem::Refresh() {
  std::erase_if(registered_, [](const Ref<Canvas>& c) { return !c || !c->isActiveAndEnabled(); });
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

  const InputSystem& input = World::Current()->input();
  const Camera* camera = Camera::main();
  frame_.clear();
  for (const Entry& e : entries) {
    e.canvas->FitScreen(input.screenWidth(), input.screenHeight());
    e.canvas->rectTransform()->SyncSubtree();
    LayOut(e.canvas->transform(), true);
    UiCanvasFrame& f = frame_.emplace_back();
    f.canvas = e.canvas;
    UiProjection projection{e.canvas->renderMode() == Canvas::RenderMode::WorldSpace, camera, e.canvas->scaleFactor()};
    Collect(e.canvas->transform(), true, projection, UiElement{}, f.elements);
  }
}

void UiSystem::Collect(Transform* t, bool isRoot, const UiProjection& projection, UiElement state,
                       std::vector<UiElement>& out) {
  GameObject* go = t->gameObject();
  if (!go->activeInHierarchy()) return;
  std::vector<Graphic*> graphics;
  for (const auto& c : go->components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (!isRoot && c->Is<Canvas>()) return;  // a canvas of its own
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
    } else if (auto* g = c->As<Graphic>()) {
      graphics.push_back(g);
    }
  }
  for (Graphic* g : graphics) {
    UiElement e = state;
    e.graphic = g;
    e.visible = projection.ScreenMatrix(*t, g->rectTransform()->rect(), &e.screen, &e.pixelsPerUnit);
    out.push_back(e);
  }
  for (Transform* child : t->children()) Collect(child, false, projection, state, out);
}

bool UiSystem::Hits(const UiElement& e, Vec2 p) {
  Graphic* g = e.graphic.get();
  if (!g || !e.visible || !g->isActiveAndEnabled() || !g->raycastTarget() || !e.blocksRaycasts) return false;
  if (e.clipped && !e.clip.Contains(p)) return false;
  Vec2 local;
  return ScreenToLocal(e.screen, p, &local) && g->rectTransform()->rect().Contains(local) &&
         g->IsRaycastLocationValid(p);
}

std::vector<Graphic*> UiSystem::RaycastAll(Vec2 p) const {
  std::vector<Graphic*> hits;
  for (auto f = frame_.rbegin(); f != frame_.rend(); ++f)
    for (auto e = f->elements.rbegin(); e != f->elements.rend(); ++e)
      if (Hits(*e, p)) hits.push_back(e->graphic.get());
  return hits;
}

Graphic* UiSystem::Raycast(Vec2 p) const {
  for (auto f = frame_.rbegin(); f != frame_.rend(); ++f)
    for (auto e = f->elements.rbegin(); e != f->elements.rend(); ++e)
      if (Hits(*e, p)) return e->graphic.get();
  return nullptr;
}

}  // namespace sr
