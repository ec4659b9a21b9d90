#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace hr {

namespace {

// Colliders per chunk when a step is spread over threads: a pose costs a fraction of a
// microsecond, so a chunk must hold hundreds to be worth a thread.
constexpr int kMinBodyChunk = 256;

bool SameShape(const ShapeDesc& a, const ShapeDesc& b) {
  return a.kind == b.kind && a.halfExtents == b.halfExtents && a.radius == b.radius && a.height == b.height;
}

// What a sync remembers is finite (it remembers only poses and shapes it could use), so equal
// bits are equal values, and a NaN read now never matches; a zero that turned into -0 only costs
// a full sync. Cheaper than comparing float by float, which scenery does every step.
template <typename T>
bool SameBits(const T& now, const T& remembered) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(std::uint32_t) == 0);
  std::array<std::uint32_t, sizeof(T) / sizeof(std::uint32_t)> a, b;
  std::memcpy(a.data(), &now, sizeof(T));
  std::memcpy(b.data(), &remembered, sizeof(T));
  return a == b;
}

// The nearest enabled body on the object or above it.
Rigidbody* OwningBody(const GameObject& g) {
  for (const Transform* t = &g.transform(); t != nullptr; t = t->parent()) {
    for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
  }
  return nullptr;
}

}  // namespace

void PhysicsSystem::Register(Collider& c) {
  if (c.listed_ < 0) {
    c.listed_ = static_cast<std::ptrdiff_t>(colliders_.size());
    colliders_.push_back(&c);
  }
  ownersDirty_ = true;
  SetOwner(c, OwningBody(c.gameObject()));
  Sync(c);
  if (c.body_ != 0) {
    world_.SetMoving(c.body_, c.owner_ != nullptr);
    world_.SetOwner(c.body_, c.owner_ ? c.owner_->GetInstanceID() : 0);
  }
}

void PhysicsSystem::Unlist(Collider& c) {
  if (c.listed_ < 0) return;
  // A hole, closed at the next step: erasing here would make tearing down a crowd quadratic.
  colliders_[static_cast<std::size_t>(c.listed_)] = nullptr;
  c.listed_ = -1;
  ++holes_;
}

void PhysicsSystem::CloseHoles() {
  if (holes_ == 0) return;
  std::size_t w = 0;
  for (Collider* c : colliders_) {
    if (c == nullptr) continue;
    c->listed_ = static_cast<std::ptrdiff_t>(w);
    colliders_[w++] = c;
  }
  colliders_.resize(w);
  holes_ = 0;
}

void PhysicsSystem::SetOwner(Collider& c, Rigidbody* rb) {
  if (c.owner_ == rb) return;
  // Scenery from now on, or no longer: what the last sync remembered says nothing either way.
  c.syncedAtRoot_ = false;
  if (c.owner_ != nullptr) std::erase(c.owner_->colliders_, &c);
  c.owner_ = rb;
  if (rb != nullptr) rb->colliders_.push_back(&c);
}

void PhysicsSystem::Disable(Collider& c) {
  Unlist(c);
  if (c.body_ != 0) world_.SetEnabled(c.body_, false);
  SetOwner(c, nullptr);
  ownersDirty_ = true;
}

void PhysicsSystem::Unregister(Collider& c) {
  Unlist(c);
  if (c.body_ != 0) {
    byBody_.erase(c.body_);
    world_.Remove(c.body_);
    c.body_ = 0;
  }
  SetOwner(c, nullptr);
  ownersDirty_ = true;
}

void PhysicsSystem::Register(Rigidbody& rb) {
  if (rb.listed_ < 0) {
    rb.listed_ = static_cast<std::ptrdiff_t>(bodies_.size());
    bodies_.push_back(&rb);
  }
  rb.lastPosition_ = rb.transform().position();
  rb.velocity_ = Vec3(0.0f);
  ownersDirty_ = true;
}

void PhysicsSystem::Unregister(Rigidbody& rb) {
  if (rb.listed_ >= 0) {
    // Bodies are measured one by one, so their order does not matter: the last takes the place.
    Rigidbody* last = bodies_.back();
    bodies_[static_cast<std::size_t>(rb.listed_)] = last;
    last->listed_ = rb.listed_;
    bodies_.pop_back();
    rb.listed_ = -1;
  }
  rb.velocity_ = Vec3(0.0f);
  // Colliders that moved with it must not keep a dangling owner.
  for (Collider* c : rb.colliders_) {
    c->owner_ = nullptr;
    c->syncedAtRoot_ = false;
  }
  rb.colliders_.clear();
  ownersDirty_ = true;
}

void PhysicsSystem::UseThreads(std::shared_ptr<ParallelLoop> loop) {
  loop_ = std::move(loop);
  world_.UseThreads(loop_.get());
}

