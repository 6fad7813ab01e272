/*
 * Hands out memory for one frame's particle corners and draws them as quads. Begin or BeginTinted
 * picks a mapped buffer object or, failing that, a vector; the caller fills it, and DrawQuads
 * unmaps and draws. Mapped and Tinted carry that choice from one call to the other, so each
 * DrawQuads belongs to the Begin before it.
 */
#include "render/ParticleVertexBuffer.h"

#include <GL/glew.h>

#include <new>
#include <type_traits>

namespace {

// GLEW leaves an entry point null when the context does not offer it.
bool HasBufferObjects() {
  return glGenBuffers && glBindBuffer && glBufferData && glGetBufferParameteri64v && glMapBufferRange &&
         glUnmapBuffer;
}

}  // namespace

template <typename Vertex>
Vertex* ParticleVertexBuffer::BeginOf(size_t count, std::vector<Vertex>& client) {
  Mapped = nullptr;
  Tinted = std::is_same_v<Vertex, TintedParticleVertex>;
  // Only the array in use keeps its memory, for the next frame.
  if (Tinted) ClientVertices = {};
  else ClientTintedVertices = {};
  if (count == 0) return nullptr;
  if (HasBufferObjects()) {
    if (Name == 0) {
      GLuint name = 0;
      glGenBuffers(1, &name);
      Name = name;
    }
    glBindBuffer(GL_ARRAY_BUFFER, Name);
    const auto bytes = static_cast<GLsizeiptr>(count * sizeof(Vertex));
    // Capacity counts bytes, so both vertex kinds share the buffer: 1000 plain quads take 4000 x
    // 20 = 80000 bytes, tinted ones 96000. A smaller frame later maps only the front part.
    if (static_cast<size_t>(bytes) > CapacityBytes) {
      glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);
      // glBufferData returns no status, so the size is read back. A capacity of 0 sends this frame
      // to the client array and makes the next Begin allocate again.
      GLint64 size = 0;
      glGetBufferParameteri64v(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
      CapacityBytes = size == bytes ? static_cast<size_t>(bytes) : 0;  // 0: out of memory
    }
    if (CapacityBytes != 0) {
      // Every frame writes the whole range anew: the driver need not keep
      // (or wait for) what the previous frame left there.
      Mapped = glMapBufferRange(GL_ARRAY_BUFFER, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
    }
    // The mapping belongs to the buffer object, not to the binding, so the pointer stays valid
    // after this.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (Mapped) {
      client = {};
      return static_cast<Vertex*>(Mapped);
    }
  }
  try {
    client.resize(count);
  } catch (const std::bad_alloc&) {
    // The empty vector is what tells DrawQuads to return early.
    client = {};
    return nullptr;
  }
  return client.data();
}

ParticleVertex* ParticleVertexBuffer::Begin(size_t count) { return BeginOf(count, ClientVertices); }

TintedParticleVertex* ParticleVertexBuffer::BeginTinted(size_t count) {
  return BeginOf(count, ClientTintedVertices);
}

void ParticleVertexBuffer::DrawQuads(size_t count, const std::vector<size_t>& drawStarts) {
  const bool mapped = Mapped != nullptr;
  Mapped = nullptr;
  const void* const client = Tinted ? static_cast<const void*>(ClientTintedVertices.data())
                                    : static_cast<const void*>(ClientVertices.data());
  if (mapped) {
    // GL must not draw from a mapped buffer, and the next Begin must be able to map it again, so
    // it is unmapped even when `count` is 0.
    glBindBuffer(GL_ARRAY_BUFFER, Name);
    // False when the buffer's contents were lost meanwhile (a display mode
    // switch on some drivers): this frame's particles are skipped.
    if (glUnmapBuffer(GL_ARRAY_BUFFER) == GL_FALSE) count = 0;
  } else if (Tinted ? ClientTintedVertices.empty() : ClientVertices.empty()) {
    return;
  }
  if (count != 0) {
    // Offsets into the bound buffer, or addresses in our own memory.
    const auto field = [&](size_t offset) -> const void* {
      if (mapped) return reinterpret_cast<const void*>(offset);
      return static_cast<const char*>(client) + offset;
    };
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (Tinted) {
      const GLsizei stride = sizeof(TintedParticleVertex);
      glEnableClientState(GL_COLOR_ARRAY);
      // Each gl*Pointer call records the buffer bound at that moment, so the binding must already
      // be in place here.
      glVertexPointer(3, GL_FLOAT, stride, field(offsetof(TintedParticleVertex, X)));
      glTexCoordPointer(2, GL_FLOAT, stride, field(offsetof(TintedParticleVertex, S)));
      glColorPointer(4, GL_UNSIGNED_BYTE, stride, field(offsetof(TintedParticleVertex, R)));
    } else {
      glVertexPointer(3, GL_FLOAT, sizeof(ParticleVertex), field(offsetof(ParticleVertex, X)));
      glTexCoordPointer(2, GL_FLOAT, sizeof(ParticleVertex), field(offsetof(ParticleVertex, S)));
    }
    for (size_t k = 0; k < drawStarts.size(); ++k) {
      // Quad numbers become vertex numbers: starts {0, 100} with a count of 600 draw vertices 0 to
      // 399, then 400 to 599. Empty ranges are skipped.
      const size_t first = drawStarts[k] * 4;
      const size_t end = k + 1 < drawStarts.size() ? drawStarts[k + 1] * 4 : count;
      if (end > first) glDrawArrays(GL_QUADS, static_cast<GLint>(first), static_cast<GLsizei>(end - first));
    }
    glPopClientAttrib();
  }
  if (mapped) glBindBuffer(GL_ARRAY_BUFFER, 0);
}
