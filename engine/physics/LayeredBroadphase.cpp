#include "engine/physics/LayeredBroadphase.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/ParallelLoop.h"

namespace hr {

namespace {

// A lone tree's leaf is refitted with this much room all round and four times the shared tree's
// room ahead of the motion: such a layer is a crowd of walkers, and a leaf that follows a walker
// for a dozen steps before it must be moved saves most of the tree's work. [metres; factor]
constexpr btScalar kLoneMargin = 0.1f;
constexpr btScalar kLonePrediction = 4.0f;
// Moved leaves per chunk when their pairs are looked for over threads: each search is a
// microsecond or so.
constexpr int kMinSearchChunk = 32;
// Fewer refits than this are done on the calling thread: waking the threads costs more.
constexpr std::size_t kMinSpreadRefits = 64;

struct PairWithLeaves : btDbvt::ICollide {
  btOverlappingPairCache* cache = nullptr;
  btBroadphaseProxy* self = nullptr;
  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
    if (other == self) return;
    // The order Bullet's own tree collider uses.
    btBroadphaseProxy* a = self;
    btBroadphaseProxy* b = other;
    if (a > b) std::swap(a, b);
    cache->addOverlappingPair(a, b);
  }
};

// Notes the leaves a proxy would pair with, without touching the cache: safe on any thread.
struct NoteLeaves : btDbvt::ICollide {
  const btHashedOverlappingPairCache* cache = nullptr;
  btBroadphaseProxy* self = nullptr;
  std::vector<btBroadphaseProxy*>* found = nullptr;
  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btBroadphaseProxy*>(leaf->data);
    if (other != self && cache->needsBroadphaseCollision(self, other)) found->push_back(other);
  }
};

struct AabbVisitor : btDbvt::ICollide {
  btBroadphaseAabbCallback* callback = nullptr;
  void Process(const btDbvtNode* leaf) override { callback->process(static_cast<btBroadphaseProxy*>(leaf->data)); }
};

// A proxy of a lone tree; the shared tree's stages are never negative.
struct LoneProxy : btDbvtProxy {
  static constexpr int kStage = -1;
  using btDbvtProxy::btDbvtProxy;
  int tree = 0;
  int lane = 0;
};

int TreeOf(const btBroadphaseProxy* proxy) {
  const auto* p = static_cast<const btDbvtProxy*>(proxy);
  return p->stage == LoneProxy::kStage ? static_cast<const LoneProxy*>(p)->tree : 0;
}

bool SameVolume(const btDbvtVolume& a, const btDbvtVolume& b) { return a.Mins() == b.Mins() && a.Maxs() == b.Maxs(); }

void Grow(bool& any, btVector3& lo, btVector3& hi, const btVector3& l, const btVector3& h) {
  if (!any) {
    lo = l;
    hi = h;
    any = true;
  } else {
    lo.setMin(l);
    hi.setMax(h);
  }
}

}  // namespace

LayeredBroadphase::LayeredBroadphase(const LayerTable& ignored, LayerOf layerOf, float velocityPrediction)
    : ignored_(ignored),
      layerOf_(layerOf),
      prediction_(velocityPrediction),
      cache_(std::make_unique<btHashedOverlappingPairCache>()) {}

LayeredBroadphase::~LayeredBroadphase() { assert(loneProxies_ == 0); }

int LayeredBroadphase::TreeFor(int layer) const {
  const auto l = static_cast<std::size_t>(layer);
  return (ignored_[l] >> l & 1u) != 0 ? 1 + layer : 0;
}

btDbvtBroadphase& LayeredBroadphase::Shared() {
  if (!shared_) {
    shared_ = std::make_unique<btDbvtBroadphase>(cache_.get());
    shared_->setVelocityPrediction(prediction_);
  }
  return *shared_;
}

btDbvt& LayeredBroadphase::Lone(int tree, int lane) {
  auto& t = lone_[static_cast<std::size_t>(tree)][static_cast<std::size_t>(lane)];
  if (!t) t = std::make_unique<btDbvt>();
  return *t;
}

int LayeredBroadphase::treeCount() const {
  return (shared_ ? 1 : 0) + static_cast<int>(std::count_if(lone_.begin(), lone_.end(), [](const auto& lanes) {
           return std::any_of(lanes.begin(), lanes.end(), [](const auto& t) { return t != nullptr; });
         }));
}

void LayeredBroadphase::PairAcross(btBroadphaseProxy* proxy, int tree) {
  PairWithLeaves collider;
  collider.cache = cache_.get();
  collider.self = proxy;
  Across(proxy, tree, collider);
}

