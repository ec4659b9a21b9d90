// The browser build's navigation: Debian's Recast/Detour has no browser build, so the page loads
// Recast and Detour as their own WebAssembly module and engine/nav/web/recast.js calls it. The
// bake follows the desktop's step for step (the same geometry, engine/nav/NavGeometry) and the
// crowd is Detour's own with the same agent and avoidance settings; what the system does with
// its agents (arrival, the last straight stretch, turning) is the desktop's, in
// engine/nav/NavAgentRules and engine/nav/NavigationCommon.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include <DetourCrowd.h>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavAgentRules.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationSystem.h"

extern "C" {
int hr_nav_ready();
// The key in these calls is the address of the C++ object that owns the module's data, a NavMesh
// or a Crowd. The bake reads 22 floats from in and fills 7 in out: the polygon count, then the
// lower and upper bounds. It returns 0 on success, otherwise a code that BakeStep puts into words.
int hr_nav_bake(const void* key, const float* in, const float* verts, int nverts, const int* tris, int ntris,
                const float* hulls, int nhullFloats, float* out);
void hr_nav_free_mesh(const void* key);
unsigned hr_nav_nearest_poly(const void* key, const float* p, const float* ext, float* out);
int hr_nav_path(const void* key, unsigned startRef, unsigned endRef, const float* start, const float* end, float* out,
                int maxCorners);
// Takes two keys: the crowd's own and that of the mesh it walks on, which must already be baked
// under its address. avoidance is eight floats, four for each of two set-ups.
int hr_nav_crowd_create(const void* key, const void* mesh, int capacity, float maxRadius, const float* avoidance);
void hr_nav_crowd_free(const void* key);
int hr_nav_crowd_add(const void* key, const float* pos, const float* params);
void hr_nav_crowd_remove(const void* key, int idx);
void hr_nav_crowd_params(const void* key, int idx, const float* params);
int hr_nav_crowd_target(const void* key, int idx, unsigned ref, const float* pos);
void hr_nav_crowd_velocity(const void* key, int idx, const float* vel);
void hr_nav_crowd_reset(const void* key, int idx);
void hr_nav_crowd_halt(const void* key, int idx);
// out must have room for slots records of Crowd::kStride floats each, laid out as Crowd::Update
// reads them.
void hr_nav_crowd_update(const void* key, float dt, float* out, int slots);
int hr_nav_crowd_add_driven(const void* key, const float* pos, float radius, float height);
void hr_nav_crowd_drive(const void* key, int idx, const float* pos, const float* vel);
}

// Never called: this build makes no Detour object, but the owners' deleters name these.
void dtFreeNavMesh(dtNavMesh*) {}
void dtFreeNavMeshQuery(dtNavMeshQuery*) {}
void dtFreeProximityGrid(dtProximityGrid*) {}
void dtFreeObstacleAvoidanceQuery(dtObstacleAvoidanceQuery*) {}

