#pragma once
// Where the particles' vertex array is cut into draws. Mesa sends every batch
// of vertices in which any corner lies outside the view volume through its
// clipping pipeline, which costs several times its direct path; squares that
// lie wholly inside are drawn much faster in batches of their own. The cuts
// keep the pool order: the draws follow each other as one array would.
//
// Pools of up to kOneDrawSquares squares are one draw, clipped or not, so that
// their pictures stay bit for bit as they were (Mesa's clipping path and its
// direct path can round a texture coordinate differently by one step).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/Vector3D.h"

// The current projection times model-view, and which squares it surely shows
// whole: every corner inside -w..w on x, y and z in clip space, with a margin
// far wider than GL's own float rounding.
class ViewVolume {
 public:
  // Reads the current GL_PROJECTION and GL_MODELVIEW matrices.
  static ViewVolume OfCurrentMatrices();

  // How far a square's corners reach from its centre in clip space, for the
  // half-edge vectors `right` and `up`.
  struct Reach {
    double X = 0, Y = 0, Z = 0, W = 0;
  };
  Reach ReachOf(const Vec3& right, const Vec3& up) const;
  // Whether the square around `centre` lies inside with all its corners.
  bool Holds(const Vec3& centre, const Reach& reach) const;
  // Whether the box from `low` to `high` lies inside with all its corners
  // (and with them everything in it).
  bool HoldsBox(const Vec3& low, const Vec3& high) const;

 private:
  double M[16] = {};  // column-major, as GL keeps it
};

class ClipRuns {
 public:
  static constexpr size_t kOneDrawSquares = 1024;
  // Shorter stretches of inside squares stay in the draw around them: one
  // more draw call costs more than clipping that many squares.
  static constexpr size_t kShortestInsideRun = 64;

  // The next square in draw order; `inside`: ViewVolume::Holds.
  void Add(bool inside) { Inside.push_back(inside ? 1 : 0); }
  // The first square of each draw (the first is 0), for the squares added
  // since the last call; starts over.
  std::vector<size_t> TakeDrawStarts();

 private:
  std::vector<uint8_t> Inside;
};
