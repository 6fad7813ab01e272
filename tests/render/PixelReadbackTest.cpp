#include <gtest/gtest.h>

#include "render/PixelReadback.h"
#include "tests/render/OffscreenFixture.h"

using PixelReadbackTest = OffscreenTest;

// Reads started one after another come back in order, each with the frame
// as it was when its read started, top row first, and the pack buffer is
// left unbound.
TEST_F(PixelReadbackTest, TakesEachStartedFrameInOrder) {
  PixelReadback readback(kSize, kSize, 3);
  std::vector<std::vector<uint8_t>> expected;
  for (uint8_t shade : {uint8_t{10}, uint8_t{128}, uint8_t{250}}) {
    SetClearColor(shade, static_cast<uint8_t>(255 - shade), 7);
    ClearFrame();
    // One marked pixel in the bottom-left corner tells the rows apart.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    SetClearColor(255, 255, 255);
    ClearFrame();
    glDisable(GL_SCISSOR_TEST);
    expected.push_back(Context.ReadRgbTopDown());
    readback.Start();
    EXPECT_EQ(IntegerState(GL_PIXEL_PACK_BUFFER_BINDING), 0);
  }
  EXPECT_EQ(readback.Pending(), 3u);
  readback.Start();  // every slot is in use: ignored
  std::vector<uint8_t> pixels;
  for (const auto& frame : expected) {
    ASSERT_TRUE(readback.Take(pixels));
    EXPECT_EQ(pixels, frame);
    const size_t bottomLeft = static_cast<size_t>(kSize - 1) * kSize * 3;
    EXPECT_EQ(pixels[bottomLeft], 255);
  }
  EXPECT_FALSE(readback.Take(pixels));
  EXPECT_TRUE(readback.UsesPixelBuffers()) << "Mesa offers pixel buffer objects";
  EXPECT_EQ(IntegerState(GL_PIXEL_PACK_BUFFER_BINDING), 0);
}