namespace hr {

namespace {

// Sizes FindPath's corner buffer, 512 * 3 = 1536 floats, and caps the number of corners a path
// returns.
constexpr int kMaxCorners = 512;

// The code is an index into the table, so the order of the texts has to match the module's codes.
// Entry 0 is blank because 0 means success; codes outside 1 to 13 get the general text.
const char* BakeStep(int code) {
  static const char* steps[] = {"",
                                "the navigation module did not load",
                                "out of memory for the heightfield",
                                "rasterisation failed",
                                "compact heightfield failed",
                                "erosion failed",
                                "region building failed",
                                "contour building failed",
                                "polygon mesh failed",
                                "detail mesh failed",
                                "nothing walkable in the level",
                                "the mesh is too large for one tile",
                                "Detour refused the mesh",
                                "Detour query init failed"};
  return code > 0 && code < static_cast<int>(std::size(steps)) ? steps[code] : "the bake failed";
}

// Keeps NaN and infinity out of the mesh searches and of the position sums in Move.
bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// These values are this file's own and do not equal the numbers the module reports; Crowd::Update
// translates between the two.
enum class Target { None, Failed, Valid, Requesting, Velocity };

// radius, height, maxAcceleration, maxSpeed, collisionQueryRange, pathOptimizationRange,
// separationWeight, Detour's update flags, avoidance set-up: the order recast.js reads them in.
using Params = std::array<float, 9>;

// Flags and set-up number travel as floats beside the rest, which keeps them exact as they are
// small whole numbers. Turn anticipation (1) with separation (4) gives flags 5, sent as 5.0.
Params ParamsOf(const NavAgent& a) {
  const CrowdAgentParams p = NavAgentRules::Params(a);
  const int flags = (p.anticipateTurns ? DT_CROWD_ANTICIPATE_TURNS : 0) |
                    (p.obstacleAvoidance ? DT_CROWD_OBSTACLE_AVOIDANCE : 0) | (p.separation ? DT_CROWD_SEPARATION : 0) |
                    (p.optimizeVisibility ? DT_CROWD_OPTIMIZE_VIS : 0) |
                    (p.optimizeTopology ? DT_CROWD_OPTIMIZE_TOPO : 0);
  return {p.radius,
          p.height,
          p.maxAcceleration,
          p.maxSpeed,
          p.collisionQueryRange,
          p.pathOptimizationRange,
          p.separationWeight,
          static_cast<float>(flags),
          static_cast<float>(p.avoidanceSetup)};
}

}  // namespace

// Detour's crowd in the page's module, and what its last step left of each slot.
class Crowd {
 public:
  // Has to equal NavigationSystem::kMaxCrowdSlots; the static_assert further down stops the build
  // if one changes alone.
  static constexpr int kMaxAgents = 16383;
  // A copy of one slot's state on this side of the module boundary, so reading it costs no call.
  // Update refreshes it after a step; between steps the setters below patch just the fields they
  // affect, so position and corners are those of the last step or of the joining.
  struct Agent {
    bool active = false;
    bool walking = false;
    Target target = Target::None;
    // 0 to 4, the number of corners and cornerFlags that are valid; entries past it may be left
    // from an earlier step.
    int cornerCount = 0;
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    float corners[12] = {};  // x, y, z of each
    unsigned char cornerFlags[4] = {};
  };

