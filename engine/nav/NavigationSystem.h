// Navigation for a scene: the baked mesh, the one Detour crowd its agents share, and path
// queries. The mesh is baked on request from the static solid colliders then active, so only
// the objects in place at that moment shape it.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"

namespace hr {

class Crowd;
class NavAgent;
class NavObstacle;
struct NavWalked;
class PhysicsSystem;
class WorkerPool;

class NavigationSystem final : public System {
 public:
  NavigationSystem();
  ~NavigationSystem() override;

  /// After the physics step's push-outs, before animators read velocities.
  int Order() const override { return -50; }
  void PostUpdate() override;
  void OnSceneUnloading(Scene& scene) override;

  /// Bakes from every active, enabled, solid collider that has no body and is not ignored;
  /// agents already enabled join the new crowd. False (logged) when nothing could be baked;
  /// the previous mesh is then kept.
  bool Bake(const NavBakeSettings& settings = {});
  /// Bakes from explicit sources (benchmarks and tools).
  bool Bake(const std::vector<NavSource>& sources, const NavBakeSettings& settings);
  void Clear();
  const NavMesh* navMesh() const { return mesh_.get(); }

  /// Advances the crowd by dt seconds and moves the agents' transforms.
  void UpdateCrowd(float dt);
  std::optional<Vec3> SamplePosition(const Vec3& p) const;
  std::vector<Vec3> CalculatePath(const Vec3& from, const Vec3& to) const;
  std::size_t agentCount() const { return agents_.size() - holes_; }

  /// Threads the crowd step spreads over, the main thread included; 1 keeps it all on the main
  /// thread. The physics step borrows them too. The count never changes what the crowd or the
  /// physics do, only how fast. [1, kMaxThreads]
  void SetThreads(int threads);
  int threads() const;
  static constexpr int kMaxThreads = 64;
  /// Agents and obstacle circles a crowd holds at most, in either build (Detour's neighbour grid
  /// numbers its entries in 16 bits and an agent takes up to four).
  static constexpr int kMaxCrowdSlots = 16383;
  /// The current world's navigation, or null (no world, or none made yet): what an agent or
  /// obstacle leaving at teardown asks for, so that leaving never makes one.
  static NavigationSystem* OfCurrentWorld() {
    return World::HasCurrent() ? World::Current().FindSystem<NavigationSystem>() : nullptr;
  }
  /// The count systems made from now on start with (the command line's --threads); 0 goes back
  /// to the machine's cores, at most 8.
  static void SetDefaultThreads(int threads);
  static int DefaultThreads();
  /// An agent whose next corner and goal stay far off for the next few steps, and who keeps to
  /// the line towards that corner, looks for its corners every fourth step only, keeping them
  /// between (its neighbours, walls and velocity are worked out every step). On by default: the
  /// reference crowd's counts come out as when searching every step, or within 1 % up to 1,000
  /// people, and the thread count still changes nothing. False: every step, as Detour's own
  /// crowd does. The browser's crowd always searches every step.
  void ReuseFarCorners(bool reuse);

  // Used by NavAgent.
  void Join(NavAgent& a);
  void Leave(NavAgent& a);
  void SendTarget(NavAgent& a);
  void Place(NavAgent& a, const Vec3& position);
  void Move(NavAgent& a, const Vec3& offset);
  // Used by NavObstacle.
  void Join(NavObstacle& o);
  void Leave(NavObstacle& o);

 private:
  // What an agent's pass over the agents left for the pass in order after it.
  enum class Later : unsigned char { None, Send, Place };
  // Both builds (NavigationCommon.cpp): the passes before and after a crowd step, and the ones
  // in order after them (re-placing, sending, arriving at the goal).
  Later Prepare(NavAgent& a);
  Later Follow(NavAgent& a, float dt);
  void Settle(NavAgent& a, Later later);
  void Land(NavAgent& a);
  void Arrive(NavAgent& a);
  void Hold(NavAgent& a);

  // Each build's own crowd (NavigationSystem.cpp, web/NavigationWeb.cpp).
  void BuildCrowd(int capacity);
  void DropCrowd();
  void AddToCrowd(NavAgent& a);
  void RemoveFromCrowd(NavAgent& a);
  void SyncParams(NavAgent& a);
  NavWalked Walked(const NavAgent& a) const;
  void Steer(NavAgent& a, const Vec3& velocity);
  // No target and no velocity in the crowd.
  void Halt(NavAgent& a);
  // An agent the crowd never moves (an obstacle's circle): the slot, or -1 when it is full.
  int AddDriven(const Vec3& at, float radius, float height);
  void Drive(int slot, const Vec3& at, const Vec3& velocity);
  void RemoveSlot(int slot);
  float crowdMaxRadius() const;

  // Both builds (NavigationObstacles.cpp): obstacles in and out of the crowd, and put where their
  // objects stand, moving as they moved, before every step.
  void AddToCrowd(NavObstacle& o);
  void RemoveFromCrowd(NavObstacle& o);
  void AddObstaclesToCrowd();
  void DropObstacles();
  void DriveObstacles(float dt);
  float WidestObstacle() const;
  // Slots a crowd needs for everyone now enabled.
  int SlotsWanted() const;

  std::unique_ptr<NavMesh> mesh_;
  void LendThreads();

  // Shared with the physics step, which borrows the same threads (the browser build has none).
  std::shared_ptr<WorkerPool> pool_;
  [[maybe_unused]] PhysicsSystem* lentTo_ = nullptr;
  std::unique_ptr<Crowd> crowd_;
  int capacity_ = 0;
  bool reuseFarCorners_ = true;
  /// Game seconds between crowd steps.
  static constexpr float kCrowdStep = 0.02f;
  float pending_ = 0;  // game time not yet stepped
  bool crowdFullLogged_ = false;
  // A leaving agent leaves a hole, closed before the list is next walked and keeping the order
  // the others joined in: tearing thousands down stays linear, and the crowd's slots (and so its
  // results) are handed out in the same order as ever.
  void List(NavAgent& a);
  void Unlist(NavAgent& a);
  void CloseHoles();
  std::vector<NavAgent*> agents_;  // enabled agents, in the crowd or waiting for a mesh; null: left
  std::size_t holes_ = 0;
  std::vector<Later> later_;             // by index in agents_
  std::vector<NavObstacle*> obstacles_;  // enabled obstacles, in the crowd or waiting for a mesh
  // Agents per chunk of the passes around the crowd step: a few microseconds' work each.
  static constexpr int kMinChunkAgents = 256;
};

}  // namespace hr
