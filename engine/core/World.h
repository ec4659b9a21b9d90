// World: the scenes, the frame loop and the engine systems of one running game. One world is
// current at a time (tests make a fresh one per case). Engine modules (physics, navigation,
// tweens, audio, rendering) plug in as Systems, created on first use.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/time/Routine.h"

namespace hr {

/// An engine module with hooks into the frame loop (see docs/architecture.md for the order).
class System {
 public:
  virtual ~System() = default;
  /// Lower runs first within each phase.
  virtual int Order() const { return 0; }
  virtual void PreFrame() {}
  virtual void FixedStep(float /*dt*/) {}
  virtual void PostUpdate() {}
  virtual void LateFrame() {}
  virtual void Render() {}
  virtual void EndFrame() {}
  virtual void OnSceneUnloading(Scene& /*scene*/) {}
  virtual void OnSceneLoaded(Scene& /*scene*/) {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static bool HasCurrent();

  /// One frame with the headless step: 1/N s with a fixed step N set, else 1/targetFrameRate
  /// (300 until the game asks for a rate).
  void Frame();
  /// One frame that took realSeconds of real time.
  void Frame(double realSeconds);
  double HeadlessStep() const;
  /// Fixes every headless frame at this many seconds for the whole run (0: follow the game).
  void SetFixedFrameStep(double seconds) { fixedFrameStep_ = seconds; }
  double fixedFrameStep() const { return fixedFrameStep_; }

  template <class T>
  T& GetSystem() {
    if (T* s = FindSystem<T>()) return *s;
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    AddSystem(std::type_index(typeid(T)), std::move(owned));
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    for (const auto& s : systems_)
      if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
    return nullptr;
  }

  RoutineScheduler& routines() { return routines_; }
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  /// Calls fn for every live object of the active and the persistent scene, in creation order.
  void ForEachObject(const std::function<void(GameObject&)>& fn);

  /// Quit as the player would: OnApplicationQuit runs on every live component at the end of the
  /// frame, then quitRequested() holds and the loop stops.
  void Quit() { quitPending_ = true; }
  bool quitRequested() const { return quit_; }
  /// The application goes to the background (false) or comes back (true).
  void SetFocus(bool focused);
  bool focused() const { return focused_; }

  // Used by the object model.
  void ComponentAdded(Component& c);
  void QueueStart(Component& c);
  void QueueDestroy(GameObject& g);
  void QueueDestroy(Component& c);
  void RequestSceneLoad(const std::string& name, std::shared_ptr<AsyncOperation> op);
  std::shared_ptr<AsyncOperation> RequestSceneLoadAsync(const std::string& name);
  Scene& SceneFor(GameObject* parent);
  /// Creates the scene now, outside the frame loop (start-up and tests).
  void LoadSceneNow(const std::string& name);
  bool HasPendingSceneLoad() const { return !pendingScene_.empty(); }

 private:
  struct SystemSlot {
    std::type_index type;
    std::unique_ptr<System> system;
  };
  void AddSystem(std::type_index type, std::unique_ptr<System> system);
  template <class F>
  void ForEachSystem(F&& fn);
  void RunPendingStarts();
  void ForEachBehaviour(unsigned hook);
  void AdvanceAsyncLoads();
  void EndFrame();
  void Sweep();
  void DestroyNow(GameObject& g);
  void UnloadActiveScene();
  void BuildScene(const std::string& name);
  void RunQuit();

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<SystemSlot> systems_;
  std::vector<System*> passSystems_;  // ForEachSystem's copies of the list
  RoutineScheduler routines_;
  std::vector<Component*> behaviours_;
  bool behavioursDirty_ = false;
  // Per hook, the places in behaviours_ of the components that have it, in order; made again
  // before a pass whenever behaviours_ gained or closed up entries.
  std::vector<std::uint32_t> hooked_[3];
  bool hookedStale_ = true;
  std::vector<Ref<Component>> pendingStarts_;
  std::vector<Ref<GameObject>> destroyObjects_;
  std::vector<Ref<Component>> destroyComponents_;
  std::string pendingScene_;
  std::shared_ptr<AsyncOperation> pendingOp_;
  std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
  double fixedFrameStep_ = 0;
  double fixedAccumulator_ = 0;
  bool quitPending_ = false;
  bool quit_ = false;
  bool focused_ = true;
  bool tearingDown_ = false;
  World* previous_ = nullptr;

  friend class Component;
  friend class GameObject;
};

/// The first live component of type T on an object active in the hierarchy.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  World::Current().ForEachObject([&](GameObject& g) {
    if (found || !(includeInactive || g.activeInHierarchy())) return;
    found = g.GetComponent<T>();
  });
  return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  World::Current().ForEachObject([&](GameObject& g) {
    if (!(includeInactive || g.activeInHierarchy())) return;
    for (T* t : g.GetComponents<T>()) out.push_back(t);
  });
  return out;
}

}  // namespace hr
