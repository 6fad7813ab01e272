#pragma once
// The way the particle quads reach GL: one vertex array per frame, written
// straight into a buffer object of the current context and drawn with one
// glDrawArrays(GL_QUADS). The buffer is made on first use, grows when a frame
// needs more room and never shrinks; the frames of one context reuse it, so
// the driver allocates nothing per frame (immediate mode and client-side
// arrays made Mesa allocate and clear fresh memory for every batch).
//
// Where the context has no buffer objects (GLEW found no glMapBufferRange) or
// the buffer cannot be mapped, the same vertices come from memory of our own
// as a client-side array: slower, same pixels.
//
// One object per GL context, used only while that context is current. The
// buffer object is not deleted by the destructor: it goes with its context.

#include <cstddef>
#include <cstdint>
#include <vector>

// One corner of a quad: its position (the scene's doubles rounded to float,
// as glVertex3d would) and its texture coordinate.
struct ParticleVertex {
  float X, Y, Z;
  float S, T;
};

// The same with a colour of its own, for particles whose appearance changes
// over their life.
struct TintedParticleVertex {
  float X, Y, Z;
  float S, T;
  uint8_t R, G, B, A;
};

class ParticleVertexBuffer {
 public:
  ParticleVertexBuffer() = default;
  ParticleVertexBuffer(const ParticleVertexBuffer&) = delete;
  ParticleVertexBuffer& operator=(const ParticleVertexBuffer&) = delete;

  // Room for up to `count` vertices, to be written and then drawn with
  // DrawQuads before any other GL call touches buffer objects. Null when
  // `count` is 0 or no memory can be had for them (nothing is drawn then).
  ParticleVertex* Begin(size_t count);
  // The same for vertices with colours of their own.
  TintedParticleVertex* BeginTinted(size_t count);
  // Draws the first `count` vertices written since Begin or BeginTinted (a
  // multiple of 4) as GL_QUADS, position and texture coordinate from the
  // array, the normal from the current value and the colour from the array
  // after BeginTinted, else from the current value: one glDrawArrays from
  // each of `drawStarts` (quad numbers, ascending, the first 0) to the next.
  // Client vertex-array state and the GL_ARRAY_BUFFER binding are restored
  // afterwards; after tinted vertices the current colour is undefined (as
  // GL leaves it after a colour array).
  void DrawQuads(size_t count, const std::vector<size_t>& drawStarts);

 private:
  // Room for `count` vertices in the buffer object, or else in `client`.
  template <typename Vertex>
  Vertex* BeginOf(size_t count, std::vector<Vertex>& client);

  uint32_t Name = 0;         // GL buffer name, 0 until made (or without buffer objects)
  size_t CapacityBytes = 0;  // the buffer object's size
  void* Mapped = nullptr;    // between Begin and DrawQuads, when mapped
  bool Tinted = false;       // what the last Begin was for
  // The fallback's arrays; the one in use is not empty.
  std::vector<ParticleVertex> ClientVertices;
  std::vector<TintedParticleVertex> ClientTintedVertices;
};
