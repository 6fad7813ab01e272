/*
 * Decides which squares lie wholly inside the view volume and where the vertex array is split into
 * draws. ViewVolume takes a snapshot of the GL matrices, so it must be made after the camera is
 * applied and made again when the matrices change. ReachOf gives the extent of a square, Holds
 * tests it around a centre, and the answers go into ClipRuns in draw order. TakeDrawStarts then
 * turns them into start indices.
 */
#include "render/ClipRuns.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Inside by at least this share of w: GL computes in float, we in double.
constexpr double kMargin = 1e-3;

}  // namespace

ViewVolume ViewVolume::OfCurrentMatrices() {
  double projection[16], modelView[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  ViewVolume volume;
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      // Projection times model-view, column-major: element (row, column) is at column * 4 + row,
      // so points pass through the model-view first.
      for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * modelView[column * 4 + k];
      volume.M[column * 4 + row] = sum;
    }
  }
  return volume;
}

// The translation column is left out because these are directions, not points. The corners are
// centre ± right ± up, so |r| + |u| is the farthest any of them gets on each clip coordinate. One
// Reach serves all squares with the same half edges.
ViewVolume::Reach ViewVolume::ReachOf(const Vec3& right, const Vec3& up) const {
  double reach[4];
  for (int row = 0; row < 4; ++row) {
    const double r = M[row] * right.x + M[4 + row] * right.y + M[8 + row] * right.z;
    const double u = M[row] * up.x + M[4 + row] * up.y + M[8 + row] * up.z;
    reach[row] = std::fabs(r) + std::fabs(u);
  }
  return {reach[0], reach[1], reach[2], reach[3]};
}

bool ViewVolume::Holds(const Vec3& centre, const Reach& reach) const {
  double clip[4];
  for (int row = 0; row < 4; ++row) {
    clip[row] = M[row] * centre.x + M[4 + row] * centre.y + M[8 + row] * centre.z + M[12 + row];
  }
  // The corners' smallest w, and their largest |x|, |y|, |z|.
  const double w = (clip[3] - reach.W) * (1 - kMargin);
  // Sets the largest extents against the smallest w, so a square near the border may be refused
  // though it fits. With w 10 and reach 1, the limit is 9 x 0.999 = 8.991.
  return w > 0 && std::fabs(clip[0]) + reach.X <= w && std::fabs(clip[1]) + reach.Y <= w &&
         std::fabs(clip[2]) + reach.Z <= w;
}

bool ViewVolume::HoldsBox(const Vec3& low, const Vec3& high) const {
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 0, 1 and 2 choose high or low on x, y and z: corner 5 is high x, low y, high z.
    const double v[3] = {corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z};
    double clip[4];
    for (int row = 0; row < 4; ++row) clip[row] = M[row] * v[0] + M[4 + row] * v[1] + M[8 + row] * v[2] + M[12 + row];
    const double w = clip[3] * (1 - kMargin);
    // Written as a negated test so that a NaN coordinate counts as outside.
    if (!(w > 0 && std::fabs(clip[0]) <= w && std::fabs(clip[1]) <= w && std::fabs(clip[2]) <= w)) return false;
  }
  return true;
}

// Above kOneDrawSquares, 100 outside, 50 inside, 50 outside and 1000 inside give starts 0 and 200:
// the run of 50 is under 64 and joins its neighbours. No squares give an empty list.
std::vector<size_t> ClipRuns::TakeDrawStarts() {
  std::vector<size_t> starts;
  const size_t count = Inside.size();
  if (count != 0) starts.push_back(0);
  if (count > kOneDrawSquares) {
    // Stretches of equal Holds; short inside ones count as outside, and a
    // draw starts wherever the kind changes.
    bool previousInside = false;
    for (size_t first = 0; first < count;) {
      size_t end = first;
      while (end < count && Inside[end] == Inside[first]) ++end;
      const bool inside = Inside[first] != 0 && end - first >= kShortestInsideRun;
      // Start 0 is already in the list, so a first stretch that is inside must not add it again.
      if (first != 0 && inside != previousInside) starts.push_back(first);
      previousInside = inside;
      first = end;
    }
  }
  Inside.clear();
  return starts;
}
