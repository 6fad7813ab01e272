#pragma once
// What the view does with its camera and the effect: fit the camera to the
// effect box, fit the clipping planes around it, hand the view direction to
// the particle system, and follow the window's size. Plain arithmetic: the
// caller applies the camera to GL afterwards.

#include <cstdint>

class Camera3D;
class ParticleSystem;

// Eye at twice the half diagonal of the effect box on +X, looking at the
// origin with +Z up.
void FitCameraToEffect(Camera3D& camera, const ParticleSystem& system);
// Near and far planes around the effect's bounding sphere (radius = half
// diagonal); near 0.1 when the eye is inside it.
void FitClippingPlanes(Camera3D& camera, const ParticleSystem& system);
// Passes the camera's view direction (target - eye) and up to
// SetViewOrientation.
void RefreshOrientation(const Camera3D& camera, ParticleSystem& system);
// Viewport (0, 0, width, height) and the aspect ratio. A height of 0 (a
// minimised window) gives the aspect of a height of 1.
void SetViewportSize(Camera3D& camera, int32_t width, int32_t height);
