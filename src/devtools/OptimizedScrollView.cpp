#include "devtools/OptimizedScrollView.h"

#include "platform/Debug.h"
#include "platform/GameObject.h"
#include "platform/World.h"

#include <algorithm>
#include <cmath>

namespace sr {
namespace {

// Row index of a content offset, truncated towards zero; offsets too large for an index saturate.
int32_t RowOf(float distance, float size) {
  double rows = static_cast<double>(distance) / static_cast<double>(size);
  return static_cast<int32_t>(std::clamp(std::trunc(rows), -1e9, 1e9));
}

}  // namespace

void OptimizedScrollView::Reflect(FieldVisitor& v) {
  Behaviour::Reflect(v);
  v("scroll", scroll);
  v("itemTemplate", itemTemplate);
  v("padding", padding);
}

void OptimizedScrollView::OnDestroy() {
  if (ScrollRect* s = subscribedTo_.get()) s->onValueChanged.RemoveListener(scrollListener_);
}

std::vector<OptimizedScrollItem*> OptimizedScrollView::PoolViews() const {
  std::vector<OptimizedScrollItem*> out;
  for (const auto& item : _items)
    if (OptimizedScrollItem* view = item.get()) out.push_back(view);
  return out;
}

void OptimizedScrollView::Subscribe() {
  ScrollRect* s = scroll.get();
  if (!s || subscribedTo_.get() == s) return;
  scrollListener_ = s->onValueChanged.AddListener([this](Vec2) { OnScrolled(); });
  subscribedTo_ = s;
}

float OptimizedScrollView::ViewportLength() {
  ScrollRect* s = scroll.get();
  RectTransform* view = s ? (s->viewport ? s->viewport.get() : RectTransform::Ensure(s->gameObject())) : nullptr;
  return view ? view->rect().height : 0.0f;
}

float OptimizedScrollViewX::ViewportLength() {
  RectTransform* view = viewport.get();
  return view ? view->rect().width : 0.0f;
}

void OptimizedScrollViewX::Reflect(FieldVisitor& v) {
  OptimizedScrollView::Reflect(v);
  v("viewport", viewport);
}

void OptimizedScrollView::Init(int32_t count, bool subscribe) {
  if (subscribe) Subscribe();
  _viewportSize = ViewportLength();
  Rect templateRect = itemTemplate ? itemTemplate->rectTransform()->rect() : Rect{};
  _itemSize = axis_ == Axis::Vertical ? templateRect.height : templateRect.width;
  _last = _items.end();
  if (!BuildPool()) return;
  _maxVisible = static_cast<int32_t>(std::floor(_viewportSize / _itemSize)) + 1;
  SetItemCount(count);
  Refresh();
}

bool OptimizedScrollView::BuildPool() {
  _items.clear();
  _last = _items.end();
  RectTransform* content = scroll ? scroll->content.get() : nullptr;
  if (!content || !itemTemplate || !(_itemSize > 0) || !std::isfinite(_viewportSize) || _viewportSize < 0) {
    // Without these there is nothing to measure rows by: the list stays empty rather than
    // dividing by a zero row size.
    Debug::LogError("[OptimizedScrollView] '" + name() +
                    "' needs a scroll area with content and a row template with a size along the list");
    _itemSize = 0;
    return false;
  }
  // Ties to even, as the platform's rounding does.
  auto poolSize = static_cast<int32_t>(std::nearbyint(_viewportSize / _itemSize)) + 2;
  Transform* parent = content->transform();
  while (parent->childCount() < poolSize) Instantiate(*itemTemplate, parent, false);
  for (int32_t i = 0; i < poolSize; ++i) {
    auto* view = parent->GetChild(i)->gameObject()->GetComponent<OptimizedScrollItem>();
    if (!view) {
      Debug::LogError("[OptimizedScrollView] '" + name() + "': child " + std::to_string(i) +
                      " of the content is not a row view");
      continue;
    }
    view->rectTransform()->SetAnchoredPosition(RowPosition(i));
    Hide(view);
    _items.push_back(view);
  }
  return true;
}

void OptimizedScrollView::SetItemCount(int32_t n) {
  _nItems = n;
  if (RectTransform* content = scroll ? scroll->content.get() : nullptr) {
    float length = _itemSize * static_cast<float>(std::max(n, 0)) + padding;
    content->SetSizeDelta(axis_ == Axis::Vertical ? Vec2(0, length) : Vec2(length, 0));
  }
}

void OptimizedScrollView::Refresh() {
  // Out of any reachable range: the next update rebuilds every view.
  _iFirst = _iLast = 3 * _maxVisible;
  if (RectTransform* content = scroll ? scroll->content.get() : nullptr) content->SetAnchoredPosition(Vec2(0));
  OnScrolled();
}

void OptimizedScrollViewY::MoveTo(int32_t index) {
  RectTransform* content = scroll ? scroll->content.get() : nullptr;
  if (!content) return;
  content->SetAnchoredPosition({content->anchoredPosition().x, itemSize() * static_cast<float>(index)});
  OnScrolled();
}

float OptimizedScrollView::ScrolledDistance() {
  RectTransform* content = scroll ? scroll->content.get() : nullptr;
  if (!content) return 0;
  Vec2 p = content->anchoredPosition();
  return axis_ == Axis::Vertical ? p.y : -p.x;
}

Vec2 OptimizedScrollView::RowPosition(int32_t index) const {
  float along = _itemSize * static_cast<float>(index);
  return axis_ == Axis::Vertical ? Vec2(0, -along) : Vec2(along, 0);
}

void OptimizedScrollView::Show(OptimizedScrollItem* view, int32_t index) {
  if (!view) return;
  view->rectTransform()->SetAnchoredPosition(RowPosition(index));
  view->gameObject()->SetActive(true);
  view->OnVisible(index);
}

void OptimizedScrollView::Hide(OptimizedScrollItem* view) {
  if (view) view->gameObject()->SetActive(false);
}

void OptimizedScrollView::OnScrolled() {
  if (_nItems <= 0 || !(_itemSize > 0)) return;
  float distance = ScrolledDistance();
  if (!std::isfinite(distance)) return;
  int32_t firstCandidate = RowOf(distance, _itemSize);
  int32_t lastCandidate = RowOf(distance + _viewportSize, _itemSize);
  if (firstCandidate == _iFirst && lastCandidate == _iLast) return;

  int32_t f = std::clamp(firstCandidate, 0, _nItems - 1);
  int32_t l = std::clamp(lastCandidate, 0, _nItems - 1);
  int32_t F = _iFirst, L = _iLast;
  _iFirst = f;
  _iLast = l;
  // Moving views between the ends only works while the new range overlaps the old one: past
  // either end the shown range shrinks to a row or two, and a fling back from there can leave
  // it entirely, which would strand the views (rows missing, the tail lost).
  bool overlaps = f <= L && l >= F;
  if (overlaps && f - F < _maxVisible && L - l < _maxVisible) Incremental(F, L, f, l);
  else Rebuild(F, L, f, l);
}

void OptimizedScrollView::Incremental(int32_t F, int32_t L, int32_t f, int32_t l) {
  // Rows that left at the leading edge: their views go to the back of the pool.
  for (int32_t i = F; i < f; ++i) {
    auto front = _items.begin();
    Hide(front->get());
    _items.splice(_items.end(), _items, front);
  }
  // Rows that left at the trailing edge.
  for (int32_t i = l; i < L && _last != _items.end(); ++i) {
    Hide(_last->get());
    _last = _last == _items.begin() ? _items.end() : std::prev(_last);
  }
  // Rows that came in at the trailing edge take the hidden views after the last shown one.
  if (_last != _items.end()) {
    for (int32_t i = L + 1; i <= l; ++i) {
      auto next = std::next(_last);
      if (next == _items.end()) break;
      _last = next;
      Show(_last->get(), i);
    }
  }
  // Rows that came in at the leading edge take hidden views from the back.
  for (int32_t i = F - 1; i >= f; --i) {
    _items.splice(_items.begin(), _items, std::prev(_items.end()));
    Show(_items.front().get(), i);
  }
}

void OptimizedScrollView::Rebuild(int32_t F, int32_t L, int32_t f, int32_t l) {
  if (L >= F) {
    int32_t shown = L - F + 1;
    for (auto it = _items.begin(); it != _items.end() && shown > 0; ++it, --shown) Hide(it->get());
  }
  auto node = _items.begin();
  for (int32_t i = f; i <= l; ++i) {
    if (node == _items.end()) {
      _last = _items.end();
      return;
    }
    Show(node->get(), i);
    _last = node;
    ++node;
  }
}

}  // namespace sr
