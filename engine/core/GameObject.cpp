/*
 * Creates objects inside a scene, finds them, and takes their components through Awake, OnEnable
 * and OnDisable as they are attached or the object's active state changes. A scene owns its
 * objects and an object owns its components. Active state is cached in activeInHierarchy_ and
 * pushed down the transform tree whenever it changes. Start calls and destruction are only queued
 * here, with the current world.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/World.h"

namespace hr {

GameObject::GameObject(std::string n) { name = std::move(n); }

// Create adds the transform first, so resetting in reverse order leaves it until last.
GameObject::~GameObject() {
  // Components go before the transform they may still read.
  for (auto it = components_.rbegin(); it != components_.rend(); ++it) it->reset();
}

GameObject& GameObject::Create(std::string name, GameObject* parent) {
  World& w = World::Current();
  Scene& scene = w.SceneFor(parent);
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject& g = *owned;
  g.scene_ = &scene;
  scene.objects.push_back(std::move(owned));
  // Set before the first AddComponent, because Attach reads it to decide whether Awake runs now or
  // waits for activation.
  g.activeInHierarchy_ = parent ? parent->activeInHierarchy() : true;
  g.transform_ = &g.AddComponent<Transform>();
  if (parent) {
    g.transform_->parent_ = &parent->transform();
    parent->transform().children_.push_back(g.transform_);
  }
  return g;
}

void GameObject::Destroy(GameObject* object) {
  if (object == nullptr || object->destroying_) return;
  World::Current().QueueDestroy(*object);
}

void GameObject::Destroy(Component* component) {
  if (component == nullptr || component->IsDestroying()) return;
  if (dynamic_cast<Transform*>(component)) return;  // an object never loses its transform
  World::Current().QueueDestroy(*component);
}

void GameObject::DontDestroyOnLoad(GameObject& object) {
  World& w = World::Current();
  GameObject& root = object.transform().root().gameObject();
  Scene& target = w.persistentScene();
  if (root.scene_ == &target) return;
  // Move the root and every descendant, keeping creation order within the target scene.
  std::vector<GameObject*> moving;
  std::vector<Transform*> stack{&root.transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    moving.push_back(&t->gameObject());
    for (Transform* c : t->children()) stack.push_back(c);
  }
  Scene& from = *root.scene_;
  for (auto& owned : from.objects) {
    if (!owned) continue;
    if (std::find(moving.begin(), moving.end(), owned.get()) != moving.end()) {
      owned->scene_ = &target;
      // Leaves a null slot behind; the slots are erased after the loop so that the iteration is
      // not disturbed.
      target.objects.push_back(std::move(owned));
    }
  }
  std::erase_if(from.objects, [](const auto& p) { return !p; });
  // Moved objects were appended at the end. With IDs 3 and 9 already there, moving 5 gives 3, 9,
  // 5, which is sorted back to 3, 5, 9.
  std::stable_sort(target.objects.begin(), target.objects.end(),
                   [](const auto& a, const auto& b) { return a->GetInstanceID() < b->GetInstanceID(); });
}

GameObject* GameObject::Find(std::string_view name) {
  GameObject* active = nullptr;
  GameObject* inactive = nullptr;
  World::Current().ForEachObject([&](GameObject& g) {
    // The first active match wins even if an inactive object of that name came earlier; the
    // inactive one is only a fallback.
    if (active || g.name != name) return;
    if (g.activeInHierarchy()) active = &g;
    else if (!inactive) inactive = &g;
  });
  return active ? active : inactive;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  World::Current().ForEachObject([&](GameObject& g) {
    if (!found && g.activeInHierarchy() && g.tag == tag) found = &g;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  World::Current().ForEachObject([&](GameObject& g) {
    if (g.activeInHierarchy() && g.tag == tag) out.push_back(&g);
  });
  return out;
}

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  Transform* p = transform_->parent();
  // Under an inactive parent the combined state stays false, so only activeSelf_ changes and no
  // hook runs until the parent is activated.
  UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_ && !destroying_;
  // Stopping here also spares the subtree: the children depend on this object only through the
  // value that did not change.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  World& w = World::Current();
  // Index loops: hooks may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->IsDestroying()) continue;
    if (now) {
      // Awake runs once in a component's life, the first time its object is active, even if the
      // component is disabled.
      if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
      }
      if (!activeInHierarchy_) return;  // Awake deactivated the object again
      if (c->enabled_ && !c->enabledCalled_) {
        c->enabledCalled_ = true;
        c->OnEnable();
      }
      if (c->enabled_ && !c->started_) w.QueueStart(*c);
    } else {
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      // Done whether or not OnDisable ran: disabling a component does not stop its routines, so a
      // disabled one may still have some.
      w.routines().StopAll(c);
    }
  }
  // Iterates over a copy, since hooks may change the child list. The children get
  // activeInHierarchy_ rather than now, because a hook above may have switched this object again.
  const auto children = transform_->children();
  for (Transform* child : children) child->gameObject().UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  // Stays valid after the move below, and when components_ grows, because only the owning pointer
  // moves and not the component.
  Component& ref = *c;
  ref.gameObject_ = this;
  components_.push_back(std::move(c));
  World& w = World::Current();
  w.ComponentAdded(ref);
  // On an inactive object the hooks wait; UpdateActiveInHierarchy calls them on activation.
  if (!activeInHierarchy_) return;
  ref.awoken_ = true;
  ref.Awake();
  if (!activeInHierarchy_ || ref.IsDestroying()) return;
  // A component that Awake disabled gets neither OnEnable nor Start yet; SetEnabled(true) brings
  // both later.
  if (ref.enabled_) {
    ref.enabledCalled_ = true;
    ref.OnEnable();
    if (!ref.started_) w.QueueStart(ref);
  }
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (const auto& c : components_)
    if (!c->IsDestroying() && typeName == c->TypeName()) return c.get();
  return nullptr;
}

void GameObject::Fields(FieldList& f) {
  f.AddComputed("name", [this] { return Json(name); });
  f.AddComputed("tag", [this] { return Json(tag); });
  f.AddComputed(
      "active", [this] { return Json(activeInHierarchy_); },
      [this](const Json& j, std::string& err) {
        bool v = false;
        if (!FieldTraits<bool>::Set(v, j, err)) return false;
        SetActive(v);
        return true;
      });
  f.AddComputed("activeSelf", [this] { return Json(activeSelf_); });
  for (const auto& c : components_) {
    if (c->IsDestroying()) continue;
    Component* comp = c.get();
    Ref<Component> ref(comp);
    f.AddTarget(comp->TypeName(), [ref] { return static_cast<Inspectable*>(ref.get()); });
  }
}

}  // namespace hr
