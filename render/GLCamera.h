#pragma once
#include "render/Camera3D.h"

// The camera applied with GL and GLU.
class GLCamera : public Camera3D {
 public:
  void ApplyProjection() override;
  void ApplyView() override;
  void ApplyViewport() override;
};
