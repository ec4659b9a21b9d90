/*
 * Turns the scene's people, bulls, runner and obstacles into flat footprints, measures how deep
 * two of them sink into each other, and works out the move that parts them. A FigureSet needs Find
 * first; after that each Footprints call reads the objects' present poses, reusing remembered
 * prints for obstacles that have not moved. OverlapDepth and Separation work on footprints alone,
 * with one route for two boxes and another where discs take part. An OverlapTally measures the
 * pairs that PairOf accepts and keeps sums per kind, which Line prints.
 */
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

// Works in the box's own frame, so the axes must be unit length. With half sizes (2, 1) and r 0.5,
// a centre at (1.5, 0) is inside and gives 0.5 + 0.5 = 1; one at (2.3, 0) gives 0.5 - 0.3 = 0.2.
// Negative means a gap.
float DiscInBox(glm::vec2 c, float r, const Footprint& b) {
  const glm::vec2 d = c - b.centre;
  const glm::vec2 p{glm::dot(d, b.axisX), glm::dot(d, b.axisZ)};
  const glm::vec2 q = glm::clamp(p, -b.half, b.half);
  if (q == p) return r + std::min(b.half.x - std::abs(p.x), b.half.y - std::abs(p.y));
  return r - glm::length(p - q);
}

// Separating axis test: two boxes are apart if their shadows on some side's normal are apart, so
// the smallest overlap of the four decides. Squares of half size 1 with centres 1.5 apart along x
// overlap 0.5 on x and 2 on z, giving 0.5.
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

