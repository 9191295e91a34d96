// Text: a label widget. It draws its string with a TrueType font (SDL2_ttf) inside its
// rectangle, aligned by a TextAnchor, wrapped at word boundaries when asked, optionally shrunk
// to fit (best fit). Sizes are in reference units, so a label keeps its look on any screen; the
// glyphs are rendered at the screen's pixel size, so they stay sharp.
#pragma once

#include "platform/Font.h"
#include "platform/Graphic.h"
#include "platform/TextMesh.h"  // TextAnchor, shared with 3D labels

#include <string>

namespace sr {

SR_ENUM(HorizontalWrapMode, Wrap, Overflow)

class Text final : public Graphic {
  SR_COMPONENT(Text)
  // The setters of what the text's size depends on tell the interface (a fitter sizes to it).
  const std::string& text() const { return text_; }
  void SetText(std::string text);
  // The font drawn with; the game's default font when none is set.
  Font* font() const;
  void SetFont(Font* f);
  int32_t fontSize() const { return fontSize_; }
  void SetFontSize(int32_t size);
  TextAnchor alignment() const { return alignment_; }
  void SetAlignment(TextAnchor a) { alignment_ = a; }
  // Wrap: lines break between words to stay within the rectangle's width. Overflow: one line
  // per '\n', as wide as it needs.
  HorizontalWrapMode horizontalOverflow() const { return horizontalOverflow_; }
  void SetHorizontalOverflow(HorizontalWrapMode m);
  // Best fit: the largest size from resizeTextMaxSize down to resizeTextMinSize at which the
  // text fits the rectangle (fontSize is then ignored).
  bool resizeTextForBestFit() const { return bestFit_; }
  void SetResizeTextForBestFit(bool v);
  int32_t resizeTextMinSize() const { return minSize_; }
  void SetResizeTextMinSize(int32_t v);
  int32_t resizeTextMaxSize() const { return maxSize_; }
  void SetResizeTextMaxSize(int32_t v);

  // Size of the text in reference units, laid out as it would be drawn (wrapped to the
  // rectangle's width when wrapping).
  Vec2 preferredSize() const;

  void Draw(UiBatch& batch, const UiDrawArgs& args) override;
  void Reflect(FieldVisitor& v) override;

 private:
  template <class V>
  void Change(V& field, V value);
  struct Layout {
    std::string lines;  // the text with the line breaks it is drawn with
    int pixelSize = 0;
    Vec2 size{0};       // pixels at pixelSize
  };
  // The text laid out for a canvas scale (screen pixels per reference unit).
  Layout LayOut(float canvasScale) const;

  std::string text_;
  AssetRef<Font> font_;
  int32_t fontSize_ = 40;
  TextAnchor alignment_ = TextAnchor::MiddleCenter;
  HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
  bool bestFit_ = false;
  int32_t minSize_ = 10, maxSize_ = 80;

  // The last layout, reused while nothing it depends on changes.
  struct LayoutKey {
    std::string text;
    const Font* font = nullptr;
    float scale = 0, width = 0, height = 0;
    int32_t fontSize = 0, minSize = 0, maxSize = 0;
    bool bestFit = false, wrap = false;
    bool operator==(const LayoutKey&) const = default;
  };
  mutable LayoutKey cachedKey_;
  mutable Layout cached_;
};

}  // namespace sr
