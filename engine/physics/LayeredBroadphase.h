#pragma once
// Bullet's dynamic tree broadphase for the layers that pair with themselves, and for each layer
// that ignores itself a bare tree of its own that is never searched against itself: a crowd of
// thousands on such a layer looks for pairs only among the bodies of the other trees. Such a
// layer's tree is dealt into a few lanes by body, so that refits can run a lane a thread. All
// share one pair cache, so the world sees a single broadphase. Bullet types; for the physics .cpp
// only.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

namespace hr {

class ParallelLoop;

class LayeredBroadphase final : public btBroadphaseInterface {
 public:
  /// Bit b of ignored[a]: layers a and b never pair. The table is read live, so it must outlive
  /// this; bodies of a layer whose rule changed are to be removed and added again.
  using LayerTable = std::array<std::uint32_t, 32>;
  /// The layer, [0, 31], of the body a proxy stands for.
  using LayerOf = int (*)(const btBroadphaseProxy* proxy);

  LayeredBroadphase(const LayerTable& ignored, LayerOf layerOf, float velocityPrediction);
  ~LayeredBroadphase() override;

  btOverlappingPairCache* getOverlappingPairCache() override { return cache_.get(); }
  const btOverlappingPairCache* getOverlappingPairCache() const override { return cache_.get(); }

  btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                 int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
  void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
               btDispatcher* dispatcher) override;
  void getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const override;
  void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
               const btVector3& aabbMin, const btVector3& aabbMax) override;
  void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;
  void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
  void resetPool(btDispatcher* dispatcher) override;
  void printStats() override {}

  /// Files a lone tree's proxy under its new box when its leaf still holds the box: then no tree
  /// changes and this is all setAabb would have done. False (nothing done): call setAabb. Safe
  /// from several threads at once for distinct proxies while nothing else changes the broadphase.
  [[nodiscard]] bool FileInPlace(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax) const;

  /// A box for setAabb.
  struct Refit {
    btBroadphaseProxy* proxy;
    btVector3 aabbMin, aabbMax;
  };
  /// setAabb for each in turn, leaving the same pairs once calculateOverlappingPairs has run:
  /// the lone trees' leaves are refitted and searched from over the loop's threads, then pairs
  /// are filed on this thread in the given order. Also each lone tree's step of upkeep: a world
  /// calls it every step.
  void SetAabbs(const std::vector<Refit>& refits, btDispatcher* dispatcher);
  /// Threads for SetAabbs; null: this thread alone. Either way the trees and pairs come out the
  /// same.
  void UseThreads(ParallelLoop* loop) { loop_ = loop; }

  /// Trees in use (the shared one counts once a body is in it; a lone tree counts once).
  int treeCount() const;

 private:
  // Tree 0 holds every layer that pairs with itself; tree 1 + L holds layer L when it does not.
  static constexpr int kTrees = 33;
  // A fixed count, whatever the threads, so that the trees never depend on them.
  static constexpr int kLanes = 8;
  int TreeFor(int layer) const;
  btDbvtBroadphase& Shared();
  btDbvt& Lone(int tree, int lane);
  // Refits a lone tree's leaf; true when it moved and must look for pairs.
  bool RefitLone(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax);
  // Pairs one proxy with whatever overlaps it in the trees it may pair with, its own excepted.
  void PairAcross(btBroadphaseProxy* proxy, int tree);
  // Hands the collider those trees' leaves that overlap the proxy's.
  void Across(const btBroadphaseProxy* proxy, int tree, btDbvt::ICollide& collider) const;
  // Drops the cached pairs whose boxes no longer meet (the shared tree does this only for the
  // pairs of its own moves).
  void DropStalePairs(btDispatcher* dispatcher);

  const LayerTable& ignored_;
  LayerOf layerOf_;
  float prediction_;
  std::unique_ptr<btHashedOverlappingPairCache> cache_;
  std::unique_ptr<btDbvtBroadphase> shared_;
  std::array<std::array<std::unique_ptr<btDbvt>, kLanes>, kTrees> lone_;  // [0] unused
  bool loneMoved_ = false;
  ParallelLoop* loop_ = nullptr;
  // By place in SetAabbs' list: whether the leaf moved, and what it then met.
  std::vector<unsigned char> moved_;
  std::vector<std::vector<btBroadphaseProxy*>> found_;
  int loneProxies_ = 0;
  // The pair cache tells pairs apart by their proxies' numbers, which each tree hands out:
  // one count for all trees keeps them unique.
  static constexpr int kMaxUid = 2000000000;
  int nextUid_ = 0;
};

}  // namespace hr
