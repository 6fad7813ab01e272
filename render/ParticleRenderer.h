#pragma once
class ParticleSystem;
class ParticleVertexBuffer;

// Draws every living particle of `system` as one textured, blended square
// on the billboard basis that SetViewOrientation left, in pool order: one
// vertex array of all the squares through `vertices` (one glDrawArrays of
// GL_QUADS). Needs a current GL context, the one `vertices` belongs to, with
// the projection and model-view matrices set; changes neither.
//
// With the effect's appearance in use each square also has its own colour,
// size factor, flipbook cell and turn (ParticleLook.h), through a colour
// array; without it the squares are white and exactly as they always were.
//
// GL state afterwards: texture, depth-mask and lighting state restored, and
// client vertex-array state with GL_ARRAY_BUFFER unbound; blending stays
// enabled with the effect's blend function, the current colour stays white
// and the current normal is the billboard normal.
void Render(const ParticleSystem& system, ParticleVertexBuffer& vertices);
