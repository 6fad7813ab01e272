#include "render/ParticleRenderer.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "render/ClipRuns.h"
#include "render/GuardBand.h"
#include "render/LocalRights.h"
#include "render/ParticleLook.h"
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

void SetCorner(TintedParticleVertex& vertex, const Vec3& corner, float s, float t, const uint8_t* rgba) {
  vertex = {static_cast<float>(corner.x), static_cast<float>(corner.y), static_cast<float>(corner.z), s, t,
            rgba[0], rgba[1], rgba[2], rgba[3]};
}

// The same with a colour and a texture cell.
[[gnu::always_inline]] inline void WriteQuad(TintedParticleVertex* quad, const Vec3& c, const Vec3& r, const Vec3& u,
                                             const uint8_t* rgba, const FrameCell& cell) {
  SetCorner(quad[0], c - r - u, cell.S0, cell.T0, rgba);
  SetCorner(quad[1], c + r - u, cell.S1, cell.T0, rgba);
  SetCorner(quad[2], c + r + u, cell.S1, cell.T1, rgba);
  SetCorner(quad[3], c - r + u, cell.S0, cell.T1, rgba);
}

// The particles' squares, in one of two kinds: plain ones (`kLooks` false),
// exactly as the effect drew them before appearances existed, or ones with
// the look of their appearance (ParticleLook.h).
template <bool kLooks>
void DrawSquares(const ParticleSystem& system, ParticleVertexBuffer& vertices) {
  const Vec3& normal = system.BillboardNormal;
  using Vertex = std::conditional_t<kLooks, TintedParticleVertex, ParticleVertex>;
  std::optional<ParticleLooks> looks;
  if constexpr (kLooks) looks.emplace(system);

  const double startSize = system.ParticleStartSize;
  const double sizeChange = system.ParticleEndSize - startSize;
  const double maxAge = static_cast<double>(system.MaxAge);
  const bool sizeByAge = system.MaxAge != 0;
  const bool local = system.OrientationType == OrientationType::Local;
  const Vec3 fixedR = system.BillboardRight * startSize, fixedU = system.BillboardUp * startSize;
  // The half-edge vectors of a living particle's square; under Local
  // orientation `localRight` is its unit right vector (LocalRights.h).
  auto squareOf = [&](const Particle& p, const Vec3& localRight, Vec3& r, Vec3& u) __attribute__((always_inline)) {
    if (!local && !sizeByAge) {
      r = fixedR;
      u = fixedU;
      return;
    }
    Vec3 right = system.BillboardRight, up = system.BillboardUp;
    if (local) {
      right = localRight;
      up = p.Direction;
    }
    double size = startSize;
    if (sizeByAge) {
      const double fraction = static_cast<double>(p.Age) / maxAge;
      size = startSize + fraction * sizeChange;
    }
    r = right * size;
    u = up * size;
  };
  // Between a reset and the next Restart the pool can be shorter than
  // NumParticles: never read past its end.
  const size_t count = std::min<size_t>(system.NumParticles, system.PoolSize());
  // Calls square(particle, r, u) for every living particle in pool order,
  // with its half-edge vectors; under Local orientation, and with looks, a
  // batch at a time, for LocalRights and ParticleLooks. With looks, `look`
  // is the batch's and `inBatch` the particle's index in it, and the
  // vectors are turned and sized by its look.
  static_assert(kLocalRightsBatch == kLookBatch);
  std::unique_ptr<SquareLooks> look;
  if constexpr (kLooks) look = std::make_unique<SquareLooks>();
  size_t inBatch = 0;
  auto forEachSquare = [&](auto&& square) {
    Vec3 r, u;
    if (!local && !kLooks) {
      for (size_t slot = 0; slot < count; ++slot) {
        const Particle& p = system.ParticleAt(slot);
        if (p.Age == 0) continue;
        squareOf(p, Vec3(), r, u);
        square(p, r, u);
      }
      return;
    }
    const Particle* batch[kLocalRightsBatch];
    LocalRights rights;
    for (size_t slot = 0; slot < count;) {
      size_t n = 0;
      for (; slot < count && n < kLocalRightsBatch; ++slot) {
        const Particle& p = system.ParticleAt(slot);
        if (p.Age != 0) batch[n++] = &p;
      }
      if (local) ComputeLocalRights(batch, n, normal, rights);
      if constexpr (kLooks) looks->Of(batch, n, *look);
      for (size_t k = 0; k < n; ++k) {
        squareOf(*batch[k], local ? rights.At(k) : Vec3(), r, u);
        if constexpr (kLooks) {
          look->Apply(k, r, u);
          inBatch = k;
        }
        square(*batch[k], r, u);
      }
    }
  };
  // Only for squares drawn in several calls: those drawn in one keep Mesa's
  // choice of clipping as it was, and with it their pictures bit for bit
  // (see ClipRuns.h). Their count is known after the loop.
  std::optional<GuardBand> guardBand;
  if (count > ClipRuns::kOneDrawSquares) guardBand.emplace();

  // The squares, and a box around all their corners: where the view holds
  // the box, it holds every square, and they are one draw.
  Vec3 low(HUGE_VAL, HUGE_VAL, HUGE_VAL), high(-HUGE_VAL, -HUGE_VAL, -HUGE_VAL);
  bool finite = true;  // every centre and reach, so that the box means something
  Vertex* first = nullptr;
  if constexpr (kLooks) first = vertices.BeginTinted(count * 4);
  else first = vertices.Begin(count * 4);
  Vertex* next = first;
  if (first) {
    // Inlined by force: GCC otherwise calls this for every square, which
    // measurably slows the loop.
    forEachSquare([&](const Particle& p, const Vec3& r, const Vec3& u) __attribute__((always_inline)) {
      const Vec3 reach(std::fabs(r.x) + std::fabs(u.x), std::fabs(r.y) + std::fabs(u.y),
                       std::fabs(r.z) + std::fabs(u.z));
      const Vec3& c = p.Position;
      low = Vec3(std::min(low.x, c.x - reach.x), std::min(low.y, c.y - reach.y), std::min(low.z, c.z - reach.z));
      high = Vec3(std::max(high.x, c.x + reach.x), std::max(high.y, c.y + reach.y), std::max(high.z, c.z + reach.z));
      const double sum = (c.x + c.y) + (c.z + reach.x) + (reach.y + reach.z);
      finite &= sum - sum == 0;
      if constexpr (kLooks) WriteQuad(next, p.Position, r, u, look->Rgba[inBatch], look->Cells[inBatch]);
      else WriteQuad(next, p.Position, r, u);
      next += 4;
    });
  }
  const size_t squares = static_cast<size_t>(next - first) / 4;
  std::vector<size_t> drawStarts{0};
  if (squares <= ClipRuns::kOneDrawSquares) {
    guardBand.reset();
  } else if (const ViewVolume volume = ViewVolume::OfCurrentMatrices(); !finite || !volume.HoldsBox(low, high)) {
    // Square by square, in the order drawn.
    ClipRuns runs;
    forEachSquare([&](const Particle& p, const Vec3& r, const Vec3& u) {
      runs.Add(volume.Holds(p.Position, volume.ReachOf(r, u)));
    });
    drawStarts = runs.TakeDrawStarts();
  }
  if (first) vertices.DrawQuads(squares * 4, drawStarts);
  guardBand.reset();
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
  if (system.Appearance.InUse()) {
    DrawSquares<true>(system, vertices);
    // The colour array left the current colour undefined.
    glColor3ub(255, 255, 255);
  } else {
    DrawSquares<false>(system, vertices);
  }
  glPopAttrib();
}
