// The 2D batch the interface draws through: rectangles, clipping, fills, text and pass order.
#include "support/RenderWorld.h"

#include "platform/Assets.h"
#include "platform/Font.h"
#include "platform/Texture.h"
#include "platform/UiBatch.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

namespace sr {
namespace {

class RenderUiBatchTest : public test::RenderWorldTest {
 protected:
  void DrawOnce(std::function<void(UiBatch&)> draw) {
    int id = renderer().AddOverlayPass(std::move(draw));
    Step();
    renderer().RemoveOverlayPass(id);
  }
  // Share of the pixels of `r` whose red channel is above one half.
  float RedShare(const PixelRect& r) {
    PixelBuffer f = renderer().ReadFrame();
    int red = 0, all = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x, ++all)
        if (f.At(x, f.height - 1 - y).r > 0.5f) ++red;
    return all ? static_cast<float>(red) / static_cast<float>(all) : 0.0f;
  }
  static constexpr Color kRed{1, 0, 0, 1};
};

TEST_F(RenderUiBatchTest, RectangleCoversExactlyItsPixels) {
  DrawOnce([](UiBatch& ui) { ui.DrawRect({20, 40, 50, 30}, kRed); });
  EXPECT_TRUE(test::Near(Pixel(20, 40), kRed));
  EXPECT_TRUE(test::Near(Pixel(69, 69), kRed));
  EXPECT_FALSE(test::Reddish(Pixel(70, 55)));
  EXPECT_FALSE(test::Reddish(Pixel(45, 70)));
  EXPECT_FALSE(test::Reddish(Pixel(19, 55)));
}

TEST_F(RenderUiBatchTest, ClipRectanglesNestByIntersection) {
  DrawOnce([](UiBatch& ui) {
    ui.PushClip({0, 0, 100, 100});
    ui.PushClip({50, 50, 100, 100});
    ui.DrawRect({0, 0, 200, 200}, kRed);
    ui.PopClip();
    ui.PopClip();
  });
  EXPECT_FLOAT_EQ(RedShare({50, 50, 50, 50}), 1.0f);
  EXPECT_FLOAT_EQ(RedShare({0, 0, 50, 200}), 0.0f);
  EXPECT_FLOAT_EQ(RedShare({100, 0, 100, 200}), 0.0f);
}

TEST_F(RenderUiBatchTest, LaterSubmissionsDrawOnTop) {
  renderer().AddOverlayPass([](UiBatch& ui) { ui.DrawRect({0, 0, 100, 100}, {0, 0, 1, 1}); }, 10);
  renderer().AddOverlayPass([](UiBatch& ui) {
    ui.DrawRect({0, 0, 100, 100}, kRed);
    ui.DrawRect({0, 0, 50, 50}, {0, 1, 0, 1});
  }, 0);
  Step();
  EXPECT_TRUE(test::Near(Pixel(75, 75), {0, 0, 1, 1}));  // the pass of higher order comes last
  EXPECT_TRUE(test::Near(Pixel(25, 25), {0, 0, 1, 1}));
}

TEST_F(RenderUiBatchTest, FillsCoverTheirShare) {
  struct Case {
    const char* name;
    UiFillMethod method;
    float amount;
    int origin;
    PixelRect filled, empty;
  };
  // The picture is the 100×100 square at (100, 100).
  const Case cases[] = {
      {"horizontal from the left", UiFillMethod::Horizontal, 0.3f, 0, {100, 100, 30, 100}, {130, 100, 70, 100}},
      {"horizontal from the right", UiFillMethod::Horizontal, 0.3f, 1, {170, 100, 30, 100}, {100, 100, 70, 100}},
      {"vertical from the bottom", UiFillMethod::Vertical, 0.5f, 0, {100, 100, 100, 50}, {100, 150, 100, 50}},
      // Clockwise from the top: the first quarter is the top-right quadrant.
      {"radial quarter from the top", UiFillMethod::Radial360, 0.25f, 2, {150, 150, 50, 50}, {100, 100, 50, 100}},
      {"radial half from the bottom", UiFillMethod::Radial360, 0.5f, 0, {100, 100, 50, 100}, {150, 100, 50, 100}},
      {"nothing", UiFillMethod::Radial360, 0.0f, 0, {0, 0, 0, 0}, {100, 100, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawOnce([&](UiBatch& ui) { ui.DrawFilled({100, 100, 100, 100}, UiPaint{nullptr, {0, 0, 1, 1}, kRed}, c.method, c.amount, c.origin); });
    if (c.filled.width > 0) {
      EXPECT_GT(RedShare(c.filled), 0.97f);
    }
    EXPECT_LT(RedShare(c.empty), 0.03f);
  }
}

TEST_F(RenderUiBatchTest, PictureReadFromItsFileLooksAsItsPixels) {
  // A decoded picture is uploaded from its own buffer, flipped for GL where it lies (and then let
  // go); it must show the same as the same pixels given at run time. Three rows: the middle one
  // stays where it is.
  PixelBuffer pixels(2, 3);
  const Color colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}};
  for (int i = 0; i < 6; ++i) pixels.Set(i % 2, i / 2, colours[i]);
  test::TempDir dir;
  std::string error;
  ASSERT_TRUE(SavePng(pixels, (dir.path() / "Picture.png").string(), &error)) << error;
  MakeWorld({dir.path().string()});
  AttachRenderer();
  Texture* file = Resources::Load<Texture>("Picture");
  ASSERT_NE(file, nullptr);
  auto given = Texture::FromPixels(pixels);
  for (Texture* t : {file, given.get()}) t->SetRepeat(false);
  DrawOnce([&](UiBatch& ui) {
    ui.DrawImage({0, 0, 100, 150}, UiPaint{file, {0, 0, 1, 1}, Color::White()});
    ui.DrawImage({150, 0, 100, 150}, UiPaint{given.get(), {0, 0, 1, 1}, Color::White()});
  });
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 2; ++column) {
      SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(column));
      int x = 25 + 50 * column, y = 25 + 50 * row;
      EXPECT_TRUE(test::Near(Pixel(x, y), Pixel(150 + x, y), 0.02f));
      EXPECT_FALSE(test::Near(Pixel(x, y), Pixel(x, (y + 50) % 150), 0.2f));
    }
}

