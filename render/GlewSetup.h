#pragma once
// GLEW initialised once, right after a context is made current. Its result is
// deliberately ignored: the program calls only GL 1.1 and GLU, and on an EGL
// context without a GLX display glewInit reports an error that does not
// matter here.
void InitializeGlew();