Collider* PhysicsSystem::ColliderOf(BodyId id) const {
  auto it = byBody_.find(id);
  return it == byBody_.end() ? nullptr : it->second;
}

void PhysicsSystem::ResolveOwners() {
  if (!ownersDirty_) return;
  ownersDirty_ = false;
  for (Collider* c : colliders_) {
    if (c == nullptr) continue;
    SetOwner(*c, OwningBody(c->gameObject()));
    if (c->body_ == 0) continue;
    world_.SetMoving(c->body_, c->owner_ != nullptr);
    world_.SetOwner(c->body_, c->owner_ ? c->owner_->GetInstanceID() : 0);
  }
}

void PhysicsSystem::SyncAll() {
  const int n = static_cast<int>(colliders_.size());
  slowSync_.assign(colliders_.size(), 0);
  ParallelFor(loop_.get(), n, kMinBodyChunk, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      const auto k = static_cast<std::size_t>(i);
      slowSync_[k] = SyncPose(*colliders_[k]) ? 0 : 1;
    }
  });
  // Whatever adds, removes, reshapes or re-files a body, in the order the colliders came.
  for (std::size_t k = 0; k < colliders_.size(); ++k)
    if (slowSync_[k] != 0) Sync(*colliders_[k]);
}

// The common cases, safe on any thread: scenery that nothing was written to since its last sync
// is left alone, and a moving body whose shape, flags and layer are as they were is only moved
// (its box is refreshed by the world's step). False: Sync must do it.
bool PhysicsSystem::SyncPose(Collider& c) {
  if (c.body_ == 0 || c.reportedBad_ || c.isTrigger != c.lastTrigger_) return false;
  if (c.owner_ == nullptr) return SceneryUnchanged(c);
  if (!world_.MovesOn(c.body_, c.gameObject().layer)) return false;
  const WorldShape w = c.ComputeWorldShape();
  if (!w.valid || !SameShape(w.shape, c.lastShape_)) return false;
  if (w.position != c.lastPosition_ || w.rotation != c.lastRotation_) {
    world_.SetTransform(c.body_, w.position, w.rotation);
    c.lastPosition_ = w.position;
    c.lastRotation_ = w.rotation;
  }
  return true;
}

// Compares what the world pose and shape are made of rather than counting writes: transforms and
// colliders are plain fields that anything may write.
bool PhysicsSystem::SceneryUnchanged(const Collider& c) const {
  const Transform& t = c.transform();
  if (!c.syncedAtRoot_ || t.parent() != nullptr || c.gameObject().layer != c.lastLayer_) return false;
  if (!SameBits(t.localPosition, c.lastLocalPosition_) || !SameBits(t.localRotation, c.lastLocalRotation_) ||
      !SameBits(t.localScale, c.lastLocalScale_) || !SameBits(c.center, c.lastCenter_))
    return false;
  if (!SameShape(c.LocalShape(glm::abs(t.localScale)), c.lastShape_) || c.ShapeRotation() != c.lastShapeRotation_)
    return false;
  return world_.Enabled(c.body_);
}

void PhysicsSystem::Remember(Collider& c) {
  const Transform& t = c.transform();
  c.syncedAtRoot_ = t.parent() == nullptr;
  c.lastLayer_ = c.gameObject().layer;
  c.lastLocalPosition_ = t.localPosition;
  c.lastLocalRotation_ = t.localRotation;
  c.lastLocalScale_ = t.localScale;
  c.lastCenter_ = c.center;
  c.lastShapeRotation_ = c.ShapeRotation();
}

void PhysicsSystem::Sync(Collider& c) {
  const WorldShape w = c.ComputeWorldShape();
  if (!w.valid) {
    if (!c.reportedBad_) {
      Log::Error(std::string("physics: ") + c.TypeName() + " on '" + c.gameObject().name +
                 "' has a size or pose that is not finite and positive; it takes no part in contacts");
      c.reportedBad_ = true;
    }
    if (c.body_ != 0) world_.SetEnabled(c.body_, false);
    return;
  }
  c.reportedBad_ = false;
  if (c.body_ == 0) {
    BodyDesc d;
    d.shape = w.shape;
    d.position = w.position;
    d.rotation = w.rotation;
    d.trigger = c.isTrigger;
    d.moving = c.owner_ != nullptr;
    d.owner = c.owner_ ? c.owner_->GetInstanceID() : 0;
    d.layer = c.gameObject().layer;
    d.user = &c;
    c.body_ = world_.Add(d);
    byBody_[c.body_] = &c;
  } else {
    world_.SetEnabled(c.body_, true);
    if (!SameShape(w.shape, c.lastShape_)) world_.SetShape(c.body_, w.shape);
    if (w.position != c.lastPosition_ || w.rotation != c.lastRotation_)
      world_.SetTransform(c.body_, w.position, w.rotation);
    if (c.isTrigger != c.lastTrigger_) world_.SetTrigger(c.body_, c.isTrigger);
    world_.SetLayer(c.body_, c.gameObject().layer);
  }
  c.lastShape_ = w.shape;
  c.lastPosition_ = w.position;
  c.lastRotation_ = w.rotation;
  c.lastTrigger_ = c.isTrigger;
  Remember(c);
}

