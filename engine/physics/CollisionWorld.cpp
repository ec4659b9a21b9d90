#include "engine/physics/CollisionWorld.h"

#include <array>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <btBulletCollisionCommon.h>

#include "engine/core/ParallelLoop.h"
#include "engine/physics/LayeredBroadphase.h"

namespace hr {

namespace {

// Manifold points further apart than this are dropped; small so that a stale point cannot keep a
// pair alive after the bodies have slid apart.
constexpr float kBreakingThreshold = 0.05f;
constexpr int kPushIterations = 4;
constexpr float kVelocityPrediction = 1.0f;
// Bodies per chunk when boxes and velocities are spread over threads: each is a few dozen
// nanoseconds, so a chunk of a few hundred is worth handing over.
constexpr int kMinChunk = 256;

btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

bool Finite(float v) { return std::isfinite(v); }

void Validate(const ShapeDesc& s) {
  auto fail = [](const std::string& what) { throw std::invalid_argument("physics: " + what); };
  switch (s.kind) {
    case ShapeKind::Box:
      for (int i = 0; i < 3; ++i) {
        if (!Finite(s.halfExtents[i]) || s.halfExtents[i] <= 0.0f) fail("box half extents must be finite and positive");
      }
      break;
    case ShapeKind::Sphere:
      if (!Finite(s.radius) || s.radius <= 0.0f) fail("sphere radius must be finite and positive");
      break;
    case ShapeKind::Capsule:
      if (!Finite(s.radius) || s.radius <= 0.0f) fail("capsule radius must be finite and positive");
      if (!Finite(s.height) || s.height < 0.0f) fail("capsule height must be finite and not negative");
      break;
  }
}

void ValidatePose(glm::vec3 p, glm::quat q) {
  for (int i = 0; i < 3; ++i) {
    if (!Finite(p[i])) throw std::invalid_argument("physics: body position must be finite");
  }
  for (int i = 0; i < 4; ++i) {
    if (!Finite(q[i])) throw std::invalid_argument("physics: body rotation must be finite");
  }
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& s) {
  switch (s.kind) {
    case ShapeKind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
      // Bullet rounds box corners by the margin; keep it small, and inside thin boxes.
      float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
      box->setMargin(std::min(0.01f, smallest * 0.5f));
      return box;
    }
    case ShapeKind::Sphere: return std::make_unique<btSphereShape>(s.radius);
    case ShapeKind::Capsule:
      return std::make_unique<btCapsuleShape>(s.radius, std::max(0.0f, s.height - 2.0f * s.radius));
  }
  return nullptr;
}

class Dispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  btPersistentManifold* getNewManifold(const btCollisionObject* a, const btCollisionObject* b) override {
    btPersistentManifold* m = btCollisionDispatcher::getNewManifold(a, b);
    m->setContactBreakingThreshold(kBreakingThreshold);
    m->setContactProcessingThreshold(kBreakingThreshold);
    return m;
  }
};

