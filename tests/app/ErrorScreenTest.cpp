// The screen a window shows when the game cannot go on: the whole reason is drawn, however long
// the file paths and JSON pointers in it are.
#include "ErrorScreen.h"

#include "support/RenderWorld.h"

#include "platform/GameObject.h"
#include "platform/Text.h"
#include "platform/Texture.h"

#include <gtest/gtest.h>

namespace sr {
namespace {

class ErrorScreenTest : public test::RenderWorldTest {
 protected:
  static constexpr int kWide = 540, kTall = 960;  // the window's size: glyphs as a player sees them
  // Pixels of text brightness in a band of the screen (rows from the top, as fractions).
  int BrightPixels(float fromTop, float toTop) {
    PixelBuffer frame = renderer().ReadFrame();  // rows from the top
    int bright = 0;
    for (int y = static_cast<int>(fromTop * frame.height); y < static_cast<int>(toTop * frame.height); ++y)
      for (int x = 0; x < frame.width; ++x)
        if (Color c = frame.At(x, y); c.r > 0.6f && c.g > 0.6f) ++bright;
    return bright;
  }
};

TEST_F(ErrorScreenTest, DrawsTheWholeReason) {
  const std::string messages[] = {
      "[SceneManager] cannot open screen 'Gameplay': its layout could not be loaded (first error: [Assets] "
      "DataConfig.json: /playerMovingSpeed: not valid JSON (line 3, column 29: number overflow parsing '1e999'))",
      "the assets folder '/a/rather/long/folder/name/for/the/assets/of/the/game' has no Layouts/GameManager.json "
      "(first error: [Layouts] no layout named 'GameManager' (Layouts/GameManager.json not found))",
      "the assets folder '/tmp/i12-robust/emptyfolder' has no Layouts/GameManager.json (first error: [Layouts] no layout named 'GameManager' (Layouts/GameManager.json not found))",
      "short",
  };
  for (const std::string& message : messages) {
    SCOPED_TRACE(message);
    MakeWorld();
    AttachRenderer(kWide, kTall);
    GameObject* screen = BuildErrorScreen(message);
    Step(2);
    Text* body = screen->transform()->Find("Message")->gameObject()->GetComponent<Text>();
    EXPECT_EQ(body->text(), message);
    EXPECT_GT(BrightPixels(0.2f, 0.8f), 5) << "the message is drawn";
  }
}

}  // namespace
}  // namespace sr