void LayeredBroadphase::Across(const btBroadphaseProxy* proxy, int tree, btDbvt::ICollide& collider) const {
  const int layer = layerOf_(proxy);
  const std::uint32_t pairsWith = ~ignored_[static_cast<std::size_t>(layer)];
  const btDbvtVolume& volume = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
  // The shared tree always (the filter still judges each pair); a lone tree only when this
  // body's layer pairs with its layer.
  if (tree != 0 && shared_)
    for (const btDbvt& set : shared_->m_sets)
      if (set.m_root != nullptr) set.collideTV(set.m_root, volume, collider);
  for (int t = 1; t < kTrees; ++t) {
    if (t == tree || (pairsWith >> (t - 1) & 1u) == 0) continue;
    for (const auto& other : lone_[static_cast<std::size_t>(t)])
      if (other && other->m_root != nullptr) other->collideTV(other->m_root, volume, collider);
  }
}

btBroadphaseProxy* LayeredBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                  void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                  btDispatcher* dispatcher) {
  btBroadphaseProxy probe(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
  const int tree = TreeFor(layerOf_(&probe));
  // Wraps rather than overflows; a number comes round again only after two billion bodies.
  if (nextUid_ >= kMaxUid) nextUid_ = 0;
  btBroadphaseProxy* proxy = nullptr;
  if (tree == 0) {
    // The tree numbers the proxy and pairs it with its own members at once, filing the pairs
    // under that number: start it from the shared count.
    btDbvtBroadphase& t = Shared();
    t.m_gid = nextUid_;
    proxy = t.createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup, collisionFilterMask, dispatcher);
    nextUid_ = t.m_gid;
  } else {
    auto* p = new LoneProxy(aabbMin, aabbMax, userPtr, collisionFilterGroup, collisionFilterMask);
    p->m_uniqueId = ++nextUid_;
    p->stage = LoneProxy::kStage;
    p->tree = tree;
    p->lane = p->m_uniqueId % kLanes;
    p->leaf = Lone(tree, p->lane).insert(btDbvtVolume::FromMM(aabbMin, aabbMax), p);
    ++loneProxies_;
    proxy = p;
  }
  PairAcross(proxy, tree);
  return proxy;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
  const int tree = TreeOf(proxy);
  if (tree == 0) {
    Shared().destroyProxy(proxy, dispatcher);
    return;
  }
  auto* p = static_cast<LoneProxy*>(proxy);
  Lone(tree, p->lane).remove(p->leaf);
  cache_->removeOverlappingPairsContainingProxy(p, dispatcher);
  delete p;
  --loneProxies_;
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
  const int index = TreeOf(proxy);
  auto* p = static_cast<btDbvtProxy*>(proxy);
  if (index == 0) {
    const btDbvtNode* leafBefore = p->leaf;
    const btDbvtVolume before = p->leaf->volume;
    Shared().setAabb(proxy, aabbMin, aabbMax, dispatcher);
    // The tree searched again only if the leaf grew past its slack; so do the others.
    if (p->leaf != leafBefore || !SameVolume(p->leaf->volume, before)) PairAcross(proxy, 0);
    return;
  }
  if (!RefitLone(proxy, aabbMin, aabbMax)) return;
  loneMoved_ = true;
  PairAcross(proxy, index);
}

// Touches only the proxy and its lane's tree, so lanes may be refitted side by side.
bool LayeredBroadphase::RefitLone(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax) {
  auto* p = static_cast<LoneProxy*>(proxy);
  // The leaf is refitted the way the shared tree refits its own, with slack ahead of the motion,
  // only more of it, so that a walker searches again only every dozen steps or so.
  btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
  btDbvt& tree = Lone(p->tree, p->lane);
  bool moved = false;
  if (Intersect(p->leaf->volume, volume)) {
    const btVector3 delta = aabbMin - p->m_aabbMin;
    btVector3 velocity((p->m_aabbMax - p->m_aabbMin) / 2 * prediction_ * kLonePrediction);
    for (int i = 0; i < 3; ++i)
      if (delta[i] < 0) velocity[i] = -velocity[i];
    moved = tree.update(p->leaf, volume, velocity, kLoneMargin);
  } else {
    tree.update(p->leaf, volume);
    moved = true;
  }
  p->m_aabbMin = aabbMin;
  p->m_aabbMax = aabbMax;
  return moved;
}

