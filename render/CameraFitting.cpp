/*
 * Derives camera and clipping values from the effect's half size, treating the effect as a sphere
 * centred on the origin. The functions write plain fields, so the results reach GL only when the
 * camera is applied.
 */
#include "render/CameraFitting.h"

#include "render/Camera3D.h"
#include "sim/ParticleSystem.h"

void FitCameraToEffect(Camera3D& camera, const ParticleSystem& system) {
  const double radius = system.HalfSize().Length();
  camera.Eye = Vec3(2 * radius, 0, 0);
  camera.Target = Vec3(0, 0, 0);
  camera.Up = Vec3(0, 0, 1);
}

// Reads the eye, so it must run after the eye has moved. The distance is measured to the origin,
// not to camera.Target. With radius 5, an eye at distance 8 gives planes at 3 and 13; at distance
// 2 they are 0.1 and 7.
void FitClippingPlanes(Camera3D& camera, const ParticleSystem& system) {
  const double distance = (camera.Eye - Vec3(0, 0, 0)).Length();
  const double radius = system.HalfSize().Length();
  if (distance < radius) {
    camera.ZNear = 0.1;
    camera.ZFar = distance + radius;
  } else {
    camera.ZNear = distance - radius;
    camera.ZFar = (distance - radius) + 2 * radius;
  }
}

void RefreshOrientation(const Camera3D& camera, ParticleSystem& system) {
  const Vec3 up = camera.GetUp();
  const Vec3 eye = camera.GetEye();
  const Vec3 target = camera.GetTarget();
  system.SetViewOrientation(target - eye, up);
}

void SetViewportSize(Camera3D& camera, int32_t width, int32_t height) {
  camera.ViewportX = 0;
  camera.ViewportY = 0;
  camera.ViewportWidth = width;
  camera.ViewportHeight = height;
  // Converted to double before dividing: 800 x 600 gives 1.333, not 1.
  camera.Aspect = static_cast<double>(width) / (height != 0 ? height : 1);
}
