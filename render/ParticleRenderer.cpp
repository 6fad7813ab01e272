#include "render/ParticleRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <optional>

#include "render/ClipRuns.h"
#include "render/GuardBand.h"
#include "render/ParticleVertexBuffer.h"
#include "sim/ParticleSystem.h"

namespace {

void SetCorner(ParticleVertex& vertex, const Vec3& corner, float s, float t) {
  vertex = {static_cast<float>(corner.x), static_cast<float>(corner.y), static_cast<float>(corner.z), s, t};
}

// The corners counter-clockwise from the bottom left, seen from the normal's side.
void WriteQuad(ParticleVertex* quad, const Vec3& c, const Vec3& r, const Vec3& u) {
  SetCorner(quad[0], c - r - u, 0, 0);
  SetCorner(quad[1], c + r - u, 1, 0);
  SetCorner(quad[2], c + r + u, 1, 1);
  SetCorner(quad[3], c - r + u, 0, 1);
}

}  // namespace

void Render(const ParticleSystem& system, ParticleVertexBuffer& vertices) {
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

  const double startSize = system.ParticleStartSize;
  const double sizeChange = system.ParticleEndSize - startSize;
  const double maxAge = static_cast<double>(system.MaxAge);
  const bool sizeByAge = system.MaxAge != 0;
  const bool local = system.OrientationType == OrientationType::Local;
  Vec3 right = system.BillboardRight;
  Vec3 up = system.BillboardUp;
  Vec3 r, u;
  // Between a reset and the next Restart the pool can be shorter than
  // NumParticles: never read past its end.
  const size_t count = std::min<size_t>(system.NumParticles, system.PoolSize());
  // Only for squares drawn in several calls: those drawn in one keep Mesa's
  // choice of clipping as it was, and with it their pictures bit for bit
  // (see ClipRuns.h). Their count is known after the loop.
  std::optional<GuardBand> guardBand;
  if (count > ClipRuns::kOneDrawSquares) guardBand.emplace();
  const ViewVolume volume = ViewVolume::OfCurrentMatrices();
  ViewVolume::Reach reach;
  if (!sizeByAge) {
    r = right * startSize;
    u = up * startSize;
    reach = volume.ReachOf(r, u);
  }
  ClipRuns runs;

  ParticleVertex* const first = vertices.Begin(count * 4);
  ParticleVertex* next = first;
  for (size_t slot = 0; first && slot < count; ++slot) {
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
    if (local || sizeByAge) reach = volume.ReachOf(r, u);
    runs.Add(volume.Holds(p.Position, reach));
    WriteQuad(next, p.Position, r, u);
    next += 4;
  }
  const size_t squares = static_cast<size_t>(next - first) / 4;
  if (squares <= ClipRuns::kOneDrawSquares) guardBand.reset();
  if (first) vertices.DrawQuads(squares * 4, runs.TakeDrawStarts());
  guardBand.reset();
  glPopAttrib();
}
