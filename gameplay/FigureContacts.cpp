#include "gameplay/FigureContacts.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "gameplay/HitFeel.h"

namespace {

using gameplay::FigureKind;
using gameplay::Footprint;

// A shortfall this small is left: the mesh query's own rounding.
constexpr float kShort = 1e-4f;

// How much of a push each side takes: obstacles never move, a bull gives way only to an obstacle
// or another bull, a standing person steps round the fallen, and a thrown body takes it all.
float ShareOf(const Footprint& self, const Footprint& other) {
  using K = FigureKind;
  if (self.kind == K::obstacle) return 0.0f;
  if (other.kind == K::obstacle) return 1.0f;
  if (self.kind == K::bull) return other.kind == K::bull ? 0.5f : 0.0f;
  if (other.kind == K::bull) return 1.0f;
  if (self.flying != other.flying) return self.flying ? 1.0f : 0.0f;
  if (self.kind == K::fallen) return 0.0f;
  if (other.kind == K::fallen) return 1.0f;
  return 0.5f;
}

// Moves the figure's object and its footprint by the part of the push it can take: an agent
// along the mesh, anything else by its transform. How far it went.
glm::vec2 Shove(Footprint& f, glm::vec2 by) {
  if (f.owner == nullptr || by == glm::vec2(0.0f)) return glm::vec2(0.0f);
  hr::Transform& t = f.owner->transform();
  const glm::vec3 before = t.position();
  hr::NavAgent* agent = f.owner->GetComponent<hr::NavAgent>();
  if (agent != nullptr && agent->isActiveAndEnabled() && agent->isOnNavMesh()) agent->Move({by.x, 0.0f, by.y});
  else t.SetPosition(before + glm::vec3(by.x, 0.0f, by.y));
  const glm::vec3 moved = t.position() - before;
  f.Shift({moved.x, moved.z});
  if (f.flying)
    if (auto* knock = f.owner->GetComponent<Knockback>()) knock->Stop();
  return {moved.x, moved.z};
}

// A shove, and then out of any obstacle it took the figure into: pressed on an obstacle, a body
// slides along its face and goes no further, where it would otherwise be pushed in and out again.
glm::vec2 Push(const std::vector<Footprint>& figures, const std::vector<glm::vec3>& bounds, Footprint& f,
               glm::vec2 by) {
  glm::vec2 moved = Shove(f, by);
  if (moved == glm::vec2(0.0f)) return moved;
  const glm::vec3 bf = f.Bounds();
  for (std::size_t k = 0; k < figures.size(); ++k) {
    const Footprint& o = figures[k];
    if (o.kind != FigureKind::obstacle) continue;
    const glm::vec3 bo = bounds[k];
    const glm::vec2 gap{bo.x - bf.x, bo.y - bf.y};
    if (glm::dot(gap, gap) >= (bo.z + bf.z) * (bo.z + bf.z)) continue;
    if (gameplay::OverlapDepth(o, f) <= FigureContacts::kSlack) continue;
    const glm::vec2 out = gameplay::Separation(o, f);
    const float length = glm::length(out);
    if (length > FigureContacts::kSkin) moved += Shove(f, out * ((length - FigureContacts::kSkin) / length));
  }
  return moved;
}

}  // namespace

