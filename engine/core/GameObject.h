// GameObject: a named, tagged scene object with a Transform and components. Scenes own their
// objects and objects own their components; destruction is deferred to the end of the frame.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace hr {

class Scene;

class GameObject final : public Object {
 public:
  static constexpr const char* kTypeName = "GameObject";
  const char* TypeName() const override { return kTypeName; }

  /// A new active object in the active scene, or under parent (and in the parent's scene).
  static GameObject& Create(std::string name, GameObject* parent = nullptr);
  /// Deferred: the object, its children and components go at the end of the frame.
  static void Destroy(GameObject* object);
  static void Destroy(Component* component);
  /// Moves a root object (with its children) to the scene that survives scene changes.
  static void DontDestroyOnLoad(GameObject& object);

  /// The first object active in the hierarchy with this name, else the first inactive one.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  /// Active objects with the tag, in creation order.
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  ~GameObject() override;

  std::string tag = "Untagged";
  int layer = 0;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool value);
  bool CompareTag(std::string_view t) const { return tag == t; }

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_->parent() ? &g->transform_->parent()->gameObject() : nullptr)
      if (T* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  /// A component by its type name (HR_COMPONENT), for the runner.
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  void Fields(FieldList& fields) override;

 private:
  friend class World;
  friend class Transform;
  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> c);
  void UpdateActiveInHierarchy(bool parentActive);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
      for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
  }

  bool activeSelf_ = true;
  bool swept_ = false;
  bool activeInHierarchy_ = false;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace hr