// Whether the box body's shape, widened by Bullet's breaking threshold, misses the other body's
// widened world box along one of the box's own axes. A turned box's world box is far bigger than
// the box: a thin finish line across the route at an angle holds hundreds of walkers.
bool BoxMisses(const btCollisionObject& box, const btBroadphaseProxy& other) {
  const auto& shape = static_cast<const btBoxShape&>(*box.getCollisionShape());
  const btTransform& t = box.getWorldTransform();
  const btVector3 half = shape.getHalfExtentsWithMargin() +
                         btVector3(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
  const btVector3 centre = (other.m_aabbMin + other.m_aabbMax) * btScalar(0.5);
  const btVector3 extent = (other.m_aabbMax - other.m_aabbMin) * btScalar(0.5);
  const btVector3 offset = centre - t.getOrigin();
  const btMatrix3x3& basis = t.getBasis();
  for (int i = 0; i < 3; ++i) {
    const btVector3 axis = basis.getColumn(i);
    const btScalar reach =
        half[i] + btFabs(axis.x()) * extent.x() + btFabs(axis.y()) * extent.y() + btFabs(axis.z()) * extent.z();
    if (btFabs(axis.dot(offset)) > reach) return true;
  }
  return false;
}

// Shapes whose widened boxes miss each other are further apart than twice Bullet's breaking
// threshold, well past kContactMargin, so such a pair is left untested: a crowd near a trigger
// keeps many of them, and each would cost a full convex test on this thread.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  const btBroadphaseProxy& a = *pair.m_pProxy0;
  const btBroadphaseProxy& b = *pair.m_pProxy1;
  const auto& x = *static_cast<const btCollisionObject*>(a.m_clientObject);
  const auto& y = *static_cast<const btCollisionObject*>(b.m_clientObject);
  // A body Bullet switched off for an outsize box keeps a stale one: leave it to Bullet.
  if (x.getActivationState() != DISABLE_SIMULATION && y.getActivationState() != DISABLE_SIMULATION) {
    if (!TestAabbAgainstAabb2(a.m_aabbMin, a.m_aabbMax, b.m_aabbMin, b.m_aabbMax)) return;
    if (x.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE && BoxMisses(x, b)) return;
    if (y.getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE && BoxMisses(y, a)) return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

ShapeDesc ShapeDesc::Box(glm::vec3 halfExtents) {
  ShapeDesc s;
  s.kind = ShapeKind::Box;
  s.halfExtents = halfExtents;
  return s;
}
ShapeDesc ShapeDesc::Sphere(float radius) {
  ShapeDesc s;
  s.kind = ShapeKind::Sphere;
  s.radius = radius;
  return s;
}
ShapeDesc ShapeDesc::Capsule(float radius, float height) {
  ShapeDesc s;
  s.kind = ShapeKind::Capsule;
  s.radius = radius;
  s.height = height;
  return s;
}

struct Body {
  BodyId id = 0;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  bool trigger = false;
  bool moving = false;
  bool enabled = true;
  bool inWorld = false;
  std::uint64_t owner = 0;
  int layer = 0;
  void* user = nullptr;
  glm::vec3 lastPosition{0.0f};
  glm::vec3 velocity{0.0f};

  bool StaticSolid() const { return enabled && !moving && !trigger; }
};

namespace {

Body* BodyOf(const btCollisionObject* o) { return static_cast<Body*>(o->getUserPointer()); }

bool SameOwner(const Body* a, const Body* b) { return a->owner != 0 && a->owner == b->owner; }

int ClampLayer(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

class OwnerFilter : public btOverlapFilterCallback {
 public:
  /// Bit b of ignored[a]: layers a and b never pair.
  std::array<std::uint32_t, 32> ignored{};

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Body* a = BodyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Body* b = BodyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // Scenery never pairs with scenery: contacts need a moving body on one side.
    return a != b && (a->moving || b->moving) && !SameOwner(a, b) &&
           (ignored[static_cast<std::size_t>(a->layer)] & (1u << b->layer)) == 0;
  }
};

int LayerOfProxy(const btBroadphaseProxy* p) {
  return BodyOf(static_cast<const btCollisionObject*>(p->m_clientObject))->layer;
}

// Collects, for one moving body, the deepest penetration into each static solid.
class PushCallback : public btCollisionWorld::ContactResultCallback {
 public:
  explicit PushCallback(const Body* self) : self_(self) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Body* other = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return other != self_ && other->StaticSolid() && !SameOwner(self_, other);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    float depth = -cp.getDistance();
    if (depth <= CollisionWorld::kPushSkin) return 0;
    // The normal points from object 1 towards object 0.
    bool selfIsFirst = BodyOf(w0->getCollisionObject()) == self_;
    const Body* other = BodyOf(selfIsFirst ? w1->getCollisionObject() : w0->getCollisionObject());
    glm::vec3 n = ToGlm(cp.m_normalWorldOnB);
    if (!selfIsFirst) n = -n;
    auto it = std::find_if(hits_.begin(), hits_.end(), [&](const Hit& h) { return h.other == other; });
    if (it == hits_.end()) {
      hits_.push_back({other, n, depth});
    } else if (depth > it->depth) {
      it->normal = n;
      it->depth = depth;
    }
    return 0;
  }

  glm::vec3 Push() const {
    glm::vec3 total{0.0f};
    for (const Hit& h : hits_) total += h.normal * (h.depth - CollisionWorld::kPushSkin);
    return total;
  }

 private:
  struct Hit {
    const Body* other;
    glm::vec3 normal;
    float depth;
  };
  const Body* self_;
  std::vector<Hit> hits_;
};

// Bullet's world with the refresh of the moving bodies' boxes spread over threads. A box is
// measured on any thread, and one that still fits the room its broadphase leaf left it is filed
// there and then; the bodies that outgrew their leaves are refitted together, in the world's
// order, leaving the pairs Bullet's own refresh would have (the broadphase spreads the crowd
// layers' share of that over the threads too).
class SpreadWorld final : public btCollisionWorld {
 public:
  SpreadWorld(btDispatcher* dispatcher, LayeredBroadphase* broadphase, btCollisionConfiguration* config)
      : btCollisionWorld(dispatcher, broadphase, config), broadphase_(broadphase) {}

  ParallelLoop* loop = nullptr;

  void updateAabbs() override {
    const int n = m_collisionObjects.size();
    boxes_.resize(static_cast<std::size_t>(n));
    ParallelFor(loop, n, kMinChunk, [&](int begin, int end) {
      for (int i = begin; i < end; ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        Box& box = boxes_[static_cast<std::size_t>(i)];
        box.state = m_forceUpdateAllAabbs || o->isActive() ? File(*o, box) : Box::kFiled;
      }
    });
    refits_.clear();
    for (int i = 0; i < n; ++i) {
      const Box& box = boxes_[static_cast<std::size_t>(i)];
      if (box.state == Box::kRefit) refits_.push_back({m_collisionObjects[i]->getBroadphaseHandle(), box.lo, box.hi});
      else if (box.state == Box::kOutsize) updateSingleAabb(m_collisionObjects[i]);
    }
    broadphase_->SetAabbs(refits_, m_dispatcher1);
  }

 private:
  struct Box {
    enum State : unsigned char { kFiled, kRefit, kOutsize };
    btVector3 lo, hi;
    State state;
  };

  // The box Bullet's refresh would give it, filed there and then if its leaf still holds it.
  Box::State File(btCollisionObject& o, Box& box) const {
    o.getCollisionShape()->getAabb(o.getWorldTransform(), box.lo, box.hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    box.lo -= threshold;
    box.hi += threshold;
    // Bullet switches off a moving body this big; leave that to it.
    if (!o.isStaticObject() && (box.hi - box.lo).length2() >= btScalar(1e12)) return Box::kOutsize;
    return broadphase_->FileInPlace(o.getBroadphaseHandle(), box.lo, box.hi) ? Box::kFiled : Box::kRefit;
  }

  LayeredBroadphase* broadphase_;
  std::vector<Box> boxes_;  // by place in the world's list
  std::vector<LayeredBroadphase::Refit> refits_;
};

struct Pair {
  BodyId a;
  BodyId b;
  bool trigger;
  bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool SameBodies(const Pair& o) const { return a == o.a && b == o.b; }
};

}  // namespace

struct CollisionWorld::Impl {
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  OwnerFilter filter;
  LayeredBroadphase broadphase{filter.ignored, LayerOfProxy, kVelocityPrediction};
  SpreadWorld world{&dispatcher, &broadphase, &config};

  // Slot index is the low 32 bits of an id, the slot's generation the high 32.
  std::vector<std::unique_ptr<Body>> slots;
  std::vector<std::uint32_t> generations;
  std::vector<std::uint32_t> freeSlots;
  std::size_t count = 0;

  std::vector<unsigned char> solid;  // by slot: a moving solid in the world, pushed out of scenery
  std::vector<Pair> previous;
  std::vector<Pair> current;
  std::vector<ContactEvent> events;

  Impl() {
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(NearCallback);
    world.setForceUpdateAllAabbs(false);
  }

  ~Impl() {
    for (auto& b : slots) {
      if (b && b->inWorld) world.removeCollisionObject(b->object.get());
    }
  }

  Body* Find(BodyId id) const {
    std::uint32_t slot = static_cast<std::uint32_t>(id & 0xffffffffu);
    std::uint32_t gen = static_cast<std::uint32_t>(id >> 32);
    if (id == 0 || slot >= slots.size() || generations[slot] != gen) return nullptr;
    return slots[slot].get();
  }

  Body& Get(BodyId id) const {
    Body* b = Find(id);
    if (!b) throw std::invalid_argument("physics: unknown body " + std::to_string(id));
    return *b;
  }

  void Insert(Body& b) {
    if (b.inWorld || !b.enabled) return;
    world.addCollisionObject(b.object.get());
    b.inWorld = true;
  }

  void Extract(Body& b) {
    if (!b.inWorld) return;
    world.removeCollisionObject(b.object.get());
    b.inWorld = false;
  }

  // The pair state changes behind the world's back (shape or filter), so it is rebuilt.
  void Reinsert(Body& b) {
    if (!b.inWorld) return;
    Extract(b);
    Insert(b);
  }

  void ForgetPairs(BodyId id) {
    std::erase_if(previous, [id](const Pair& p) { return p.a == id || p.b == id; });
  }

  void ApplyFlags(Body& b) {
    int flags =
        b.object->getCollisionFlags() & ~(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                          btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    flags |= b.moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    b.object->setCollisionFlags(flags);
    // A kinematic object never falls asleep, so every pair with one stays tested and its box is
    // refreshed each step; static ones sleep, and only a teleport refreshes theirs.
    b.object->forceActivationState(b.moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  }

  void PushOut(Body& b) {
    for (int i = 0; i < kPushIterations; ++i) {
      PushCallback hits(&b);
      world.contactTest(b.object.get(), hits);
      glm::vec3 push = hits.Push();
      if (push == glm::vec3(0.0f)) return;
      btTransform& t = b.object->getWorldTransform();
      t.setOrigin(t.getOrigin() + ToBt(push));
      world.updateSingleAabb(b.object.get());
    }
  }

  void CollectPairs() {
    current.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      int points = m->getNumContacts();
      if (points == 0) continue;
      float closest = m->getContactPoint(0).getDistance();
      for (int p = 1; p < points; ++p) closest = std::min(closest, m->getContactPoint(p).getDistance());
      if (closest >= kContactMargin) continue;
      const Body* x = BodyOf(m->getBody0());
      const Body* y = BodyOf(m->getBody1());
      BodyId a = std::min(x->id, y->id);
      BodyId b = std::max(x->id, y->id);
      current.push_back({a, b, x->trigger || y->trigger});
    }
    std::sort(current.begin(), current.end());
    current.erase(
        std::unique(current.begin(), current.end(), [](const Pair& l, const Pair& r) { return l.SameBodies(r); }),
        current.end());
  }

  void Diff() {
    events.clear();
    auto p = previous.begin();
    auto c = current.begin();
    while (p != previous.end() || c != current.end()) {
      if (c == current.end() || (p != previous.end() && *p < *c)) {
        events.push_back({ContactPhase::Exit, p->trigger, p->a, p->b});
        ++p;
      } else if (p == previous.end() || *c < *p) {
        events.push_back({ContactPhase::Enter, c->trigger, c->a, c->b});
        ++c;
      } else {
        events.push_back({ContactPhase::Stay, c->trigger, c->a, c->b});
        ++p;
        ++c;
      }
    }
    previous.swap(current);
  }
};

CollisionWorld::CollisionWorld() : impl_(std::make_unique<Impl>()) {}
CollisionWorld::~CollisionWorld() = default;

BodyId CollisionWorld::Add(const BodyDesc& desc) {
  Validate(desc.shape);
  ValidatePose(desc.position, desc.rotation);
  std::uint32_t slot;
  if (!impl_->freeSlots.empty()) {
    slot = impl_->freeSlots.back();
    impl_->freeSlots.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(impl_->slots.size());
    impl_->slots.emplace_back();
    impl_->generations.push_back(0);
  }
  std::uint32_t gen = ++impl_->generations[slot];
  auto body = std::make_unique<Body>();
  body->id = (static_cast<BodyId>(gen) << 32) | slot;
  body->shape = MakeShape(desc.shape);
  body->object = std::make_unique<btCollisionObject>();
  body->object->setCollisionShape(body->shape.get());
  body->object->setUserPointer(body.get());
  body->object->setWorldTransform(btTransform(ToBt(glm::normalize(desc.rotation)), ToBt(desc.position)));
  body->trigger = desc.trigger;
  body->moving = desc.moving;
  body->owner = desc.owner;
  body->layer = ClampLayer(desc.layer);
  body->user = desc.user;
  body->lastPosition = desc.position;
  impl_->ApplyFlags(*body);
  impl_->Insert(*body);
  BodyId id = body->id;
  impl_->slots[slot] = std::move(body);
  ++impl_->count;
  return id;
}

void CollisionWorld::Remove(BodyId id) {
  Body* b = impl_->Find(id);
  if (!b) return;
  impl_->Extract(*b);
  impl_->ForgetPairs(id);
  std::uint32_t slot = static_cast<std::uint32_t>(id & 0xffffffffu);
  impl_->slots[slot].reset();
  impl_->freeSlots.push_back(slot);
  --impl_->count;
}

bool CollisionWorld::Contains(BodyId id) const { return impl_->Find(id) != nullptr; }

void CollisionWorld::SetEnabled(BodyId id, bool enabled) {
  Body& b = impl_->Get(id);
  if (b.enabled == enabled) return;
  b.enabled = enabled;
  if (enabled) {
    // No velocity spike from motion made while it was switched off.
    b.lastPosition = ToGlm(b.object->getWorldTransform().getOrigin());
    b.velocity = glm::vec3(0.0f);
    impl_->Insert(b);
  } else {
    impl_->Extract(b);
    impl_->ForgetPairs(id);
  }
}

bool CollisionWorld::Enabled(BodyId id) const { return impl_->Get(id).enabled; }

void CollisionWorld::SetTransform(BodyId id, glm::vec3 position, glm::quat rotation) {
  ValidatePose(position, rotation);
  Body& b = impl_->Get(id);
  b.object->setWorldTransform(btTransform(ToBt(glm::normalize(rotation)), ToBt(position)));
  // A moving body's box is refreshed by the step (its push-out measures the shape itself).
  if (b.inWorld && !b.moving) impl_->world.updateSingleAabb(b.object.get());
}

void CollisionWorld::SetShape(BodyId id, const ShapeDesc& shape) {
  Validate(shape);
  Body& b = impl_->Get(id);
  auto fresh = MakeShape(shape);
  bool wasIn = b.inWorld;
  impl_->Extract(b);
  b.object->setCollisionShape(fresh.get());
  b.shape = std::move(fresh);
  if (wasIn) impl_->Insert(b);
}

void CollisionWorld::SetTrigger(BodyId id, bool trigger) {
  Body& b = impl_->Get(id);
  if (b.trigger == trigger) return;
  b.trigger = trigger;
  impl_->ApplyFlags(b);
}

void CollisionWorld::SetMoving(BodyId id, bool moving) {
  Body& b = impl_->Get(id);
  if (b.moving == moving) return;
  b.moving = moving;
  b.velocity = glm::vec3(0.0f);
  b.lastPosition = ToGlm(b.object->getWorldTransform().getOrigin());
  impl_->ApplyFlags(b);
  // The pair filter depends on the flag.
  impl_->Reinsert(b);
}

void CollisionWorld::SetOwner(BodyId id, std::uint64_t owner) {
  Body& b = impl_->Get(id);
  if (b.owner == owner) return;
  b.owner = owner;
  impl_->Reinsert(b);
}

void CollisionWorld::SetLayer(BodyId id, int layer) {
  Body& b = impl_->Get(id);
  layer = ClampLayer(layer);
  if (b.layer == layer) return;
  b.layer = layer;
  impl_->Reinsert(b);
}

void CollisionWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  a = ClampLayer(a);
  b = ClampLayer(b);
  auto& m = impl_->filter.ignored;
  const std::uint32_t before = m[static_cast<std::size_t>(a)];
  if (ignore) {
    m[static_cast<std::size_t>(a)] |= 1u << b;
    m[static_cast<std::size_t>(b)] |= 1u << a;
  } else {
    m[static_cast<std::size_t>(a)] &= ~(1u << b);
    m[static_cast<std::size_t>(b)] &= ~(1u << a);
  }
  if (m[static_cast<std::size_t>(a)] == before) return;
  // Pairs already cached were admitted under the old rule: reinsert the bodies of both layers.
  for (auto& slot : impl_->slots)
    if (slot && (slot->layer == a || slot->layer == b)) impl_->Reinsert(*slot);
}

bool CollisionWorld::LayersIgnored(int a, int b) const {
  return (impl_->filter.ignored[static_cast<std::size_t>(ClampLayer(a))] & (1u << ClampLayer(b))) != 0;
}

void CollisionWorld::SetUser(BodyId id, void* user) { impl_->Get(id).user = user; }

glm::vec3 CollisionWorld::Position(BodyId id) const {
  return ToGlm(impl_->Get(id).object->getWorldTransform().getOrigin());
}
glm::quat CollisionWorld::Rotation(BodyId id) const {
  return ToGlm(impl_->Get(id).object->getWorldTransform().getRotation());
}
glm::vec3 CollisionWorld::Velocity(BodyId id) const { return impl_->Get(id).velocity; }
void* CollisionWorld::User(BodyId id) const { return impl_->Get(id).user; }
bool CollisionWorld::Trigger(BodyId id) const { return impl_->Get(id).trigger; }
bool CollisionWorld::Moving(BodyId id) const { return impl_->Get(id).moving; }
bool CollisionWorld::MovesOn(BodyId id, int layer) const {
  const Body& b = impl_->Get(id);
  return b.enabled && b.moving && b.layer == layer;
}
int CollisionWorld::Layer(BodyId id) const { return impl_->Get(id).layer; }
void CollisionWorld::UseThreads(ParallelLoop* loop) {
  impl_->world.loop = loop;
  impl_->broadphase.UseThreads(loop);
}
std::size_t CollisionWorld::Count() const { return impl_->count; }

const std::vector<ContactEvent>& CollisionWorld::Step(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) throw std::invalid_argument("physics: step length must be positive");
  Impl& m = *impl_;
  // Which bodies to push, sorted out over the threads; the pushes in slot order on this one.
  m.solid.resize(m.slots.size());
  ParallelFor(m.world.loop, static_cast<int>(m.slots.size()), kMinChunk, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      const Body* b = m.slots[static_cast<std::size_t>(i)].get();
      m.solid[static_cast<std::size_t>(i)] = b != nullptr && b->inWorld && b->moving && !b->trigger ? 1 : 0;
    }
  });
  for (std::size_t i = 0; i < m.slots.size(); ++i)
    if (m.solid[i] != 0) m.PushOut(*m.slots[i]);
  // Stale manifold points drift with the bodies and can keep a pair alive (or report odd
  // depths); every step measures afresh.
  for (int i = 0, n = m.dispatcher.getNumManifolds(); i < n; ++i)
    m.dispatcher.getManifoldByIndexInternal(i)->clearManifold();
  m.world.performDiscreteCollisionDetection();
  m.CollectPairs();
  m.Diff();
  ParallelFor(m.world.loop, static_cast<int>(m.slots.size()), kMinChunk, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      Body* b = m.slots[static_cast<std::size_t>(i)].get();
      if (b == nullptr || !b->moving) continue;
      glm::vec3 now = ToGlm(b->object->getWorldTransform().getOrigin());
      b->velocity = b->enabled ? (now - b->lastPosition) / dt : glm::vec3(0.0f);
      b->lastPosition = now;
    }
  });
  return m.events;
}

}  // namespace hr