std::uint64_t FigureContacts::Resolve(std::vector<Footprint>& figures) {
  const std::size_t count = figures.size();
  // Bounding circles, refreshed only for the figures a push moved, and the same side by side, so
  // that the test of one figure against all after it is one tight loop.
  std::vector<glm::vec3> bounds(count);
  std::vector<float> x(count), z(count), r(count);
  std::vector<std::int32_t> meets(count);  // not chars: a char store could alias the floats
  // Two obstacles are never pushed apart, so their pairs are not even looked at.
  std::vector<std::int32_t> fixed(count);
  for (std::size_t k = 0; k < count; ++k) fixed[k] = figures[k].kind == FigureKind::obstacle ? 1 : 0;
  auto refresh = [&](std::size_t k) {
    bounds[k] = figures[k].Bounds();
    x[k] = bounds[k].x;
    z[k] = bounds[k].y;
    r[k] = bounds[k].z;
  };
  // Whether figure i's circle meets each one's from `from` on.
  auto row = [&](std::size_t i, std::size_t from) {
    const float xi = x[i], zi = z[i], ri = r[i];
    const std::int32_t fi = fixed[i];
    for (std::size_t j = from; j < count; ++j) {
      const float gx = xi - x[j], gz = zi - z[j], reach = ri + r[j];
      meets[j] = static_cast<std::int32_t>(!(gx * gx + gz * gz >= reach * reach)) & ~(fi & fixed[j]);
    }
  };
  for (std::size_t k = 0; k < count; ++k) refresh(k);
  std::uint64_t pushes = 0;
  // A figure pushed back the way it came this frame is caught between two others (a thrown body
  // between the bull and a person): it holds where it is for the rest of the frame, and those
  // pressing on it give way instead, rather than it being pushed to and fro.
  std::vector<glm::vec2> pushed(figures.size(), glm::vec2(0.0f));
  std::vector<char> caught(figures.size(), 0);
  auto move = [&](std::size_t k, glm::vec2 by) {
    if (caught[k] != 0) return glm::vec2(0.0f);
    const glm::vec2 moved = Push(figures, bounds, figures[k], by);
    if (moved == glm::vec2(0.0f)) return moved;
    refresh(k);
    if (glm::dot(moved, pushed[k]) < 0.0f) caught[k] = 1;
    pushed[k] += moved;
    return moved;
  };
  for (int round = 0; round < kRounds; ++round) {
    bool any = false;
    for (std::size_t i = 0; i < count; ++i) {
      row(i, i + 1);
      for (std::size_t j = i + 1; j < count; ++j) {
        // Most pairs are apart: four at a time are stepped over.
        while (j + 4 <= count && (meets[j] | meets[j + 1] | meets[j + 2] | meets[j + 3]) == 0) j += 4;
        if (j >= count) break;
        if (!meets[j]) continue;
        Footprint& a = figures[i];
        Footprint& b = figures[j];
        gameplay::OverlapPair pair{};
        if (!gameplay::PairOf(a.kind, b.kind, pair)) continue;
        if (gameplay::OverlapDepth(a, b) <= kSlack) continue;
        const glm::vec2 out = gameplay::Separation(a, b);
        const float length = glm::length(out);
        if (!(length > kSkin)) continue;
        const float shareA = ShareOf(a, b), shareB = ShareOf(b, a);
        const float total = shareA + shareB;
        if (!(total > 0.0f)) continue;
        const glm::vec2 n = out / length;
        const float wantB = (length - kSkin) * (shareB / total), wantA = (length - kSkin) * (shareA / total);
        const float shortB = wantB - glm::dot(move(j, n * wantB), n);
        const float shortA = wantA + glm::dot(move(i, -n * wantA), n);
        // What one side could not take (a body pinned on an obstacle or at the mesh's edge, or
        // caught), the other does, so a bull driving on is held by the body as by an obstacle.
        if (shortB > kShort && a.kind != FigureKind::obstacle) move(i, -n * shortB);
        if (shortA > kShort && b.kind != FigureKind::obstacle) move(j, n * shortA);
        // Figure i may have moved: the rest of its pairs are looked at where it now stands.
        row(i, j + 1);
        any = true;
        ++pushes;
      }
    }
    if (!any) break;
  }
  return pushes;
}

void FigureContacts::LateUpdate() {
  // The course's objects all exist once the scene is built, most of them hidden until the start.
  if (!found_) {
    set_.Find();
    found_ = true;
  }
  set_.Footprints(figures_);
  pushes_ += Resolve(figures_);
}

void FigureContacts::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.AddReadOnly("pushes", pushes_);
}