// Signed depth on the ground, negative when apart. For discs the deepest one counts, and a
// footprint with no discs keeps the huge negative start value, so it overlaps nothing.
float Sideways(const Footprint& a, const Footprint& b) {
  if (a.box && b.box) return BoxInBox(a, b);
  // Swapped so that the code below meets a box only as b; depth is the same both ways.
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

// The shortest move that takes the disc (c, r) out of a; zero when it is clear.
glm::vec2 DiscOut(glm::vec2 c, float r, const Footprint& a) {
  glm::vec2 best{0.0f};
  float most = 0.0f;
  if (a.box) {
    const glm::vec2 d = c - a.centre;
    const glm::vec2 p{glm::dot(d, a.axisX), glm::dot(d, a.axisZ)};
    const glm::vec2 q = glm::clamp(p, -a.half, a.half);
    if (q == p) {
      // Inside: out through the nearest side.
      const float toX = a.half.x - std::abs(p.x), toZ = a.half.y - std::abs(p.y);
      // The full way out is the distance to the side plus the radius, which leaves the disc just
      // touching. Ties go to the x side, and a centre exactly in the middle goes the positive way.
      if (toX <= toZ) return a.axisX * (p.x < 0.0f ? -1.0f : 1.0f) * (r + toX);
      return a.axisZ * (p.y < 0.0f ? -1.0f : 1.0f) * (r + toZ);
    }
    const glm::vec2 n = p - q;
    const float dist = glm::length(n);
    if (dist >= r) return best;
    // The push is found in the box's frame and has to be turned back through its axes.
    const glm::vec2 local = n / dist * (r - dist);
    return a.axisX * local.x + a.axisZ * local.y;
  }
  for (glm::vec2 e : a.discs) {
    const glm::vec2 d = c - e;
    const float dist = glm::length(d);
    const float depth = a.radius + r - dist;
    // Only the deepest disc sets the move, so the result may still touch another disc of the row;
    // Separation has Clearance check for that.
    if (!(depth > most)) continue;
    most = depth;
    // Right on top of each other: out along x, the same way every run.
    best = dist > 1e-6f ? d / dist * depth : glm::vec2(depth, 0.0f);
  }
  return best;
}

// Where, moving along the unit direction n, the disc (c, r) is inside the box b: from t.x to t.y;
// false when that line never meets it.
bool SpanInBox(glm::vec2 c, float r, const Footprint& b, glm::vec2 n, glm::vec2& t) {
  const glm::vec2 d = c - b.centre;
  const glm::vec2 p{glm::dot(d, b.axisX), glm::dot(d, b.axisZ)};
  const glm::vec2 v{glm::dot(n, b.axisX), glm::dot(n, b.axisZ)};
  // Growing the box by r lets the disc be treated as a point. Half size 1 and r 0.5, starting at
  // the centre and moving along x, gives a span from -1.5 to 1.5.
  const glm::vec2 wide = b.half + r;
  float enter = -1e30f, exit = 1e30f;
  for (int k = 0; k < 2; ++k) {
    // Moving parallel to these two sides, the point never crosses them, and dividing by v would
    // blow up. It is either between them all along or never.
    if (std::abs(v[k]) < 1e-9f) {
      if (std::abs(p[k]) >= wide[k]) return false;
      continue;
    }
    const float t1 = (-wide[k] - p[k]) / v[k], t2 = (wide[k] - p[k]) / v[k];
    enter = std::max(enter, std::min(t1, t2));
    exit = std::min(exit, std::max(t1, t2));
  }
  if (!(exit > enter)) return false;
  // Crossing a corner's square, the line meets the rounded corner or misses the box.
  auto corner = [&](float at, bool in, float& out) {
    const glm::vec2 q = p + v * at;
    // The grown box has square corners where the true outline is round, so a crossing there is
    // worked out again against a circle of radius r about the box's corner; a crossing on a flat
    // side stands.
    if (!(std::abs(q.x) > b.half.x && std::abs(q.y) > b.half.y)) return true;
    const glm::vec2 w = p - glm::vec2(q.x < 0.0f ? -b.half.x : b.half.x, q.y < 0.0f ? -b.half.y : b.half.y);
    // Solves for the distance at which the point is r away from the corner; this form of the
    // equation needs v to be of unit length.
    const float along = glm::dot(w, v), disc = along * along - (glm::dot(w, w) - r * r);
    if (!(disc > 0.0f)) return false;
    out = -along + (in ? -1.0f : 1.0f) * std::sqrt(disc);
    return true;
  };
  if (!corner(enter, true, enter) || !corner(exit, false, exit)) return false;
  t = {enter, exit};
  return exit > enter;
}

// The same for the disc (c, r) and the disc (e, s).
bool SpanInDisc(glm::vec2 c, float r, glm::vec2 e, float s, glm::vec2 n, glm::vec2& t) {
  // Shrinks one disc to a point and grows the other to the summed radii. With reach 1.2 and e one
  // unit ahead of c, the span runs from -0.2 to 2.2.
  const glm::vec2 w = c - e;
  const float reach = r + s;
  const float along = glm::dot(w, n), disc = along * along - (glm::dot(w, w) - reach * reach);
  if (!(disc > 0.0f)) return false;
  t = {-along - std::sqrt(disc), -along + std::sqrt(disc)};
  return true;
}

// How far b must go along the unit direction n to be clear of a, where one of them is discs: the
// least move that leaves no disc inside, including discs that this way would run into.
float Clearance(const Footprint& a, const Footprint& b, glm::vec2 n) {
  std::vector<glm::vec2> spans;
  glm::vec2 t;
  if (a.box) {
    for (glm::vec2 c : b.discs)
      if (SpanInBox(c, b.radius, a, n, t)) spans.push_back(t);
  } else if (b.box) {
    // Moving b along n looks, from b, like a's discs moving along -n, so the spans still measure
    // b's travel.
    for (glm::vec2 c : a.discs)
      if (SpanInBox(c, a.radius, b, -n, t)) spans.push_back(t);
  } else {
    for (glm::vec2 c : b.discs)
      for (glm::vec2 e : a.discs)
        if (SpanInDisc(c, b.radius, e, a.radius, n, t)) spans.push_back(t);
  }
  float at = 0.0f;
  // Leaving one span can land in another already looked at, so the pass repeats until nothing
  // moves. Spans (0.3, 0.9) and (-1, 0.4) take at from 0 to 0.4, then to 0.9. The strict
  // comparisons count touching as clear and let the loop end.
  for (bool moved = true; moved;) {
    moved = false;
    for (glm::vec2 span : spans)
      if (span.x < at && at < span.y) {
        at = span.y;
        moved = true;
      }
  }
  return at;
}

// From here on the y of a ground vector holds the world's z.
glm::vec2 Flat(glm::vec3 v) { return {v.x, v.z}; }

// An axis pointing straight up has no direction on the ground; it becomes x rather than a division
// by zero.
glm::vec2 FlatAxis(glm::vec3 v) {
  const glm::vec2 f = Flat(v);
  const float n = glm::length(f);
  return n > 1e-6f ? f / n : glm::vec2(1.0f, 0.0f);
}

// The next footprint to fill, cleared, its disc list's memory kept: a frame's footprints are
// built again every frame.
Footprint& Next(std::vector<Footprint>& out, std::size_t& used) {
  // Growing the vector can move its elements, so a reference from an earlier call must not be used
  // after this.
  if (used == out.size()) out.emplace_back();
  Footprint& f = out[used++];
  // Taken out before the reset, which would otherwise throw the list's memory away.
  std::vector<glm::vec2> discs = std::move(f.discs);
  discs.clear();
  f = Footprint{};
  f.discs = std::move(discs);
  return f;
}

// The height range uses the plain half height, which fits a box turned about the vertical only.
void BoxPrint(hr::BoxCollider& c, FigureKind kind, Footprint& f) {
  const hr::WorldShape w = c.ComputeWorldShape();
  f.kind = kind;
  f.box = true;
  f.centre = Flat(w.position);
  f.axisX = FlatAxis(w.rotation * glm::vec3(1.0f, 0.0f, 0.0f));
  f.axisZ = FlatAxis(w.rotation * glm::vec3(0.0f, 0.0f, 1.0f));
  f.half = {w.shape.halfExtents.x, w.shape.halfExtents.z};
  f.low = w.position.y - w.shape.halfExtents.y;
  f.high = w.position.y + w.shape.halfExtents.y;
  f.owner = &c.gameObject();
}

// Appends its disc, so f must arrive cleared, as Next leaves it.
void Upright(hr::CapsuleCollider& c, FigureKind kind, Footprint& f) {
  const hr::WorldShape w = c.ComputeWorldShape();
  f.kind = kind;
  f.discs.push_back(Flat(w.position));
  f.radius = w.shape.radius;
  // A capsule is at least as tall as its two round ends: radius 0.3 with height 0.5 counts as 0.6
  // tall.
  const float half = std::max(w.shape.height, 2.0f * w.shape.radius) * 0.5f;
  f.low = w.position.y - half;
  f.high = w.position.y + half;
  f.owner = &c.gameObject();
}

// Flat on the back: the legs ahead of where the person stood, the head well behind it.
void Lying(hr::GameObject& person, Footprint& f) {
  // Distances along the facing direction, measured from the transform's position; the collider is
  // not read here.
  constexpr float kAlong[] = {gameplay::kLyingAhead, 0.0f, -0.5f, -gameplay::kLyingBehind};
  constexpr float kRadius = gameplay::kLyingRadius;
  constexpr float kThickness = 0.4f;
  const hr::Transform& t = person.transform();
  const glm::vec2 at = Flat(t.position());
  const glm::vec2 ahead = FlatAxis(t.forward());
  f.kind = FigureKind::fallen;
  for (float s : kAlong) f.discs.push_back(at + ahead * s);
  f.radius = kRadius;
  f.low = t.position().y;
  f.high = t.position().y + kThickness;
  f.owner = &person;
}

std::string Name(const Footprint& f) { return f.owner != nullptr ? f.owner->name : "?"; }

}  // namespace

