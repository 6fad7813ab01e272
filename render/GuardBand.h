#pragma once
// Draws through a viewport a power of two wider and taller than the current
// one, with the projection's x and y shrunk by the same power and the scissor
// keeping the current viewport's pixels. The window coordinates come out the
// same bit for bit (scaling by a power of two rounds nowhere), but squares
// that reach a little past the edges of the view now lie inside GL's clip
// volume, and Mesa draws them on its direct path instead of clipping every
// batch that holds one.
//
// Widens by 4 where the GL takes that viewport as asked, by 2 where only
// that fits, otherwise not at all (and then changes nothing). Odd sizes need
// viewports that start between pixels (GL 4.1). Not while the scissor test
// is already in use. Needs a current GL context; while it lasts the matrix
// mode is GL_MODELVIEW, and the destructor puts back the viewport, scissor,
// projection and matrix mode.

class GuardBand {
 public:
  GuardBand();
  ~GuardBand();
  GuardBand(const GuardBand&) = delete;
  GuardBand& operator=(const GuardBand&) = delete;

  // 4, 2, or 1 when not widened.
  int Factor() const { return Factor_; }

 private:
  int Factor_ = 1;
};
