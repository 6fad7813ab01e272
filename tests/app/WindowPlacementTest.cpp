// A window kept in the settings comes back on the screen.
#include <gtest/gtest.h>

#include "app/core/WindowPlacement.h"

TEST(WindowPlacement, ASavedWindowIsShrunkAndMovedOntoTheScreen) {
  const ScreenRect screen{0, 24, 1280, 1000};  // a panel takes the top 24 pixels
  const struct {
    const char* what;
    ScreenRect saved;
    ScreenRect fitted;
  } cases[] = {
      {"on the screen", {100, 80, 900, 650}, {100, 80, 900, 650}},
      {"the whole work area", {0, 24, 1280, 1000}, {0, 24, 1280, 1000}},
      {"larger than the screen", {-50, 0, 3000, 2000}, {0, 24, 1280, 1000}},
      {"beyond the right and bottom", {1000, 900, 800, 600}, {480, 424, 800, 600}},
      {"on a monitor unplugged since", {3000, -700, 800, 600}, {480, 24, 800, 600}},
      {"above and left of it", {-400, -300, 800, 600}, {0, 24, 800, 600}},
      {"too small", {10, 30, 0, -5}, {10, 30, 320, 240}},
  };
  for (const auto& c : cases) EXPECT_EQ(FitOnScreen(c.saved, screen, 320, 240), c.fitted) << c.what;
  // A screen smaller than the least size wins.
  EXPECT_EQ(FitOnScreen({5, 5, 100, 100}, {0, 0, 300, 200}, 320, 240), (ScreenRect{0, 0, 300, 200}));
}
