#include "gameplay/FigureContacts.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "gameplay/HitFeel.h"

namespace {

using gameplay::FigureKind;
using gameplay::Footprint;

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
// along the mesh, anything else by its transform.
void Push(Footprint& f, glm::vec2 by) {
  if (f.owner == nullptr || by == glm::vec2(0.0f)) return;
  hr::Transform& t = f.owner->transform();
  const glm::vec3 before = t.position();
  hr::NavAgent* agent = f.owner->GetComponent<hr::NavAgent>();
  if (agent != nullptr && agent->isActiveAndEnabled() && agent->isOnNavMesh()) agent->Move({by.x, 0.0f, by.y});
  else t.SetPosition(before + glm::vec3(by.x, 0.0f, by.y));
  const glm::vec3 moved = t.position() - before;
  f.Shift({moved.x, moved.z});
  if (f.flying)
    if (auto* knock = f.owner->GetComponent<Knockback>()) knock->Stop();
}

}  // namespace

std::uint64_t FigureContacts::Resolve(std::vector<Footprint>& figures) {
  // Every pair is looked at each round, but few ever touch: their bounding circles are kept
  // here and refreshed only for the figures a push moved.
  std::vector<glm::vec3> bounds(figures.size());
  for (std::size_t i = 0; i < figures.size(); ++i) bounds[i] = figures[i].Bounds();
  std::uint64_t pushes = 0;
  for (int round = 0; round < kRounds; ++round) {
    bool any = false;
    for (std::size_t i = 0; i < figures.size(); ++i) {
      for (std::size_t j = i + 1; j < figures.size(); ++j) {
        const glm::vec3 ba = bounds[i], bb = bounds[j];
        const float reach = ba.z + bb.z;
        const glm::vec2 gap{ba.x - bb.x, ba.y - bb.y};
        if (glm::dot(gap, gap) >= reach * reach) continue;
        Footprint& a = figures[i];
        Footprint& b = figures[j];
        gameplay::OverlapPair pair{};
        if (!gameplay::PairOf(a.kind, b.kind, pair)) continue;
        if (gameplay::OverlapDepth(a, b) <= kSlack) continue;
        glm::vec2 out = gameplay::Separation(a, b);
        const float length = glm::length(out);
        if (!(length > kSkin)) continue;
        out *= (length - kSkin) / length;
        const float shareA = ShareOf(a, b), shareB = ShareOf(b, a);
        const float total = shareA + shareB;
        if (!(total > 0.0f)) continue;
        Push(b, out * (shareB / total));
        Push(a, -out * (shareA / total));
        bounds[j] = b.Bounds();
        bounds[i] = a.Bounds();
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
