#pragma once
class ParticleSystem;

// Draws every living particle of `system` as one textured, blended square
// (GL immediate mode, one glBegin/glEnd for the whole pool) on the billboard
// basis that SetViewOrientation left. Needs a current GL context with the
// projection and model-view matrices set; changes neither.
//
// GL state afterwards: texture, depth-mask and lighting state restored;
// blending stays enabled with the effect's blend function, and the current
// colour stays white.
void Render(const ParticleSystem& system);
