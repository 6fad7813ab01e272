#pragma once
class ParticleSystem;

// Draws every living particle of `system` as one textured, blended square
// on the billboard basis that SetViewOrientation left: the squares' corners
// go to GL as one vertex array and one draw call, in pool order. Needs a current GL context with the
// projection and model-view matrices set; changes neither.
//
// GL state afterwards: texture, depth-mask and lighting state restored;
// blending stays enabled with the effect's blend function, and the current
// colour stays white. The client vertex-array state is restored.
void Render(const ParticleSystem& system);