// Heights are compared first, as that is cheap and rules out figures passing above each other. A
// sideways depth of 0.5 with 0.1 of shared height gives 0.1.
float OverlapDepth(const Footprint& a, const Footprint& b) {
  const float up = std::min(a.high, b.high) - std::max(a.low, b.low);
  if (!(up > 0.0f)) return 0.0f;
  const float side = Sideways(a, b);
  if (!(side > 0.0f)) return 0.0f;
  return std::min(side, up);
}

// The move is for b; moving a instead needs the opposite sign. It goes the whole sideways way even
// where the shared height is smaller.
glm::vec2 Separation(const Footprint& a, const Footprint& b) {
  if (OverlapDepth(a, b) <= 0.0f) return glm::vec2(0.0f);
  if (a.box && b.box) {
    const glm::vec2 d = b.centre - a.centre;
    float least = 1e30f;
    glm::vec2 out{0.0f};
    for (glm::vec2 n : {a.axisX, a.axisZ, b.axisX, b.axisZ}) {
      const float ra = a.half.x * std::abs(glm::dot(a.axisX, n)) + a.half.y * std::abs(glm::dot(a.axisZ, n));
      const float rb = b.half.x * std::abs(glm::dot(b.axisX, n)) + b.half.y * std::abs(glm::dot(b.axisZ, n));
      const float along = glm::dot(d, n);
      const float depth = ra + rb - std::abs(along);
      if (depth < least) {
        least = depth;
        // Pushes b on towards the side where its centre already lies; with equal centres it goes
        // along the positive axis.
        out = n * (along < 0.0f ? -depth : depth);
      }
    }
    return out;
  }
  // The ways out that each disc would take alone, and a box's sides: of those, the one that takes
  // every disc clear in the shortest move, so that a row of discs is not pushed out of a box
  // through one side for one disc and another side for the next.
  std::vector<glm::vec2> ways;
  // DiscOut moves a's disc out of b, but the answer moves b, hence the minus sign.
  if (b.box) {
    for (glm::vec2 c : a.discs) ways.push_back(-DiscOut(c, a.radius, b));
  } else {
    for (glm::vec2 c : b.discs) ways.push_back(DiscOut(c, b.radius, a));
  }
  for (const Footprint* f : {&a, &b})
    if (f->box) ways.insert(ways.end(), {f->axisX, -f->axisX, f->axisZ, -f->axisZ});
  glm::vec2 best{0.0f};
  float shortest = 1e30f;
  for (glm::vec2 way : ways) {
    const float length = glm::length(way);
    // A disc that is already clear offers a zero move, which has no direction to try.
    if (!(length > 1e-6f)) continue;
    const glm::vec2 n = way / length;
    // Only the direction of a way is kept; its length is measured again for the whole row.
    const float t = Clearance(a, b, n);
    if (t > 0.0f && t < shortest) {
      shortest = t;
      best = n * t;
    }
  }
  return best;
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

// The order of the tests ranks the kinds: a bull on a fallen person counts as fallen, and a runner
// at an obstacle as obstacles. When it returns false, pair is left as it was.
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

// Moves centre and discs alike, so it works for either shape; the height range stays.
void Footprint::Shift(glm::vec2 by) {
  centre += by;
  for (glm::vec2& d : discs) d += by;
}

// Encloses the shape but need not be the tightest circle. A box of half sizes (3, 4) gets radius
// 5; a row of discs is circled about the middle of its extent.
glm::vec3 Footprint::Bounds() const {
  if (box) return {centre.x, centre.y, glm::length(half)};
  glm::vec2 lo = discs.empty() ? glm::vec2(0.0f) : discs.front(), hi = lo;
  for (glm::vec2 d : discs) {
    lo = glm::min(lo, d);
    hi = glm::max(hi, d);
  }
  const glm::vec2 mid = (lo + hi) * 0.5f;
  return {mid.x, mid.y, glm::length(hi - mid) + radius};
}

void FigureSet::Find() {
  people_.clear();
  bulls_.clear();
  runners_.clear();
  obstacles_.clear();
  if (!hr::World::HasCurrent()) return;
  for (CrowdController* person : hr::FindObjectsOfType<CrowdController>(true))
    people_.emplace_back(&person->gameObject());
  for (BullMovement* bull : hr::FindObjectsOfType<BullMovement>(true)) bulls_.emplace_back(&bull->gameObject());
  for (hr::CapsuleCollider* body : hr::FindObjectsOfType<hr::CapsuleCollider>(true))
    if (body->gameObject().CompareTag("Player")) runners_.emplace_back(&body->gameObject());
  for (hr::BoxCollider* box : hr::FindObjectsOfType<hr::BoxCollider>(true)) {
    if (box->isTrigger || box->navRole == hr::NavRole::Walkable) continue;
    // Bodies with a Rigidbody move; whatever has one of its own or above it is no obstacle.
    bool moves = false;
    for (const hr::Transform* t = &box->transform(); t != nullptr && !moves; t = t->parent())
      moves = t->gameObject().GetComponent<hr::Rigidbody>() != nullptr;
    if (!moves) obstacles_.emplace_back(&box->gameObject());
  }
  // Memos go by index, so a new obstacle list starts with blank ones.
  memos_.assign(obstacles_.size(), ObstacleMemo{});
}

bool FigureSet::ObstacleMemo::Holds(const hr::BoxCollider& c) const {
  if (box != &c || c.size != size || c.center != center) return false;
  const hr::Transform* t = &c.transform();
  for (const Pose& p : chain) {
    // The pointer test comes first, so a chain that has become shorter stops here before a null t
    // is read.
    if (t != p.transform || t->localPosition != p.position || t->localRotation != p.rotation ||
        t->localScale != p.scale)
      return false;
    t = t->parent();
  }
  // Ancestors left over mean the obstacle was put under a new parent, so the memo no longer holds.
  return t == nullptr;
}

void FigureSet::ObstaclePrint(hr::BoxCollider& box, ObstacleMemo& memo, Footprint& f) const {
  if (memo.Holds(box)) {
    // A copy, so that shifting the footprint later leaves the memo in place.
    f = memo.print;
    return;
  }
  BoxPrint(box, FigureKind::obstacle, f);
  memo.box = &box;
  memo.size = box.size;
  memo.center = box.center;
  memo.chain.clear();
  for (const hr::Transform* t = &box.transform(); t != nullptr; t = t->parent())
    memo.chain.push_back({t, t->localPosition, t->localRotation, t->localScale});
  memo.print = f;
}

std::vector<Footprint> FigureSet::Footprints() const {
  std::vector<Footprint> out;
  Footprints(out);
  return out;
}

// Entries are refilled from the front in the order people, bulls, runners, obstacles. Though
// const, it writes the memos, so calls on one set must not run at the same time.
void FigureSet::Footprints(std::vector<Footprint>& out) const {
  std::size_t used = 0;
  for (const auto& ref : people_) {
    hr::GameObject* g = ref.get();
    if (g == nullptr || !g->activeInHierarchy()) continue;
    const CrowdController* person = g->GetComponent<CrowdController>();
    const Knockback* knock = g->GetComponent<Knockback>();
    const bool flying = knock != nullptr && knock->flying();
    // A dead person still in flight keeps the upright disc and is marked flying; lying down starts
    // once the flight ends.
    if (person != nullptr && person->isdead && !flying) {
      Lying(*g, Next(out, used));
    } else if (auto* body = g->GetComponent<hr::CapsuleCollider>()) {
      Footprint& f = Next(out, used);
      Upright(*body, FigureKind::person, f);
      f.flying = flying;
    }
  }
  for (const auto& ref : bulls_)
    if (hr::GameObject* g = ref.get(); g != nullptr && g->activeInHierarchy())
      if (auto* body = g->GetComponent<hr::BoxCollider>()) BoxPrint(*body, FigureKind::bull, Next(out, used));
  for (const auto& ref : runners_)
    if (hr::GameObject* g = ref.get(); g != nullptr && g->activeInHierarchy())
      if (auto* body = g->GetComponent<hr::CapsuleCollider>()) Upright(*body, FigureKind::runner, Next(out, used));
  memos_.resize(obstacles_.size());
  for (std::size_t k = 0; k < obstacles_.size(); ++k)
    if (hr::GameObject* g = obstacles_[k].get(); g != nullptr && g->activeInHierarchy())
      if (auto* box = g->GetComponent<hr::BoxCollider>(); box != nullptr && box->isActiveAndEnabled())
        ObstaclePrint(*box, memos_[k], Next(out, used));
  // Cuts off entries left over from a call that had more figures.
  out.resize(used);
}

// Searches the scene anew on each call; a kept FigureSet saves that search and its obstacle memos.
std::vector<Footprint> SceneFootprints() {
  FigureSet set;
  set.Find();
  return set.Footprints();
}

// Takes each pair once. People pairs 0.1 and 0.02 deep for 0.02 s add 0.0024 to the total, but
// with a tolerance of 0.05 just one frame, however many pairs exceed it.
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

// Frame counts are summed, so a frame measured by both tallies counts twice. On equal worst depths
// this tally's pair and time stay.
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

// The pair's names are appended outside the fixed buffer, since their length has no bound. The
// time is cut to whole seconds, 12.9 showing as 12.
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