  // Returns null for a capacity outside 1 to kMaxAgents, a radius that is not above zero, or a
  // refusal by the module. The object exists before the module's crowd does, because its address
  // is the key the crowd is filed under.
  static std::unique_ptr<Crowd> Create(int capacity, float maxRadius, const NavMesh& mesh) {
    // Written as a negated comparison so that a NaN radius is turned away too.
    if (capacity < 1 || capacity > kMaxAgents || !(maxRadius > 0.0f)) return nullptr;
    std::unique_ptr<Crowd> c(new Crowd(capacity));
    c->maxRadius_ = maxRadius;
    // The system's light avoidance set-up: big crowds stay cheap and small ones still steer clear;
    // Low keeps the outer ring of directions alone. velBias, divisions, rings, depth of each.
    const float avoidance[8] = {0.5f, 5, 2, 1, 0.5f, 5, 1, 1};
    if (!hr_nav_crowd_create(c.get(), &mesh, capacity, maxRadius, avoidance)) return nullptr;
    // Set only once the module holds a crowd, so that the destructor of a refused one has nothing
    // to free there.
    c->made_ = true;
    return c;
  }
  ~Crowd() {
    if (made_) hr_nav_crowd_free(this);
  }
  // A copy would live at another address, under which the module knows no crowd.
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  // &pos.x hands over the vector as three floats in a row, as the other calls here do.
  int Add(const Vec3& pos, const Params& p) { return Track(hr_nav_crowd_add(this, &pos.x, p.data()), pos); }
  float maxRadius() const { return maxRadius_; }
  // Held where Drive puts it (Detour's crowd leaves an agent that is not walking where it is).
  int AddDriven(const Vec3& pos, float radius, float height) {
    return Track(hr_nav_crowd_add_driven(this, &pos.x, radius, height), pos);
  }
  // A new agent's record, fresh where it was put; -1 for a slot the crowd refused.
  int Track(int slot, const Vec3& pos) {
    if (slot < 0 || slot >= capacity_) return -1;
    Agent& a = agents_[static_cast<std::size_t>(slot)];
    // Slots are reused, so the whole record is reset; otherwise a newcomer would show the
    // velocity, target or corners of whoever held the slot before.
    a = Agent{};
    a.active = true;
    a.position = pos;
    return slot;
  }
  void Drive(int slot, const Vec3& pos, const Vec3& vel) { hr_nav_crowd_drive(this, slot, &pos.x, &vel.x); }
  // Neither this nor the setters below check the slot: callers pass one that Add or AddDriven
  // returned and that has not been removed since.
  void Remove(int slot) {
    hr_nav_crowd_remove(this, slot);
    agents_[static_cast<std::size_t>(slot)] = Agent{};
  }
  void SetParams(int slot, const Params& p) { hr_nav_crowd_params(this, slot, p.data()); }
  // The target becomes Requesting only if the module takes the request; a refused one leaves the
  // old state standing. Update later reports whether the path was found.
  void RequestMoveTarget(int slot, unsigned ref, const Vec3& pos) {
    if (hr_nav_crowd_target(this, slot, ref, &pos.x))
      agents_[static_cast<std::size_t>(slot)].target = Target::Requesting;
  }
  void RequestMoveVelocity(int slot, const Vec3& vel) {
    hr_nav_crowd_velocity(this, slot, &vel.x);
    agents_[static_cast<std::size_t>(slot)].target = Target::Velocity;
  }
  void ResetMoveTarget(int slot) {
    hr_nav_crowd_reset(this, slot);
    agents_[static_cast<std::size_t>(slot)].target = Target::None;
  }
  // Clears the velocity but not the target, so an agent still under way would speed up again on
  // the next step; NavigationSystem::Halt therefore resets the target first.
  void Halt(int slot) {
    hr_nav_crowd_halt(this, slot);
    agents_[static_cast<std::size_t>(slot)].velocity = Vec3(0.0f);
  }
  // The reference stays good as long as this Crowd does, since agents_ is never resized; a rebuild
  // of the crowd ends it.
  const Agent& agent(int slot) const { return agents_[static_cast<std::size_t>(slot)]; }

  // Steps the crowd and brings back all slots in one call instead of several per agent. A slot's
  // floats are: active, walking, target state, corner count, position at 4, velocity at 7, four
  // corners at 10, their flags at 22.
  void Update(float dt) {
    hr_nav_crowd_update(this, dt, state_.data(), capacity_);
    for (int i = 0; i < capacity_; ++i) {
      const float* s = &state_[static_cast<std::size_t>(i) * kStride];
      Agent& a = agents_[static_cast<std::size_t>(i)];
      a.active = s[0] != 0.0f;
      // The rest of an empty slot's floats are not read; its record keeps its old values, marked
      // inactive.
      if (!a.active) continue;
      a.walking = s[1] != 0.0f;
      const int t = static_cast<int>(s[2]);
      // 0, 1, 2 and 6 have a counterpart of their own; the states between, where a path is still
      // being asked for, all count as Requesting.
      a.target = t == 0   ? Target::None
                 : t == 1 ? Target::Failed
                 : t == 2 ? Target::Valid
                 : t == 6 ? Target::Velocity
                          : Target::Requesting;
      // The clamp keeps the loop below inside the record's four corners and flags, whatever number
      // comes back.
      a.cornerCount = std::clamp(static_cast<int>(s[3]), 0, 4);
      a.position = Vec3(s[4], s[5], s[6]);
      a.velocity = Vec3(s[7], s[8], s[9]);
      for (int k = 0; k < a.cornerCount; ++k) {
        // For corner k = 2 this reads s[16] to s[18] into corners[6] to corners[8], and its flag
        // from s[24].
        std::copy_n(&s[10 + k * 3], 3, &a.corners[k * 3]);
        a.cornerFlags[k] = static_cast<unsigned char>(s[22 + k]);
      }
    }
  }