void LayeredBroadphase::SetAabbs(const std::vector<Refit>& refits, btDispatcher* dispatcher) {
  const std::size_t n = refits.size();
  moved_.assign(n, 0);
  if (found_.size() < n) found_.resize(n);
  // Each lane's leaves in the list's order, then its step of upkeep, by whichever thread takes it.
  ParallelFor(n < kMinSpreadRefits ? nullptr : loop_, kLanes, 1, [&](int begin, int end) {
    for (std::size_t i = 0; i < n; ++i) {
      const Refit& r = refits[i];
      if (TreeOf(r.proxy) == 0) continue;
      const int lane = static_cast<const LoneProxy*>(r.proxy)->lane;
      if (lane >= begin && lane < end) moved_[i] = RefitLone(r.proxy, r.aabbMin, r.aabbMax) ? 1 : 0;
    }
    for (int lane = begin; lane < end; ++lane)
      for (auto& lanes : lone_)
        if (auto& t = lanes[static_cast<std::size_t>(lane)]) t->optimizeIncremental(1);
  });
  // What each moved lone leaf meets, looked for over the threads: nothing changes the trees now.
  NoteLeaves prototype;
  prototype.cache = cache_.get();
  ParallelFor(loop_, static_cast<int>(n), kMinSearchChunk, [&](int begin, int end) {
    NoteLeaves note = prototype;
    for (int k = begin; k < end; ++k) {
      const auto i = static_cast<std::size_t>(k);
      found_[i].clear();
      if (moved_[i] == 0) continue;
      note.self = refits[i].proxy;
      note.found = &found_[i];
      Across(refits[i].proxy, TreeOf(refits[i].proxy), note);
    }
  });
  // In the list's order. A shared body now meets the lone leaves' new boxes rather than some old
  // ones, and a lone one the shared leaves' old boxes: pairs only old boxes gave are stale, and
  // calculateOverlappingPairs drops them.
  for (std::size_t i = 0; i < n; ++i) {
    const Refit& r = refits[i];
    if (TreeOf(r.proxy) == 0) {
      setAabb(r.proxy, r.aabbMin, r.aabbMax, dispatcher);
      continue;
    }
    if (moved_[i] == 0) continue;
    loneMoved_ = true;
    for (btBroadphaseProxy* other : found_[i]) {
      // The order Bullet's own tree collider uses.
      btBroadphaseProxy* a = r.proxy;
      btBroadphaseProxy* b = other;
      if (a > b) std::swap(a, b);
      cache_->addOverlappingPair(a, b);
    }
  }
}

bool LayeredBroadphase::FileInPlace(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                                    const btVector3& aabbMax) const {
  // The shared tree moves a proxy between its sets by age even when its box stays put.
  if (TreeOf(proxy) == 0) return false;
  auto* p = static_cast<btDbvtProxy*>(proxy);
  if (!p->leaf->volume.Contain(btDbvtVolume::FromMM(aabbMin, aabbMax))) return false;
  p->m_aabbMin = aabbMin;
  p->m_aabbMax = aabbMax;
  return true;
}

void LayeredBroadphase::getAabb(btBroadphaseProxy* proxy, btVector3& aabbMin, btVector3& aabbMax) const {
  aabbMin = proxy->m_aabbMin;
  aabbMax = proxy->m_aabbMax;
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& callback,
                                const btVector3& aabbMin, const btVector3& aabbMax) {
  if (shared_) shared_->rayTest(rayFrom, rayTo, callback, aabbMin, aabbMax);
  AabbVisitor visit;
  visit.callback = &callback;
  for (const auto& lanes : lone_)
    for (const auto& t : lanes)
      if (t && t->m_root != nullptr) btDbvt::rayTest(t->m_root, rayFrom, rayTo, visit);
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
  if (shared_) shared_->aabbTest(aabbMin, aabbMax, callback);
  AabbVisitor visit;
  visit.callback = &callback;
  const btDbvtVolume bounds = btDbvtVolume::FromMM(aabbMin, aabbMax);
  for (const auto& lanes : lone_)
    for (const auto& t : lanes)
      if (t && t->m_root != nullptr) t->collideTV(t->m_root, bounds, visit);
}

void LayeredBroadphase::DropStalePairs(btDispatcher* dispatcher) {
  btBroadphasePairArray& pairs = cache_->getOverlappingPairArray();
  for (int i = 0; i < pairs.size();) {
    const auto* a = static_cast<btDbvtProxy*>(pairs[i].m_pProxy0);
    const auto* b = static_cast<btDbvtProxy*>(pairs[i].m_pProxy1);
    // Removing moves the last pair into this place, which is looked at next.
    if (!Intersect(a->leaf->volume, b->leaf->volume))
      cache_->removeOverlappingPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1, dispatcher);
    else ++i;
  }
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
  if (shared_) shared_->calculateOverlappingPairs(dispatcher);
  if (std::exchange(loneMoved_, false)) DropStalePairs(dispatcher);
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
  bool any = false;
  if (shared_ && (shared_->m_sets[0].m_root != nullptr || shared_->m_sets[1].m_root != nullptr)) {
    btVector3 lo, hi;
    shared_->getBroadphaseAabb(lo, hi);
    Grow(any, aabbMin, aabbMax, lo, hi);
  }
  for (const auto& lanes : lone_)
    for (const auto& t : lanes)
      if (t && t->m_root != nullptr) Grow(any, aabbMin, aabbMax, t->m_root->volume.Mins(), t->m_root->volume.Maxs());
  if (!any) aabbMin = aabbMax = btVector3(0, 0, 0);
}

void LayeredBroadphase::resetPool(btDispatcher* dispatcher) {
  if (shared_) shared_->resetPool(dispatcher);
}

}  // namespace hr