TEST_F(RenderUiBatchTest, TextureAndGreyScaleLook) {
  PixelBuffer pixels(2, 1);
  pixels.Set(0, 0, {1, 0, 0, 1});
  pixels.Set(1, 0, {0, 0, 1, 1});
  auto texture = Texture::FromPixels(pixels);
  texture->SetRepeat(false);
  DrawOnce([&](UiBatch& ui) {
    ui.DrawImage({0, 0, 100, 50}, UiPaint{texture.get(), {0, 0, 1, 1}, Color::White()});
    ui.DrawImage({0, 100, 100, 50}, UiPaint{texture.get(), {0, 0, 1, 1}, Color::White(), true});
  });
  EXPECT_TRUE(test::Reddish(Pixel(5, 25)));
  EXPECT_GT(Pixel(95, 25).b, 0.8f);
  Color grey = Pixel(5, 125);
  EXPECT_NEAR(grey.r, grey.g, 0.02f);
  EXPECT_NEAR(grey.r, 0.299f, 0.05f);
}

// A picture drawn smaller than it is samples its smaller levels: each the filtered picture, down to
// one texel. Odd sides filter around each new texel's centre (a 3×3 picture shrinks to its middle).
TEST_F(RenderUiBatchTest, ShrunkPicturesShowTheirFilteredLevels) {
  struct Case {
    const char* what;
    int width, height;
    std::function<Color(int x, int y)> texel;
    float drawnSize;
    Color expect;
  } cases[] = {
      {"checks of red and blue", 64, 64, [](int x, int y) { return (x + y) % 2 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1); },
       4, {0.5f, 0, 0.5f, 1}},
      {"red middle of nine", 3, 3, [](int x, int y) { return x == 1 && y == 1 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1); },
       1, {1, 0, 0, 1}},
      {"two columns, one row", 2, 1, [](int x, int) { return x == 0 ? Color(1, 1, 1, 1) : Color(0, 0, 0, 1); },
       1, {0.5f, 0.5f, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PixelBuffer pixels(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) pixels.Set(x, y, c.texel(x, y));
    auto texture = Texture::FromPixels(pixels);
    texture->SetRepeat(false);
    DrawOnce([&](UiBatch& ui) { ui.DrawImage({40, 40, c.drawnSize, c.drawnSize}, UiPaint{texture.get(), {0, 0, 1, 1}, Color::White()}); });
    EXPECT_TRUE(test::Near(Pixel(40, 40), c.expect, 0.08f)) << Pixel(40, 40).r << " " << Pixel(40, 40).g << " " << Pixel(40, 40).b;
  }
}

