/*
 * Fills GLEW's function pointers, such as the glViewportIndexedf that GuardBand tests.
 */
#include "render/GlewSetup.h"

#include <GL/glew.h>

void InitializeGlew() { static_cast<void>(glewInit()); }
