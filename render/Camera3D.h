#pragma once
// Eye, target and up of the camera, its perspective frustum and its viewport.
// The fields are public: the view writes them directly. Orbit and Zoom are
// plain vector arithmetic; the Apply operations (GLCamera) need a current GL
// context.

#include <cstdint>

#include "sim/Vector3D.h"

class Camera3D {
 public:
  virtual ~Camera3D() = default;
  // Perspective of FovY, Aspect, ZNear, ZFar into the projection matrix;
  // leaves the model-view matrix current.
  virtual void ApplyProjection() = 0;
  // Identity then the look-at of Eye, Target, Up on the current matrix.
  virtual void ApplyView() = 0;
  virtual void ApplyViewport() = 0;
  // The whole camera: viewport, projection, then view.
  void Apply() {
    ApplyViewport();
    ApplyProjection();
    ApplyView();
  }

  // Turns the eye and the up vector about the target: first about the side
  // axis by `verticalDegrees`, then about the axis perpendicular to the view
  // direction and the side axis by `horizontalDegrees`. The distance to the
  // target is kept.
  void Orbit(double verticalDegrees, double horizontalDegrees);
  // Only the sign counts: positive moves the eye away by a factor 1.1,
  // negative moves it closer by 0.9 until it is 0.05 or less from the target.
  void Zoom(double direction);

  Vec3 GetEye() const { return Eye; }
  Vec3 GetTarget() const { return Target; }
  Vec3 GetUp() const { return Up; }

  double Aspect = 1.0;  // viewport width / height
  double FovY = 45.0;   // vertical field of view, degrees
  double ZNear = 1.0;
  double ZFar = 500.0;
  int32_t ViewportX = 0, ViewportY = 0;  // window pixels
  int32_t ViewportWidth = 1, ViewportHeight = 1;
  Vec3 Eye{10, 0, 0};
  Vec3 Target{0, 0, 0};
  Vec3 Up{0, 1, 0};
};
