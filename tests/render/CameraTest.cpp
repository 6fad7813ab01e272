/*
 * Checks the camera's arithmetic with no GL context: fitting to an effect, zooming, orbiting,
 * taking a window size and turning a particle system's billboard vectors. FitCameraToEffect places
 * the eye and FitClippingPlanes then derives ZNear and ZFar from where the eye stands, so it has
 * to run again after the eye moves. Expected values are worked out by hand, with a tolerance where
 * rounding can creep in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/CameraFitting.h"
#include "render/GLCamera.h"
#include "sim/NewDocumentEffect.h"
#include "sim/ParticleSystem.h"
#include "tests/support/VectorCompare.h"

namespace {

constexpr double kTolerance = 1e-9;

}  // namespace

TEST(Camera, ConstructedValues) {
  GLCamera camera;
  EXPECT_EQ(camera.Aspect, 1.0);
  EXPECT_EQ(camera.FovY, 45.0);
  EXPECT_EQ(camera.ZNear, 1.0);
  EXPECT_EQ(camera.ZFar, 500.0);
  EXPECT_EQ(camera.ViewportX, 0);
  EXPECT_EQ(camera.ViewportY, 0);
  EXPECT_EQ(camera.ViewportWidth, 1);
  EXPECT_EQ(camera.ViewportHeight, 1);
  EXPECT_EQ(camera.GetEye(), Vec3(10, 0, 0));
  EXPECT_EQ(camera.GetTarget(), Vec3(0, 0, 0));
  EXPECT_EQ(camera.GetUp(), Vec3(0, 1, 0));
}

TEST(Camera, FitsTheNewDocumentEffect) {
  ParticleSystem system;
  ApplyNewDocumentEffect(system);
  GLCamera camera;
  FitCameraToEffect(camera, system);
  FitClippingPlanes(camera, system);
  // This is half the diagonal of a box of side 20: sqrt(100 + 100 + 100), about 17.32. The eye
  // goes two radii out, and the planes touch the bounding sphere at 34.64 - 17.32 = 17.32 and
  // 34.64 + 17.32 = 51.96.
  const double radius = std::sqrt(300.0);
  ExpectNear(camera.GetEye(), Vec3(2 * radius, 0, 0), kTolerance);
  EXPECT_NEAR(camera.Eye.x, 34.641016, 1e-6);
  EXPECT_EQ(camera.GetTarget(), Vec3(0, 0, 0));
  EXPECT_EQ(camera.GetUp(), Vec3(0, 0, 1));
  EXPECT_NEAR(camera.ZNear, 17.320508, 1e-6);
  EXPECT_NEAR(camera.ZFar, 51.961524, 1e-6);
}

TEST(Camera, ClippingPlanesWhenTheEyeIsInsideTheBoundingSphere) {
  ParticleSystem system;
  ApplyNewDocumentEffect(system);
  GLCamera camera;
  FitCameraToEffect(camera, system);
  // Each Zoom(-1) keeps 0.9 of the distance, so seven steps take 34.64 to about 16.57, just under
  // the radius. Distance minus radius is then negative, which cannot serve as a perspective near
  // plane, so ZNear becomes 0.1 while ZFar is still the sum.
  const double radius = std::sqrt(300.0);
  while ((camera.Eye - camera.Target).Length() >= radius) camera.Zoom(-1);
  FitClippingPlanes(camera, system);
  const double distance = camera.Eye.Length();
  EXPECT_EQ(camera.ZNear, 0.1);
  EXPECT_DOUBLE_EQ(camera.ZFar, distance + radius);
}

TEST(Camera, EffectOfZeroSizePutsTheEyeOnTheTarget) {
  ParticleSystem system;
  // With radius 0 the distance minus the radius is exactly 0, and ZNear stays 0: the 0.1 used
  // inside the sphere does not step in.
  system.SetSize(Vec3(0, 0, 0));
  GLCamera camera;
  FitCameraToEffect(camera, system);
  FitClippingPlanes(camera, system);
  EXPECT_EQ(camera.GetEye(), Vec3(0, 0, 0));
  EXPECT_EQ(camera.ZNear, 0.0);
  EXPECT_EQ(camera.ZFar, 0.0);
}

TEST(Camera, ZoomScalesTheDistanceByItsSignOnly) {
  struct Case {
    double start;      // eye distance before
    double direction;  // argument of Zoom
    double expected;   // eye distance after
  };
  // The sign picks the factor 1.1 or 0.9, and 0 changes nothing. Zooming in needs a distance above
  // 0.05, so 0.06 still shrinks to 0.054 but 0.05 stays; zooming out works from there, so the
  // camera cannot get stuck.
  const Case cases[] = {
      {20, 1, 22},        {20, 250, 22},     {20, -1, 18}, {20, -0.001, 18},
      {20, 0, 20},        {0.05, -1, 0.05},  {0.06, -1, 0.054},
      {0.05, 1, 0.055},
  };
  for (const Case& c : cases) {
    GLCamera camera;
    camera.Target = Vec3(1, 2, 3);
    camera.Eye = camera.Target + Vec3(0, c.start, 0);
    camera.Zoom(c.direction);
    EXPECT_NEAR((camera.Eye - camera.Target).Length(), c.expected, 1e-12)
        << "start " << c.start << " direction " << c.direction;
    EXPECT_EQ(camera.Target, Vec3(1, 2, 3));
  }
}

TEST(Camera, ZoomingInStopsAtTheTarget) {
  GLCamera camera;
  // From 10, the 51st step is the first to end at 0.05 or less (about 0.046), and the rest do
  // nothing. That last step starts above 0.05, hence the lower bound of 0.045.
  for (int i = 0; i < 200; ++i) camera.Zoom(-1);
  const double distance = camera.Eye.Length();
  EXPECT_LE(distance, 0.05);
  EXPECT_GT(distance, 0.05 * 0.9);
}

TEST(Camera, HorizontalOrbitTurnsAboutTheUpAxis) {
  // A left drag 10 pixels to the right orbits by (0, -10).
  GLCamera camera;
  camera.Eye = Vec3(20, 0, 0);
  camera.Up = Vec3(0, 0, 1);
  camera.Orbit(0, -10);
  const double a = 10 * DegreesToRadians;
  ExpectNear(camera.GetEye(), Vec3(20 * std::cos(a), -20 * std::sin(a), 0), kTolerance);
  ExpectNear(camera.GetUp(), Vec3(0, 0, 1), kTolerance);
  EXPECT_EQ(camera.GetTarget(), Vec3(0, 0, 0));
}

TEST(Camera, VerticalOrbitTiltsEyeAndUpTogether) {
  // A drag 30 pixels down orbits by (-30, 0): the eye rises, the up vector
  // leans back, and both stay perpendicular.
  GLCamera camera;
  camera.Target = Vec3(1, 1, 1);
  camera.Eye = camera.Target + Vec3(20, 0, 0);
  camera.Up = Vec3(0, 0, 1);
  camera.Orbit(-30, 0);
  const double a = 30 * DegreesToRadians;
  ExpectNear(camera.GetEye() - camera.GetTarget(), Vec3(20 * std::cos(a), 0, 20 * std::sin(a)), kTolerance);
  ExpectNear(camera.GetUp(), Vec3(-std::sin(a), 0, std::cos(a)), kTolerance);
  EXPECT_NEAR((camera.Eye - camera.Target).Dot(camera.Up), 0, 1e-9);
}

TEST(Camera, CombinedOrbitKeepsTheDistance) {
  GLCamera camera;
  // Up is not perpendicular to the view here, yet the distance must stay sqrt(9 + 16 + 144) = 13.
  camera.Eye = Vec3(3, 4, 12);
  camera.Up = Vec3(0, 0, 1);
  camera.Orbit(17, -33);
  EXPECT_NEAR(camera.Eye.Length(), 13, 1e-9);
  EXPECT_EQ(camera.GetTarget(), Vec3(0, 0, 0));
}

TEST(Camera, OrbitWithUpAlongTheViewScalesTheEye) {
  // Up parallel to the view: both rotation axes are zero, and a rotation
  // about a zero axis only scales by the cosine. Degenerate, but finite.
  GLCamera camera;
  camera.Eye = Vec3(0, 0, 10);
  camera.Up = Vec3(0, 0, 1);
  camera.Orbit(60, 60);
  ExpectNear(camera.GetEye(), Vec3(0, 0, 10 * std::cos(60 * DegreesToRadians) *
                                             std::cos(60 * DegreesToRadians)), kTolerance);
}

TEST(Camera, ViewportFollowsTheWindowSize) {
  GLCamera camera;
  SetViewportSize(camera, 640, 480);
  EXPECT_EQ(camera.ViewportX, 0);
  EXPECT_EQ(camera.ViewportY, 0);
  EXPECT_EQ(camera.ViewportWidth, 640);
  EXPECT_EQ(camera.ViewportHeight, 480);
  EXPECT_DOUBLE_EQ(camera.Aspect, 640.0 / 480.0);
  // Dividing by a height of 0 would make Aspect infinite.
  SetViewportSize(camera, 300, 0);
  EXPECT_TRUE(std::isfinite(camera.Aspect));
}

TEST(Camera, RefreshOrientationInTheThreeModes) {
  GLCamera camera;
  camera.Eye = Vec3(20, 0, 0);
  camera.Up = Vec3(0, 0, 1);

  ParticleSystem system;
  system.OrientationType = OrientationType::Camera;
  RefreshOrientation(camera, system);
  EXPECT_EQ(system.BillboardNormal, Vec3(1, 0, 0));
  EXPECT_EQ(system.BillboardRight, Vec3(0, 1, 0));
  EXPECT_EQ(system.BillboardUp, Vec3(0, 0, 1));

  system.OrientationType = OrientationType::Manual;
  system.SetOrientationManualDirection(Vec3(0, 0, 1));
  // Manual mode expects the same three vectors that camera mode just left behind, so a marker
  // overwrites them; otherwise a call that did nothing would pass.
  system.BillboardRight = system.BillboardUp = system.BillboardNormal = Vec3(7, 7, 7);
  RefreshOrientation(camera, system);
  EXPECT_EQ(system.BillboardRight, Vec3(0, 1, 0));
  EXPECT_EQ(system.BillboardUp, Vec3(0, 0, 1));
  EXPECT_EQ(system.BillboardNormal, Vec3(1, 0, 0));
  // The eye now lies along the manual direction, so their cross product is zero, and the normal
  // comes out zero with it instead of pointing at the eye.
  camera.Eye = Vec3(0, 0, 20);
  RefreshOrientation(camera, system);
  EXPECT_EQ(system.BillboardRight, Vec3(0, 0, 0));
  EXPECT_EQ(system.BillboardNormal, Vec3(0, 0, 0));

  camera.Eye = Vec3(20, 0, 0);
  system.OrientationType = OrientationType::Local;
  // Local mode writes only the normal, so these markers must survive.
  system.BillboardRight = Vec3(1, 2, 3);
  system.BillboardUp = Vec3(4, 5, 6);
  RefreshOrientation(camera, system);
  EXPECT_EQ(system.BillboardNormal, Vec3(1, 0, 0));
  EXPECT_EQ(system.BillboardRight, Vec3(1, 2, 3));
  EXPECT_EQ(system.BillboardUp, Vec3(4, 5, 6));
}