void PhysicsSystem::FixedStep(float dt) { Step(dt); }

void PhysicsSystem::Step(float dt) {
  if (!(dt > 0.0f)) return;
  CloseHoles();
  ResolveOwners();
  SyncAll();
  events_ = world_.Step(dt);
  ApplyPushOut();
  ParallelFor(loop_.get(), static_cast<int>(bodies_.size()), kMinBodyChunk, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      Rigidbody* rb = bodies_[static_cast<std::size_t>(i)];
      const Vec3 now = rb->transform().position();
      rb->velocity_ = (now - rb->lastPosition_) / dt;
      rb->lastPosition_ = now;
    }
  });
  for (const ContactEvent& e : events_) Deliver(e);
}

void PhysicsSystem::ApplyPushOut() {
  // Each body moves by the largest push any of its solid colliders received. What each collider
  // was pushed by is read over the threads: a crowd is thousands of colliders, few of them pushed.
  moved_.resize(colliders_.size());
  ParallelFor(loop_.get(), static_cast<int>(colliders_.size()), kMinBodyChunk, [&](int begin, int end) {
    for (int i = begin; i < end; ++i) {
      const Collider* c = colliders_[static_cast<std::size_t>(i)];
      const bool pushable = c->body_ != 0 && c->owner_ != nullptr && !c->isTrigger && world_.Enabled(c->body_);
      moved_[static_cast<std::size_t>(i)] = pushable ? world_.Position(c->body_) - c->lastPosition_ : Vec3(0.0f);
    }
  });
  pushes_.clear();
  pushAt_.clear();
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    const Vec3 delta = moved_[i];
    if (delta == Vec3(0.0f)) continue;
    Collider* c = colliders_[i];
    const auto [at, first] = pushAt_.try_emplace(c->owner_, pushes_.size());
    if (first) {
      pushes_.emplace_back(c->owner_, delta);
    } else if (Vec3& push = pushes_[at->second].second; glm::length(delta) > glm::length(push)) {
      push = delta;
    }
  }
  for (auto& [rb, delta] : pushes_) {
    Transform& t = rb->transform();
    t.SetPosition(t.position() + delta);
  }
  if (pushes_.empty()) return;
  // Keep the colliders' recorded poses in step with the moved transforms.
  for (Collider* c : colliders_)
    if (c->owner_ != nullptr && pushAt_.contains(c->owner_)) Sync(*c);
}

void PhysicsSystem::Deliver(const ContactEvent& e) {
  using Hook = void (Component::*)(Collider&);
  Hook hook = nullptr;
  if (e.trigger) {
    hook = e.phase == ContactPhase::Enter  ? &Component::OnTriggerEnter
           : e.phase == ContactPhase::Stay ? &Component::OnTriggerStay
                                           : &Component::OnTriggerExit;
  } else {
    hook = e.phase == ContactPhase::Enter  ? &Component::OnCollisionEnter
           : e.phase == ContactPhase::Stay ? &Component::OnCollisionStay
                                           : &Component::OnCollisionExit;
  }
  Collider* a = ColliderOf(e.a);
  Collider* b = ColliderOf(e.b);
  if (a == nullptr || b == nullptr) return;
  // A handler may switch either collider off; what it switched off hears no more of this pair.
  // A collider keeps its body's id for as long as it is listed under it, so comparing ids is the
  // lookup without the map.
  auto live = [&] { return a->isActiveAndEnabled() && b->isActiveAndEnabled() && a->body_ == e.a && b->body_ == e.b; };
  auto notify = [&](Collider& self, Collider& other) {
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* rb = self.owner_; rb != nullptr && &rb->gameObject() != &self.gameObject())
      targets[1] = &rb->gameObject();
    for (GameObject* g : targets) {
      if (g == nullptr) continue;
      // Those on the object now: one a handler adds hears from the next contact on. Components
      // are freed only at the end of the frame, so the list's first entries stay as they are.
      const auto& list = g->components();
      const std::size_t count = list.size();
      for (std::size_t k = 0; k < count && k < list.size(); ++k) {
        if (!live()) return;
        Component* c = list[k].get();
        if (c->isActiveAndEnabled()) (c->*hook)(other);
      }
    }
  };
  if (!live()) return;
  notify(*a, *b);
  notify(*b, *a);
}

}  // namespace hr
