#pragma once
// Where a window kept in the settings comes back: the place and size it was
// left with, shrunk and moved just enough to lie wholly on the screen's work
// area (a smaller screen, a monitor unplugged since), never larger than it.

struct ScreenRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const ScreenRect&) const = default;
};

// `saved` fitted into `screen`: at least `minWidth` x `minHeight` (where the
// screen has room for that), at most the screen's size, moved onto it.
ScreenRect FitOnScreen(const ScreenRect& saved, const ScreenRect& screen, int minWidth, int minHeight);
