// Virtualised lists: a scroll area over any number of rows that keeps only the row views it can
// show alive, and recycles them as the list scrolls.
//
// The pool holds round(viewport / row size) + 2 row views, built once in Init; no row view is
// created or destroyed after that. Scrolling by less than a screen moves views between the two
// ends of the pool (a linked list in display order) and tells only the views that came into
// sight which row they show now (OptimizedScrollItem::OnVisible); a jump of a screen or more
// places the whole pool again from its first view.
//
// Geometry: rows are anchored positions inside the content rectangle, whose top edge (vertical
// list) or left edge (horizontal list) is the origin: row i sits at y = -size * i, or x = +size * i.
// The row template is laid out for that (anchored at the content's top or left edge, pivot on it).
// The template may be the content's first child: it then serves as the first view of the pool.
#pragma once

#include "platform/Component.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"

#include <cstdint>
#include <list>

namespace sr {

// Base of row views: told which row it shows whenever that changes.
class OptimizedScrollItem : public Behaviour {
  SR_COMPONENT(OptimizedScrollItem)
  // The row's rectangle inside the list content (added when missing).
  RectTransform* rectTransform() const { return RectTransform::Ensure(gameObject()); }
  // The view starts showing row `index` (0-based). The base does nothing.
  virtual void OnVisible(int32_t index) { (void)index; }
};

// The recycling engine shared by the vertical and the horizontal list.
class OptimizedScrollView : public Behaviour {
 public:
  Ref<ScrollRect> scroll;                  // content rectangle, viewport, scroll-changed event
  Ref<OptimizedScrollItem> itemTemplate;   // row view copied into the pool; its size is the row size
  float padding = 20;                      // extra content length after the last row

  // Rows shown after the last update (clamped to 0 .. count - 1); meaningless without rows.
  int32_t firstShown() const { return _iFirst; }
  int32_t lastShown() const { return _iLast; }
  int32_t itemCount() const { return _nItems; }
  float itemSize() const { return _itemSize; }
  // The row views of the pool in display order (the first shows firstShown()).
  std::vector<OptimizedScrollItem*> PoolViews() const;

  // Updates the shown rows from the content's position (the scroll-changed event calls it).
  void OnScrolled();

  void Reflect(FieldVisitor& v) override;
  void OnDestroy() override;

 protected:
  enum class Axis { Vertical, Horizontal };
  explicit OptimizedScrollView(Axis axis) : axis_(axis) {}

  // Measures, builds the pool, sets the row count and shows the top (or left) end.
  void Init(int32_t itemCount, bool subscribe);
  void Subscribe();
  void SetItemCount(int32_t n);
  void Refresh();
  // The viewport's length along the list (the horizontal list has a viewport field of its own).
  virtual float ViewportLength();

 private:
  using Node = std::list<Ref<OptimizedScrollItem>>::iterator;
  bool BuildPool();
  float ScrolledDistance();               // content offset along the list, rows' direction positive
  Vec2 RowPosition(int32_t index) const;  // anchored position of row `index`
  void Show(OptimizedScrollItem* view, int32_t index);
  static void Hide(OptimizedScrollItem* view);
  void Incremental(int32_t F, int32_t L, int32_t f, int32_t l);
  void Rebuild(int32_t F, int32_t L, int32_t f, int32_t l);

  Axis axis_;
  float _itemSize = 0;
  int32_t _nItems = 0;
  float _viewportSize = 0;
  int32_t _iFirst = -1, _iLast = -1;
  std::list<Ref<OptimizedScrollItem>> _items;
  Node _last;  // == _items.end() when none
  int32_t _maxVisible = 0;
  int scrollListener_ = 0;
  Ref<ScrollRect> subscribedTo_;
};

// The vertical list: row 0 at the top; MoveTo scrolls a row to the top.
class OptimizedScrollViewY : public OptimizedScrollView {
  SR_COMPONENT(OptimizedScrollViewY)
  OptimizedScrollViewY() : OptimizedScrollView(Axis::Vertical) {}

  // For subclasses: subscribes to scrolling, measures, builds the pool, shows the top.
  void Init(int32_t itemCount) { OptimizedScrollView::Init(itemCount, true); }
  // Scrolls so that row `index` is at the top of the viewport.
  void MoveTo(int32_t index);
};

// The horizontal list: row 0 at the left edge. Its viewport length is `viewport`'s width; it
// listens to scrolling from its start.
class OptimizedScrollViewX : public OptimizedScrollView {
  SR_COMPONENT(OptimizedScrollViewX)
  OptimizedScrollViewX() : OptimizedScrollView(Axis::Horizontal) {}

  Ref<RectTransform> viewport;

  void Init(int32_t itemCount) { OptimizedScrollView::Init(itemCount, false); }
  void Reflect(FieldVisitor& v) override;
  void Start() override { Subscribe(); }

 protected:
  float ViewportLength() override;
};

}  // namespace sr
