#include "gameplay/FigureOverlaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "gameplay/HitFeel.h"

namespace gameplay {

namespace {

float DiscInBox(glm::vec2 c, float r, const Footprint& b) {
  const glm::vec2 d = c - b.centre;
  const glm::vec2 p{glm::dot(d, b.axisX), glm::dot(d, b.axisZ)};
  const glm::vec2 q = glm::clamp(p, -b.half, b.half);
  if (q == p) return r + std::min(b.half.x - std::abs(p.x), b.half.y - std::abs(p.y));
  return r - glm::length(p - q);
}

float BoxInBox(const Footprint& a, const Footprint& b) {
  const glm::vec2 d = b.centre - a.centre;
  float depth = 1e30f;
  for (glm::vec2 n : {a.axisX, a.axisZ, b.axisX, b.axisZ}) {
    const float ra = a.half.x * std::abs(glm::dot(a.axisX, n)) + a.half.y * std::abs(glm::dot(a.axisZ, n));
    const float rb = b.half.x * std::abs(glm::dot(b.axisX, n)) + b.half.y * std::abs(glm::dot(b.axisZ, n));
    depth = std::min(depth, ra + rb - std::abs(glm::dot(d, n)));
  }
  return depth;
}

float Sideways(const Footprint& a, const Footprint& b) {
  if (a.box && b.box) return BoxInBox(a, b);
  if (a.box) return Sideways(b, a);
  float depth = -1e30f;
  for (glm::vec2 c : a.discs) {
    if (b.box) {
      depth = std::max(depth, DiscInBox(c, a.radius, b));
      continue;
    }
    for (glm::vec2 e : b.discs) depth = std::max(depth, a.radius + b.radius - glm::length(c - e));
  }
  return depth;
}

glm::vec2 Flat(glm::vec3 v) { return {v.x, v.z}; }

glm::vec2 FlatAxis(glm::vec3 v) {
  const glm::vec2 f = Flat(v);
  const float n = glm::length(f);
  return n > 1e-6f ? f / n : glm::vec2(1.0f, 0.0f);
}

Footprint BoxPrint(const hr::BoxCollider& c, FigureKind kind) {
  const hr::WorldShape w = c.ComputeWorldShape();
  Footprint f;
  f.kind = kind;
  f.box = true;
  f.centre = Flat(w.position);
  f.axisX = FlatAxis(w.rotation * glm::vec3(1.0f, 0.0f, 0.0f));
  f.axisZ = FlatAxis(w.rotation * glm::vec3(0.0f, 0.0f, 1.0f));
  f.half = {w.shape.halfExtents.x, w.shape.halfExtents.z};
  f.low = w.position.y - w.shape.halfExtents.y;
  f.high = w.position.y + w.shape.halfExtents.y;
  f.owner = &c.gameObject();
  return f;
}

Footprint Upright(const hr::CapsuleCollider& c, FigureKind kind) {
  const hr::WorldShape w = c.ComputeWorldShape();
  Footprint f;
  f.kind = kind;
  f.discs = {Flat(w.position)};
  f.radius = w.shape.radius;
  const float half = std::max(w.shape.height, 2.0f * w.shape.radius) * 0.5f;
  f.low = w.position.y - half;
  f.high = w.position.y + half;
  f.owner = &c.gameObject();
  return f;
}

// Flat on the back: the legs ahead of where the person stood, the head well behind it.
Footprint Lying(const hr::GameObject& person) {
  constexpr float kAlong[] = {0.5f, 0.0f, -0.5f, -0.95f};
  constexpr float kRadius = 0.22f;
  constexpr float kThickness = 0.4f;
  const hr::Transform& t = person.transform();
  const glm::vec2 at = Flat(t.position());
  const glm::vec2 ahead = FlatAxis(t.forward());
  Footprint f;
  f.kind = FigureKind::fallen;
  for (float s : kAlong) f.discs.push_back(at + ahead * s);
  f.radius = kRadius;
  f.low = t.position().y;
  f.high = t.position().y + kThickness;
  f.owner = &person;
  return f;
}

std::string Name(const Footprint& f) { return f.owner != nullptr ? f.owner->name : "?"; }

}  // namespace

float OverlapDepth(const Footprint& a, const Footprint& b) {
  const float up = std::min(a.high, b.high) - std::max(a.low, b.low);
  if (!(up > 0.0f)) return 0.0f;
  const float side = Sideways(a, b);
  if (!(side > 0.0f)) return 0.0f;
  return std::min(side, up);
}

const char* OverlapPairName(OverlapPair pair) {
  switch (pair) {
    case OverlapPair::people: return "people";
    case OverlapPair::bullAndPeople: return "bull_people";
    case OverlapPair::bulls: return "bulls";
    case OverlapPair::runner: return "runner";
    case OverlapPair::fallen: return "fallen";
    case OverlapPair::obstacles: return "obstacles";
  }
  return "?";
}

bool PairOf(FigureKind a, FigureKind b, OverlapPair& pair) {
  using K = FigureKind;
  auto either = [&](K k) { return a == k || b == k; };
  if (a == K::obstacle && b == K::obstacle) return false;
  if (a == K::fallen && b == K::fallen) return false;
  if (either(K::obstacle)) pair = OverlapPair::obstacles;
  else if (either(K::fallen)) pair = OverlapPair::fallen;
  else if (either(K::runner)) pair = OverlapPair::runner;
  else if (a == K::bull && b == K::bull) pair = OverlapPair::bulls;
  else if (either(K::bull)) pair = OverlapPair::bullAndPeople;
  else pair = OverlapPair::people;
  return true;
}

std::vector<Footprint> SceneFootprints() {
  std::vector<Footprint> out;
  if (!hr::World::HasCurrent()) return out;
  for (CrowdController* person : hr::FindObjectsOfType<CrowdController>()) {
    const hr::GameObject& g = person->gameObject();
    const Knockback* knock = g.GetComponent<Knockback>();
    const bool flying = knock != nullptr && knock->flying();
    if (person->isdead && !flying) {
      out.push_back(Lying(g));
    } else if (const auto* body = g.GetComponent<hr::CapsuleCollider>()) {
      out.push_back(Upright(*body, FigureKind::person));
    }
  }
  for (BullMovement* bull : hr::FindObjectsOfType<BullMovement>())
    if (const auto* body = bull->gameObject().GetComponent<hr::BoxCollider>())
      out.push_back(BoxPrint(*body, FigureKind::bull));
  for (hr::CapsuleCollider* body : hr::FindObjectsOfType<hr::CapsuleCollider>())
    if (body->gameObject().CompareTag("Player")) out.push_back(Upright(*body, FigureKind::runner));
  for (hr::BoxCollider* box : hr::FindObjectsOfType<hr::BoxCollider>()) {
    if (box->isTrigger || !box->isActiveAndEnabled() || box->attachedRigidbody() != nullptr) continue;
    if (box->navRole == hr::NavRole::Walkable) continue;
    out.push_back(BoxPrint(*box, FigureKind::obstacle));
  }
  return out;
}

void OverlapTally::Add(const std::vector<Footprint>& figures, float dt, double time) {
  std::array<bool, kOverlapPairs> over{};
  for (std::size_t i = 0; i < figures.size(); ++i)
    for (std::size_t j = i + 1; j < figures.size(); ++j) {
      OverlapPair pair{};
      if (!PairOf(figures[i].kind, figures[j].kind, pair)) continue;
      const float depth = OverlapDepth(figures[i], figures[j]);
      if (depth <= 0.0f) continue;
      OverlapStat& s = stats_[static_cast<std::size_t>(pair)];
      s.total += static_cast<double>(depth) * static_cast<double>(dt);
      if (depth > tolerance_) over[static_cast<std::size_t>(pair)] = true;
      if (depth > s.worst) {
        s.worst = depth;
        s.worstPair = Name(figures[i]) + "/" + Name(figures[j]);
        s.worstTime = time;
      }
    }
  for (std::size_t k = 0; k < kOverlapPairs; ++k)
    if (over[k]) ++stats_[k].framesOver;
}

void OverlapTally::Merge(const OverlapTally& other) {
  for (std::size_t k = 0; k < kOverlapPairs; ++k) {
    OverlapStat& s = stats_[k];
    const OverlapStat& o = other.stats_[k];
    s.total += o.total;
    s.framesOver += o.framesOver;
    if (o.worst > s.worst) {
      s.worst = o.worst;
      s.worstPair = o.worstPair;
      s.worstTime = o.worstTime;
    }
  }
}

std::string OverlapTally::Line() const {
  std::string line;
  for (std::size_t k = 0; k < kOverlapPairs; ++k) {
    const OverlapStat& s = stats_[k];
    char buf[160];
    std::snprintf(buf, sizeof buf, "%s%s %.3f m %.3f m*s %llu frames", k == 0 ? "" : "  ",
                  OverlapPairName(static_cast<OverlapPair>(k)), static_cast<double>(s.worst), s.total,
                  static_cast<unsigned long long>(s.framesOver));
    line += buf;
    if (s.worst > 0.0f) line += " (" + s.worstPair + " at " + std::to_string(static_cast<int>(s.worstTime)) + " s)";
  }
  return line;
}

}  // namespace gameplay
