// The browser build's navigation until its Recast/Detour back end lands: Debian's Detour has no
// browser build, so no mesh is baked and agents stay where they are placed. Everything else in
// the scene runs; the first bake says so once in the log.
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavigationSystem.h"

// Never called: this build makes no Detour object, but the owners' deleters name these.
void dtFreeNavMesh(dtNavMesh*) {}
void dtFreeNavMeshQuery(dtNavMeshQuery*) {}
void dtFreeProximityGrid(dtProximityGrid*) {}
void dtFreeObstacleAvoidanceQuery(dtObstacleAvoidanceQuery*) {}

namespace hr {

// No crowd and no workers in this build; the system's owners need the types complete.
class Crowd {};
class WorkerPool {};

std::unique_ptr<NavMesh> NavMesh::Bake(const std::vector<NavSource>&, const NavBakeSettings&, std::string& error) {
  error = "navigation meshes are not available in the browser build";
  return nullptr;
}
NavMesh::~NavMesh() = default;
std::optional<Vec3> NavMesh::NearestPoint(const Vec3&) const { return std::nullopt; }
std::vector<Vec3> NavMesh::FindPath(const Vec3&, const Vec3&) const { return {}; }
unsigned int NavMesh::NearestPoly(const Vec3&, const Vec3&, Vec3*) const { return 0; }
bool IsNavObstacle(const Collider&, const WorldShape&) { return false; }

NavigationSystem::NavigationSystem() = default;
NavigationSystem::~NavigationSystem() = default;
void NavigationSystem::Clear() {
  for (NavAgent* a : agents_) a->slot_ = -1;
  mesh_.reset();
}
void NavigationSystem::OnSceneUnloading(Scene&) { Clear(); }

// The page runs the game on one thread.
void NavigationSystem::SetThreads(int) {}
int NavigationSystem::threads() const { return 1; }
void NavigationSystem::SetDefaultThreads(int) {}
int NavigationSystem::DefaultThreads() { return 1; }

bool NavigationSystem::Bake(const NavBakeSettings& settings) { return Bake({}, settings); }
bool NavigationSystem::Bake(const std::vector<NavSource>&, const NavBakeSettings&) {
  static bool said = false;
  if (!said) Log::Warning("navigation: not available in the browser build yet; agents stay in place");
  said = true;
  return false;
}

void NavigationSystem::PostUpdate() {}
void NavigationSystem::UpdateCrowd(float) {}
std::optional<Vec3> NavigationSystem::SamplePosition(const Vec3&) const { return std::nullopt; }
std::vector<Vec3> NavigationSystem::CalculatePath(const Vec3&, const Vec3&) const { return {}; }

void NavigationSystem::Join(NavAgent& a) {
  if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
}
void NavigationSystem::Leave(NavAgent& a) {
  a.slot_ = -1;
  std::erase(agents_, &a);
}
void NavigationSystem::SendTarget(NavAgent&) {}
void NavigationSystem::Place(NavAgent& a, const Vec3& position) { a.transform().SetPosition(position); }
void NavigationSystem::BuildCrowd(int) {}
void NavigationSystem::AddToCrowd(NavAgent&) {}
void NavigationSystem::SyncParams(NavAgent&) {}

}  // namespace hr
