// The physics step of the frame loop: copies collider poses from their transforms into the
// collision world, pushes moving solids out of scenery, measures body velocities and sends the
// trigger and collision notifications to the components of both objects.
#pragma once
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ParallelLoop.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionWorld.h"

namespace hr {

class PhysicsSystem final : public System {
 public:
  /// Before navigation, so agents see this step's push-outs.
  int Order() const override { return -100; }
  void FixedStep(float dt) override;

  /// One physics step now, outside the frame loop (benchmarks).
  void Step(float dt);

  CollisionWorld& collisionWorld() { return world_; }
  std::size_t colliderCount() const { return colliders_.size() - holes_; }
  /// The enabled collider behind a body, or null.
  Collider* ColliderOf(BodyId id) const;
  /// Threads to spread the per-collider and per-body work of a step over; null: this thread
  /// alone. The step comes out the same either way.
  void UseThreads(std::shared_ptr<ParallelLoop> loop);

  // Used by the components.
  void Register(Collider& c);
  void Disable(Collider& c);
  void Unregister(Collider& c);
  void Register(Rigidbody& rb);
  void Unregister(Rigidbody& rb);

 private:
  void Unlist(Collider& c);
  void CloseHoles();
  void SetOwner(Collider& c, Rigidbody* rb);
  void ResolveOwners();
  void SyncAll();
  [[nodiscard]] bool SyncPose(Collider& c);
  bool SceneryUnchanged(const Collider& c) const;
  static void Remember(Collider& c);
  void Sync(Collider& c);
  void ApplyPushOut();
  void Deliver(const ContactEvent& e);

  CollisionWorld world_;
  std::vector<Collider*> colliders_;  // enabled ones, in the order they were enabled; null: a hole
  std::size_t holes_ = 0;
  std::unordered_map<BodyId, Collider*> byBody_;
  std::vector<Rigidbody*> bodies_;
  std::vector<ContactEvent> events_;
  std::vector<unsigned char> slowSync_;  // by place in colliders_: Sync it on this thread
  // This step's pushes, one a body in the order its first pushed collider came, and where each
  // body's stands in that list.
  std::vector<std::pair<Rigidbody*, Vec3>> pushes_;
  std::vector<Vec3> moved_;  // by place in colliders_: how far the world pushed it
  std::unordered_map<const Rigidbody*, std::size_t> pushAt_;
  std::shared_ptr<ParallelLoop> loop_;
  bool ownersDirty_ = true;
};

}  // namespace hr
