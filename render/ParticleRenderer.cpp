#include "render/ParticleRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <vector>

#include "sim/ParticleSystem.h"

namespace {

// One corner of a particle's square as GL reads it from the arrays: the
// texture coordinate, then the position, both single precision (what the
// driver keeps of a glVertex3d call anyway).
struct QuadVertex {
  float S, T;
  float X, Y, Z;
};
static_assert(sizeof(QuadVertex) == 5 * sizeof(float), "GL reads the corners tightly packed");

void PutCorner(QuadVertex* corner, float s, float t, const Vec3& at) {
  *corner = {s, t, static_cast<float>(at.x), static_cast<float>(at.y), static_cast<float>(at.z)};
}

// Corners in the order the square is drawn: bottom left, bottom right, top
// right, top left.
void PutQuad(QuadVertex* quad, const Vec3& c, const Vec3& r, const Vec3& u) {
  PutCorner(quad + 0, 0, 0, c - r - u);
  PutCorner(quad + 1, 1, 0, c + r - u);
  PutCorner(quad + 2, 1, 1, c + r + u);
  PutCorner(quad + 3, 0, 1, c - r + u);
}

// The corners of every living particle, in pool order. Kept between frames
// so that a steady pool allocates nothing.
std::vector<QuadVertex>& CornerBuffer() {
  static thread_local std::vector<QuadVertex> corners;
  return corners;
}

size_t FillCorners(const ParticleSystem& system, std::vector<QuadVertex>& corners) {
  const Vec3& normal = system.BillboardNormal;
  const double startSize = system.ParticleStartSize;
  const double sizeChange = system.ParticleEndSize - startSize;
  const double maxAge = static_cast<double>(system.MaxAge);
  const bool sizeByAge = system.MaxAge != 0;
  const bool local = system.OrientationType == OrientationType::Local;
  Vec3 right = system.BillboardRight;
  Vec3 up = system.BillboardUp;
  Vec3 r, u;
  if (!sizeByAge) {
    r = right * startSize;
    u = up * startSize;
  }

  // Between a reset and the next Restart the pool can be shorter than
  // NumParticles: never read past its end.
  const size_t count = std::min<size_t>(system.NumParticles, system.PoolSize());
  if (corners.size() < count * 4) corners.resize(count * 4);
  size_t quads = 0;
  for (size_t slot = 0; slot < count; ++slot) {
    const Particle& p = system.ParticleAt(slot);
    if (p.Age == 0) continue;
    if (local) {
      Vec3 localRight = p.Direction.Cross(normal);
      localRight.Normalize();
      if (sizeByAge) {
        right = localRight;
        up = p.Direction;
      } else {
        r = localRight * startSize;
        u = p.Direction * startSize;
      }
    }
    if (sizeByAge) {
      const double fraction = static_cast<double>(p.Age) / maxAge;
      const double size = startSize + fraction * sizeChange;
      r = right * size;
      u = up * size;
    }
    PutQuad(&corners[quads * 4], p.Position, r, u);
    ++quads;
  }
  return quads;
}

}  // namespace

void Render(const ParticleSystem& system) {
  glPushAttrib(GL_TEXTURE_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT);
  glDepthMask(GL_FALSE);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glBlendFunc(GL_SRC_ALPHA, system.BlendFactor());
  glEnable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, system.TextureName);
  glColor3ub(255, 255, 255);
  const Vec3& normal = system.BillboardNormal;
  glNormal3d(normal.x, normal.y, normal.z);

  std::vector<QuadVertex>& corners = CornerBuffer();
  const size_t quads = FillCorners(system, corners);
  if (quads > 0) {
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(QuadVertex), &corners[0].S);
    glVertexPointer(3, GL_FLOAT, sizeof(QuadVertex), &corners[0].X);
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads * 4));
    glPopClientAttrib();
  }
  glPopAttrib();
}
