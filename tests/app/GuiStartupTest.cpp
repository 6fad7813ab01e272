// Start-up: the window, the new-document effect, the first frame.
#include <gtest/gtest.h>

#include "GuiHarness.h"
#include "app/CMainFrame.h"
#include "app/core/CQuasmirDoc.h"
#include "app/CQuasmirView.h"

using namespace gui;

TEST(GuiStartup, ShowsTheNewDocumentEffectStandingStill) {
  EXPECT_EQ(Frame().GetTitle(), "Untitled - Vornidax");
  EXPECT_FALSE(View().m_animate);
  EXPECT_FALSE(Doc().IsModified());
  EXPECT_EQ(Doc().m_particleSystem.PoolSize(), 300u);
  EXPECT_EQ(Doc().m_particleSystem.CountLivingParticles(), 30u);
  EXPECT_EQ(Doc().m_boxHalfExtents, Vec3(10, 10, 10));
  // Half extents of 10 give a bounding sphere of radius sqrt(300) = 17.3205. The eye's x is two
  // radii, 34.641, and the clipping planes touch the sphere: 34.641 - 17.3205 = 17.3205 and 34.641
  // + 17.3205 = 51.9615.
  EXPECT_NEAR(View().m_camera.Eye.x, 34.641, 1e-3);
  EXPECT_NEAR(View().m_camera.ZNear, 17.3205, 1e-3);
  EXPECT_NEAR(View().m_camera.ZFar, 51.9615, 1e-3);
  EXPECT_EQ(Frame().GetStatusBar()->GetStatusText(0), "Ready");
}

TEST(GuiStartup, FirstFrameShowsBackgroundAndBox) {
  ASSERT_TRUE(RedrawAndWait());
  EXPECT_EQ(CanvasPixel({2, 2}), wxColour(192, 192, 192));
  // Polled, because the white outline may reach the canvas after the background has.
  EXPECT_TRUE(PumpUntil([] { return CountCanvasPixels(*wxWHITE) > 500; }));
}
