#pragma once

class ParticleSystem;

// The effect a new document starts with, applied to a system fresh from
// ResetToDefaults: 300 slots, 30 emitted at once, births spread over the whole
// 20 x 20 x 20 box. Everything else keeps its default.
void ApplyNewDocumentEffect(ParticleSystem& system);