TEST_F(RenderUiBatchTest, TextDrawsInsideItsBoxOnly) {
  Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  const PixelRect box{30, 200, 210, 60};
  DrawOnce([&](UiBatch& ui) { ui.DrawText("Score 42", *font, 40, kRed, box); });
  float inside = RedShare(box);
  EXPECT_GT(inside, 0.05f);  // glyphs, not a filled block
  EXPECT_LT(inside, 0.7f);
  EXPECT_FLOAT_EQ(RedShare({0, 0, 270, 195}), 0.0f);
  EXPECT_FLOAT_EQ(RedShare({0, 265, 270, 215}), 0.0f);
  Vec2 size = font->Measure("Score 42", 40);
  EXPECT_GT(size.x, 100);
  EXPECT_LE(size.x, 200);
}

TEST_F(RenderUiBatchTest, TextAlignsWithinItsBox) {
  Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  struct Case {
    TextAlignment h;
    VerticalAlignment v;
    PixelRect expectInk, expectBlank;
  };
  const PixelRect box{0, 0, 270, 480};
  const Case cases[] = {
      {TextAlignment::Left, VerticalAlignment::Top, {0, 430, 60, 50}, {200, 0, 70, 480}},
      {TextAlignment::Right, VerticalAlignment::Bottom, {210, 0, 60, 50}, {0, 100, 270, 380}},
  };
  for (const Case& c : cases) {
    DrawOnce([&](UiBatch& ui) { ui.DrawText("WWW", *font, 40, kRed, box, c.h, c.v); });
    EXPECT_GT(RedShare(c.expectInk), 0.05f);
    EXPECT_FLOAT_EQ(RedShare(c.expectBlank), 0.0f);
  }
}

TEST_F(RenderUiBatchTest, BadIndicesAreRefusedWithoutDrawing) {
  const UiVertex v[3] = {{{0, 0}}, {{0, 100}}, {{100, 0}}};
  const uint32_t bad[3] = {0, 1, 7};
  DrawOnce([&](UiBatch& ui) { ui.DrawTriangles(v, bad); });
  EXPECT_FLOAT_EQ(RedShare({0, 0, 100, 100}), 0.0f);
}

TEST_F(RenderUiBatchTest, TransformMovesAndScalesPictures) {
  DrawOnce([](UiBatch& ui) {
    ui.SetTransform(glm::translate(glm::scale(Mat4(1), Vec3(2, 2, 1)), Vec3(10, 10, 0)));
    ui.DrawRect({0, 0, 10, 10}, kRed);  // → (20, 20) to (40, 40)
  });
  EXPECT_GT(RedShare({21, 21, 18, 18}), 0.99f);
  EXPECT_FLOAT_EQ(RedShare({0, 0, 19, 19}), 0.0f);
}

}  // namespace
}  // namespace sr