 private:
  // 10 single values, 4 corners of 3 floats and 4 flags: 10 + 12 + 4 = 26. It must change together
  // with the script's layout and the offsets in Update.
  static constexpr int kStride = 26;  // floats a slot in recast.js's update
  explicit Crowd(int capacity)
      : capacity_(capacity),
        agents_(static_cast<std::size_t>(capacity)),
        state_(static_cast<std::size_t>(capacity) * kStride, 0.0f) {}
  int capacity_;
  float maxRadius_ = 0;
  bool made_ = false;
  std::vector<Agent> agents_;
  std::vector<float> state_;
};

// No workers: the page runs the game on one thread.
class WorkerPool {};

// Gathers the geometry as flat arrays, has the module build the mesh under the new object's
// address, and copies back only the polygon count and bounds. On failure it returns null with the
// reason in error.
std::unique_ptr<NavMesh> NavMesh::Bake(const std::vector<NavSource>& sources, const NavBakeSettings& s,
                                       std::string& error) {
  nav::BakeInput in;
  if (!nav::PrepareBake(sources, s, in, error)) return nullptr;
  // Never finer than one cell, and six cells when the setting is not finite. With cells of 0.2, a
  // setting of 0.05 becomes 0.2 and infinity becomes 1.2.
  const float detail =
      std::isfinite(s.detailSampleDistance) ? std::max(s.cellSize, s.detailSampleDistance) : s.cellSize * 6.0f;
  // Any value other than Layers and Monotone goes out as 0.
  const int partition = s.partition == NavBakeSettings::Partition::Layers     ? 1
                        : s.partition == NavBakeSettings::Partition::Monotone ? 2
                                                                              : 0;
  // The module gets these by position alone, so an entry added, dropped or moved here needs the
  // same change in recast.js. Whole numbers are sent as floats.
  const float settings[22] = {s.cellSize,
                              s.cellHeight,
                              in.bmin.x,
                              in.bmin.y,
                              in.bmin.z,
                              in.bmax.x,
                              in.bmax.y,
                              in.bmax.z,
                              static_cast<float>(in.width),
                              static_cast<float>(in.height),
                              static_cast<float>(in.walkableHeight),
                              static_cast<float>(in.walkableClimb),
                              static_cast<float>(in.walkableRadius),
                              s.agentMaxSlope,
                              static_cast<float>(partition),
                              detail,
                              s.cellHeight,
                              s.agentHeight,
                              s.agentRadius,
                              s.agentMaxClimb,
                              0.0f,
                              static_cast<float>(in.maxEdgeLength)};
  // The cut-outs run together in one array, each as its point count, lowest and highest height,
  // then x, y, z per point. A hull of 4 points takes 3 + 12 = 15 floats, and the count tells where
  // the next one starts.
  std::vector<float> hulls;
  for (const nav::Cutout& cut : in.cutouts) {
    hulls.insert(hulls.end(), {static_cast<float>(cut.hull.size() / 3), cut.hmin, cut.hmax});
    hulls.insert(hulls.end(), cut.hull.begin(), cut.hull.end());
  }
  // Made before the bake because its address becomes the mesh's key; it is handed on by pointer
  // and must not be moved to another object afterwards.
  std::unique_ptr<NavMesh> out(new NavMesh());
  float result[7] = {};
  const int code =
      hr_nav_bake(out.get(), settings, in.verts.data(), static_cast<int>(in.verts.size() / 3), in.tris.data(),
                  static_cast<int>(in.tris.size() / 3), hulls.data(), static_cast<int>(hulls.size()), result);
  if (code != 0) {
    // A negative count makes the destructor skip the module when out is dropped on return.
    out->polygons_ = -1;  // nothing of it in the module to free
    error = std::string("navigation: ") + BakeStep(code);
    return nullptr;
  }
  out->polygons_ = static_cast<int>(result[0]);
  out->bmin_ = Vec3(result[1], result[2], result[3]);
  out->bmax_ = Vec3(result[4], result[5], result[6]);
  out->settings_ = s;
  return out;
}

NavMesh::~NavMesh() {
  if (polygons_ >= 0) hr_nav_free_mesh(this);
}

// Returns 0 when no polygon lies within halfExtents of p, and then leaves point untouched. point
// may be null when only the reference is wanted.
unsigned int NavMesh::NearestPoly(const Vec3& p, const Vec3& halfExtents, Vec3* point) const {
  float at[3] = {p.x, p.y, p.z};
  const unsigned ref = hr_nav_nearest_poly(this, &p.x, &halfExtents.x, at);
  if (ref != 0 && point) *point = Vec3(at[0], at[1], at[2]);
  return ref;
}

std::optional<Vec3> NavMesh::NearestPoint(const Vec3& p) const {
  if (!Finite(p)) return std::nullopt;
  // Half-extents that reach the whole mesh from wherever p is: its full size plus the distance
  // from its centre. For a mesh from 0 to 100 along x and p at 300 that is 100 + 250 = 350, so the
  // search spans -50 to 650.
  const Vec3 whole = (bmax_ - bmin_) + glm::abs(p - (bmin_ + bmax_) * 0.5f);
  // From small to large, so a point near the mesh is answered by a small search and only a stray
  // one pays for the widest.
  for (Vec3 ext : {Vec3(2, 4, 2), Vec3(10, 10, 10), Vec3(50, 50, 50), whole}) {
    Vec3 out;
    if (NearestPoly(p, ext, &out) != 0) return out;
  }
  return std::nullopt;
}

std::vector<Vec3> NavMesh::FindPath(const Vec3& from, const Vec3& to) const {
  std::vector<Vec3> out;
  // Both ends are first drawn onto the mesh, so a path can start or end away from the points asked
  // for. If either finds no place, the path is empty.
  const auto a = NearestPoint(from);
  const auto b = NearestPoint(to);
  if (!a || !b) return out;
  Vec3 sa, sb;
  // NearestPoint gives a position but no polygon, so the polygon is looked up again; a small box
  // is enough as the point already lies on the mesh.
  const unsigned startRef = NearestPoly(*a, Vec3(0.5f, 1.0f, 0.5f), &sa);
  const unsigned endRef = NearestPoly(*b, Vec3(0.5f, 1.0f, 0.5f), &sb);
  if (startRef == 0 || endRef == 0) return out;
  std::vector<float> corners(kMaxCorners * 3);
  const int n = hr_nav_path(this, startRef, endRef, &sa.x, &sb.x, corners.data(), kMaxCorners);
  // A negative result counts as no corners and gives an empty path.
  for (int i = 0; i < std::clamp(n, 0, kMaxCorners); ++i)
    out.emplace_back(corners[static_cast<std::size_t>(i * 3)], corners[static_cast<std::size_t>(i * 3 + 1)],
                     corners[static_cast<std::size_t>(i * 3 + 2)]);
  return out;
}

// Defined here and not in the header because destroying the unique_ptr to Crowd needs the complete
// class.
NavigationSystem::NavigationSystem() = default;
NavigationSystem::~NavigationSystem() { Clear(); }

// The page runs the game on one thread.
void NavigationSystem::SetThreads(int) {}
int NavigationSystem::threads() const { return 1; }
void NavigationSystem::SetDefaultThreads(int) {}
int NavigationSystem::DefaultThreads() { return 1; }
// The browser's crowd is Detour's own, which looks for every agent's corners every step.
void NavigationSystem::ReuseFarCorners(bool reuse) { reuseFarCorners_ = reuse; }

// The page runs the game on one thread: no workers to lend the physics step.
void NavigationSystem::LendThreads() {}

// Holes are closed first, since the loop below follows every pointer in agents_ and a hole is
// null. Slots go back to -1 so that no agent keeps an index into a crowd that is gone; the agents
// themselves stay listed for the next one.
void NavigationSystem::DropCrowd() {
  CloseHoles();
  for (NavAgent* a : agents_) a->slot_ = -1;
  DropObstacles();
  crowd_.reset();
}

// Replaces the crowd with one of the given capacity and adds everyone again, so slots held before
// the call no longer count. Needs a mesh. If the module refuses, there is no crowd and the agents
// are left with slot -1.
void NavigationSystem::BuildCrowd(int capacity) {
  DropCrowd();
  // The crowd's largest radius is fixed when it is made, so it is taken from the widest agent or
  // obstacle, and is at least 2: agents of 0.5 give 2, a single one of 3 gives 3.
  float maxRadius = 2.0f;
  for (NavAgent* a : agents_) maxRadius = std::max(maxRadius, NavAgentRules::NonNegative(a->radius));
  maxRadius = std::max(maxRadius, WidestObstacle());
  // Doubling can overshoot the limit: 10000 * 2 = 20000 is cut to 16383.
  capacity = std::min(capacity, Crowd::kMaxAgents);
  crowd_ = Crowd::Create(capacity, maxRadius, *mesh_);
  if (!crowd_) {
    Log::Error("navigation: the crowd could not be made");
    return;
  }
  capacity_ = capacity;
  // Joining in list order makes the slots, and with them the crowd's results, repeatable.
  // Obstacles take theirs after the agents.
  for (NavAgent* a : agents_) AddToCrowd(*a);
  AddObstaclesToCrowd();
}

static_assert(NavigationSystem::kMaxCrowdSlots == Crowd::kMaxAgents);

int NavigationSystem::AddDriven(const Vec3& at, float radius, float height) {
  return crowd_->AddDriven(at, radius, height);
}

void NavigationSystem::Drive(int slot, const Vec3& at, const Vec3& velocity) { crowd_->Drive(slot, at, velocity); }

void NavigationSystem::RemoveSlot(int slot) { crowd_->Remove(slot); }

float NavigationSystem::crowdMaxRadius() const { return crowd_->maxRadius(); }

// Works without a crowd and for an agent that has no slot, so calling it twice does no harm.
void NavigationSystem::RemoveFromCrowd(NavAgent& a) {
  if (crowd_ && a.slot_ >= 0) crowd_->Remove(a.slot_);
  a.slot_ = -1;
}

// Puts the agent on the nearest point of the mesh and gives it a slot. With no free slot the crowd
// is rebuilt at twice the size, until it has reached the limit. An agent that cannot be placed
// keeps its slot value and does not walk.
void NavigationSystem::AddToCrowd(NavAgent& a) {
  if (!crowd_ || !mesh_) return;
  const auto at = mesh_->NearestPoint(a.transform().position());
  if (!at) {
    Log::Warning("navigation: '" + a.gameObject().name + "' is nowhere near the mesh; it stays put");
    return;
  }
  const int slot = crowd_->Add(*at, ParamsOf(a));
  if (slot < 0) {
    if (capacity_ >= Crowd::kMaxAgents) {
      // The exchange sets the flag and returns its old value, so the first agent turned away is
      // logged and those after it are not.
      if (std::exchange(crowdFullLogged_, true)) return;
      Log::Error("navigation: the crowd is full at " + std::to_string(Crowd::kMaxAgents) + " agents; '" +
                 a.gameObject().name + "' and any more stay put");
      return;
    }
    // BuildCrowd adds the agents it finds in agents_, so this one has to be listed first or the
    // rebuild would pass it over. The rebuild also gives it its slot, hence the return straight
    // after.
    List(a);
    BuildCrowd(capacity_ * 2);
    return;
  }
  a.slot_ = slot;
  if (NavAgentRules::Joined(a, *at)) SendTarget(a);
}

// Draws the destination onto the mesh and asks the crowd for a path there. Without a crowd, a slot
// or a reachable spot on the mesh it returns and TargetSent is not called; otherwise TargetSent
// gets the point on the mesh, not the one asked for.
void NavigationSystem::SendTarget(NavAgent& a) {
  if (!crowd_ || a.slot_ < 0) return;
  const auto goal = mesh_->NearestPoint(a.destination_);
  if (!goal) return;
  Vec3 onPoly;
  const unsigned ref = mesh_->NearestPoly(*goal, Vec3(0.5f, 1.0f, 0.5f), &onPoly);
  if (ref == 0) return;
  crowd_->RequestMoveTarget(a.slot_, ref, onPoly);
  NavAgentRules::TargetSent(a, onPoly);
}

// The browser's crowd module cannot move an agent's corridor along the surface, so a moved agent
// joins the crowd again where it was put (clamped onto the mesh) and picks its path up from there.
// The shown body moves by as much as the crowd's agent did, from where it stands.
void NavigationSystem::Move(NavAgent& a, const Vec3& offset) {
  if (!crowd_ || a.slot_ < 0 || !Finite(offset)) return;
  // A copy, not a reference: Place gives the agent a new record, and the old position is still
  // needed for the last line.
  const Vec3 from = crowd_->agent(a.slot_).position;
  const auto to = mesh_->NearestPoint(from + offset);
  if (!to) return;
  const Vec3 shown = a.transform().position();
  const Vec3 written = a.written_;
  Place(a, *to);
  // Place is there for the crowd's sake; the visible position and written_ are put back as they
  // were, and Moved then applies the step really made. If the mesh ends 1 unit along an offset of
  // 3, that step is 1.
  a.transform().SetPosition(shown);
  a.written_ = written;
  NavAgentRules::Moved(a, *to - from);
}

// Calls into the module only when something has changed since the last sending; ParamsSent then
// marks the present values as sent. The agent must have a slot.
void NavigationSystem::SyncParams(NavAgent& a) {
  if (!NavAgentRules::ParamsChanged(a)) return;
  crowd_->SetParams(a.slot_, ParamsOf(a));
  NavAgentRules::ParamsSent(a);
}

void NavigationSystem::Halt(NavAgent& a) {
  // The target goes before the velocity, as Crowd::Halt alone would leave the agent with somewhere
  // to go.
  if (crowd_->agent(a.slot_).target != Target::None) crowd_->ResetMoveTarget(a.slot_);
  crowd_->Halt(a.slot_);
}

void NavigationSystem::Steer(NavAgent& a, const Vec3& velocity) { crowd_->RequestMoveVelocity(a.slot_, velocity); }

// What the last step left of the agent, in the form the passes shared by both builds read. A path
// still being requested counts as not valid yet. The agent must have a slot.
NavWalked NavigationSystem::Walked(const NavAgent& a) const {
  const Crowd::Agent& ag = crowd_->agent(a.slot_);
  return {ag.position, ag.velocity, ag.target == Target::Valid, ag.cornerCount, ag.corners, ag.cornerFlags};
}

// The desktop's passes in the same order, on one thread.
void NavigationSystem::UpdateCrowd(float dt) {
  // The negated comparison stops a NaN step as well as a zero or negative one.
  if (!crowd_ || !(dt > 0.0f)) return;
  CloseHoles();
  // Copies: re-placing an agent may rebuild the crowd.
  const std::vector<NavAgent*> agents = agents_;
  later_.assign(agents.size(), Later::None);
  // Each agent is prepared before any is settled, because settling can re-place agents and so
  // rebuild the crowd, which changes the slots.
  for (std::size_t i = 0; i < agents.size(); ++i) later_[i] = Prepare(*agents[i]);
  for (std::size_t i = 0; i < agents.size(); ++i) Settle(*agents[i], later_[i]);
  // After settling, so that obstacles are driven in the slots of the crowd that is about to step,
  // even if it has just been rebuilt.
  DriveObstacles(dt);
  crowd_->Update(dt);
  // Copied afresh, as settling may have changed the list; later_ is resized to match, since its
  // entries go by index in this copy.
  const std::vector<NavAgent*> moved = agents_;
  later_.assign(moved.size(), Later::None);
  for (std::size_t i = 0; i < moved.size(); ++i) later_[i] = Follow(*moved[i], dt);
  // Landing waits until all agents have followed: it can rebuild the crowd, and the new one would
  // no longer hold the step's results for those still to be read.
  for (std::size_t i = 0; i < moved.size(); ++i)
    if (later_[i] == Later::Place) Land(*moved[i]);
}

}  // namespace hr
