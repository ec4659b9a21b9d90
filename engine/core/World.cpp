/*
 * Drives the game frame by frame and owns the lifetime of its scenes. Frame sets the clocks, then
 * runs input, pending starts, fixed steps, updates, routines, late updates and rendering, in that
 * order. Destruction and scene loads requested on the way are only queued; EndFrame carries them
 * out through Sweep and BuildScene. Hooks may create or destroy objects at nearly any point, so
 * the passes work from copied lists, Ref handles or slot numbers instead of live iterators.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>
#include <map>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace hr {
namespace {
World* current = nullptr;
constexpr double kFixedEpsilon = 1e-9;
// The slot_ value of a component that has no entry in behaviours_.
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

// Built on first use, so a Register call made during static initialization finds it ready. It is
// shared by all worlds and outlives them.
std::map<std::string, SceneBuilder>& Registry() {
  static std::map<std::string, SceneBuilder> registry;
  return registry;
}
}  // namespace

World::World() : active_(std::make_unique<Scene>()), persistent_(std::make_unique<Scene>()) {
  // Worlds stack: the destructor puts the previous one back, so they must be destroyed in reverse
  // order of creation.
  previous_ = current;
  current = this;
  active_->name = "";
  persistent_->name = "DontDestroyOnLoad";
  persistent_->persistent = true;
  Time::Reset();
  Input::Reset();
}

World::~World() {
  tearingDown_ = true;
  routines_.Clear();
  // Objects go first, while the systems they unregister from still exist.
  for (Scene* s : {active_.get(), persistent_.get()}) {
    // Queueing the roots is enough, since DestroyNow works down to their children.
    for (auto& g : s->objects)
      if (g && !g->destroying_ && g->transform().parent() == nullptr) QueueDestroy(*g);
  }
  Sweep();
  active_->objects.clear();
  persistent_->objects.clear();
  systems_.clear();
  // Clears again in case a hook started a routine during the sweep.
  routines_.Clear();
  current = previous_;
}

World& World::Current() {
  assert(current != nullptr && "no world is running");
  return *current;
}

bool World::HasCurrent() { return current != nullptr; }

void World::AddSystem(std::type_index type, std::unique_ptr<System> system) {
  const int order = system->Order();
  // Inserts before the first system of higher order, so equal orders keep the sequence in which
  // they were added. With orders 0, 10, 10, a new 10 goes last and a new 5 goes second.
  auto it = std::find_if(systems_.begin(), systems_.end(),
                         [order](const SystemSlot& s) { return s.system->Order() > order; });
  systems_.insert(it, SystemSlot{type, std::move(system)});
}

template <class F>
void World::ForEachSystem(F&& fn) {
  // A system made on first use inside a hook joins from the next pass: inserting it into the
  // ordered list mid-pass would run a later system twice or skip one. The copies share one
  // buffer kept between passes (a pass inside a hook stacks its own above), since this runs
  // several times a frame.
  const std::size_t base = passSystems_.size();
  for (const auto& slot : systems_) passSystems_.push_back(slot.system.get());
  const std::size_t end = passSystems_.size();
  // Trims the buffer back even if fn throws. The loop below uses indexes because a nested pass can
  // make the buffer reallocate.
  struct Pop {
    std::vector<System*>& v;
    std::size_t to;
    ~Pop() { v.resize(to); }
  } pop{passSystems_, base};
  for (std::size_t i = base; i < end; ++i) fn(*passSystems_[i]);
}

double World::HeadlessStep() const {
  // A fixed frame step wins over the target rate. A target of 60 gives 1/60 s, and no target gives
  // 1/300 s.
  if (fixedFrameStep_ > 0) return fixedFrameStep_;
  return 1.0 / (Time::targetFrameRate > 0 ? Time::targetFrameRate : 300);
}

void World::Frame() { Frame(HeadlessStep()); }

void World::Frame(double real) {
  if (real < 0) real = 0;
  ++Time::frameCount;
  Time::unscaledDeltaTime = static_cast<float>(real);
  Time::unscaledTime += real;
  // Only game time is capped and scaled; the unscaled clock takes the whole interval. With a
  // maximum of 0.1 and a timeScale of 0.5, a 2 s stall adds 2 s of unscaled time but 0.05 s of
  // game time, which also limits the fixed steps that follow. A negative timeScale counts as 0.
  const double clamped = std::min(real, static_cast<double>(Time::maximumDeltaTime));
  const double scaled = clamped * std::max(0.0f, Time::timeScale);
  Time::deltaTime = static_cast<float>(scaled);
  Time::time += scaled;

  Input::BeginFrame();
  ForEachSystem([](System& s) { s.PreFrame(); });

  RunPendingStarts();
  fixedAccumulator_ += scaled;
  const double fixedStep = Time::fixedDeltaTime;
  // Runs as many whole steps as have built up: 0.05 s at a step of 0.02 runs two and carries 0.01
  // over. The epsilon keeps a sum that rounding left just short of a step from waiting another
  // frame, and a step of zero would never end the loop.
  while (fixedStep > 0 && fixedAccumulator_ + kFixedEpsilon >= fixedStep) {
    fixedAccumulator_ -= fixedStep;
    Time::fixedTime += fixedStep;
    Time::inFixedTimeStep = true;
    // Hooks that read deltaTime see the fixed step here; the frame's value is put back after each
    // step.
    Time::deltaTime = Time::fixedDeltaTime;
    ForEachBehaviour(kFixedUpdateHook);
    ForEachSystem([](System& s) { s.FixedStep(Time::fixedDeltaTime); });
    Time::inFixedTimeStep = false;
    Time::deltaTime = static_cast<float>(scaled);
  }
  // A step taken within the epsilon can leave a tiny negative remainder.
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

  // Components added during the fixed steps get their Start before their first Update.
  RunPendingStarts();
  ForEachBehaviour(kUpdateHook);
  routines_.Resume();
  AdvanceAsyncLoads();
  ForEachSystem([](System& s) { s.PostUpdate(); });
  ForEachBehaviour(kLateUpdateHook);
  ForEachSystem([](System& s) { s.LateFrame(); });
  ForEachSystem([](System& s) { s.Render(); });
  EndFrame();
}

void World::ForEachBehaviour(unsigned hook) {
  // The per-hook lists hold slot numbers and are rebuilt only after components were added or slots
  // were compacted.
  if (hookedStale_) {
    for (auto& list : hooked_) list.clear();
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
      const Component* c = behaviours_[i];
      if (c == nullptr) continue;
      for (int h = 0; h < 3; ++h)
        if ((c->frameHooks_ & (1u << h)) != 0) hooked_[h].push_back(static_cast<std::uint32_t>(i));
    }
    hookedStale_ = false;
  }
  const int h = hook == kFixedUpdateHook ? 0 : hook == kUpdateHook ? 1 : 2;
  void (Component::*fn)() = h == 0 ? &Component::FixedUpdate : h == 1 ? &Component::Update : &Component::LateUpdate;
  // Components added during the pass join the next one: the list is not made again until then.
  const std::vector<std::uint32_t>& list = hooked_[h];
  for (std::size_t k = 0; k < list.size(); ++k) {
    // The slot is looked up afresh each time: a hook may add a component and reallocate
    // behaviours_, or a sweep may have nulled the entry.
    const std::size_t i = list[k];
    if (i >= behaviours_.size()) break;
    Component* c = behaviours_[i];
    if (c == nullptr || !c->started_ || !c->enabled_ || c->destroying_ || !c->gameObject_->activeInHierarchy_) continue;
    (c->*fn)();
  }
}

void World::RunPendingStarts() {
  // Starts may queue further starts; run until none is left.
  while (!pendingStarts_.empty()) {
    // Taking the queue by move lets Start queue more without disturbing this loop.
    auto batch = std::move(pendingStarts_);
    pendingStarts_.clear();
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (c == nullptr) continue;
      // Cleared before the active check, so a component dropped here for being inactive can be
      // queued again later; QueueStart refuses while the flag is set.
      c->startQueued_ = false;
      if (c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void World::ComponentAdded(Component& c) {
  if (!c.WantsUpdates()) return;
  // A component with none of the three frame hooks gets no slot and costs nothing per frame.
  c.frameHooks_ = c.FrameHooks() & kEveryFrameHook;
  if (c.frameHooks_ == 0) return;
  c.slot_ = behaviours_.size();
  behaviours_.push_back(&c);
  hookedStale_ = true;
}

void World::QueueStart(Component& c) {
  if (c.startQueued_ || c.started_) return;
  c.startQueued_ = true;
  pendingStarts_.emplace_back(&c);
}

// Marks the whole subtree at once, so IsDestroying is true for the children too, but queues only
// the top object.
void World::QueueDestroy(GameObject& g) {
  std::vector<Transform*> stack{&g.transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject().destroying_ = true;
    for (Transform* c : t->children()) stack.push_back(c);
  }
  destroyObjects_.emplace_back(&g);
}

void World::QueueDestroy(Component& c) {
  c.destroying_ = true;
  destroyComponents_.emplace_back(&c);
}

void World::EndFrame() {
  ForEachSystem([](System& s) { s.EndFrame(); });
  // Objects destroyed during the frame are gone before a new scene is built.
  Sweep();
  if (!pendingScene_.empty()) {
    // The request is taken out first, so a load asked for by the builder is kept for the next
    // EndFrame. The operation reports done only after BuildScene has returned.
    const std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    auto op = std::move(pendingOp_);
    BuildScene(name);
    if (op) {
      op->progress = 1.0f;
      op->isDone = true;
    }
  }
  if (quitPending_ && !quit_) RunQuit();
}

void World::RunQuit() {
  // Handles are gathered before any hook runs, because a hook may change the component lists.
  std::vector<Ref<Component>> live;
  ForEachObject([&](GameObject& g) {
    for (auto& c : g.components_)
      if (!c->destroying_) live.emplace_back(c.get());
  });
  for (auto& r : live)
    if (Component* c = r.get()) c->OnApplicationQuit();
  quit_ = true;
}

void World::SetFocus(bool focused) {
  focused_ = focused;
  // Both callbacks go to the same list, so a component that disables itself in OnApplicationFocus
  // still gets OnApplicationPause. Losing focus sends focus false to the whole list, then pause
  // true.
  std::vector<Ref<Component>> live;
  ForEachObject([&](GameObject& g) {
    if (!g.activeInHierarchy()) return;
    for (auto& c : g.components_)
      if (!c->destroying_ && c->enabled_) live.emplace_back(c.get());
  });
  for (auto& r : live)
    if (Component* c = r.get()) c->OnApplicationFocus(focused);
  for (auto& r : live)
    if (Component* c = r.get()) c->OnApplicationPause(!focused);
}

void World::DestroyNow(GameObject& g) {
  // An object can be queued twice, or both alone and through its parent; its hooks must run once.
  if (g.swept_) return;
  g.swept_ = true;
  // Children first, so a parent's OnDestroy still finds its own components intact.
  const auto children = g.transform().children();
  for (Transform* child : children) DestroyNow(child->gameObject());
  for (auto& c : g.components_) {
    if (c->enabledCalled_) {
      // Cleared before the call, so OnDisable cannot be entered twice for one enable.
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  // A second loop, so all components of the object are disabled before the first OnDestroy. One
  // that never awoke gets no OnDestroy.
  for (auto& c : g.components_) {
    routines_.StopAll(c.get());
    if (c->awoken_) c->OnDestroy();
    c->destroying_ = true;
    if (c->slot_ != kNoSlot) {
      // The slot is nulled, not erased, so the slot numbers held in the hook lists stay valid
      // until Sweep compacts them.
      behaviours_[c->slot_] = nullptr;
      c->slot_ = kNoSlot;
      behavioursDirty_ = true;
    }
  }
  g.activeInHierarchy_ = false;
  if (Transform* p = g.transform().parent()) std::erase(p->children_, &g.transform());
  g.transform().parent_ = nullptr;
  g.transform().children_.clear();
}

void World::Sweep() {
  // OnDestroy may destroy more; loop until nothing is left to sweep.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& ref : comps) {
      // Empty when the component was queued twice or went with its object.
      Component* c = ref.get();
      if (c == nullptr) continue;
      GameObject& g = *c->gameObject_;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      routines_.StopAll(c);
      if (c->awoken_) c->OnDestroy();
      if (c->slot_ != kNoSlot) {
        behaviours_[c->slot_] = nullptr;
        c->slot_ = kNoSlot;
        behavioursDirty_ = true;
      }
      std::erase_if(g.components_, [c](const auto& p) { return p.get() == c; });
    }
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    // Memory is released only after the whole batch has been through DestroyNow, with one
    // filtering pass for each scene involved.
    std::vector<Scene*> touched;
    for (auto& ref : objs) {
      GameObject* g = ref.get();
      if (g == nullptr) continue;
      DestroyNow(*g);
      if (std::find(touched.begin(), touched.end(), g->scene_) == touched.end()) touched.push_back(g->scene_);
    }
    for (Scene* s : touched) std::erase_if(s->objects, [](const auto& p) { return p && p->swept_; });
  }
  // Closes the gaps in place and keeps the order: A, null, B becomes A, B, and B's slot goes from
  // 2 to 1. The hook lists still hold the old numbers, so they are marked stale.
  if (behavioursDirty_) {
    std::size_t w = 0;
    for (std::size_t r = 0; r < behaviours_.size(); ++r) {
      if (behaviours_[r] == nullptr) continue;
      behaviours_[r]->slot_ = w;
      behaviours_[w++] = behaviours_[r];
    }
    behaviours_.resize(w);
    behavioursDirty_ = false;
    hookedStale_ = true;
  }
}

void World::ForEachObject(const std::function<void(GameObject&)>& fn) {
  // Creation order across both scenes; a snapshot, since fn may create objects.
  std::vector<Ref<GameObject>> all;
  all.reserve(active_->objects.size() + persistent_->objects.size());
  auto a = active_->objects.begin(), ae = active_->objects.end();
  auto p = persistent_->objects.begin(), pe = persistent_->objects.end();
  // Merges by id, which relies on both lists being in rising order: 2, 7 and 5 come out as 2, 5,
  // 7.
  while (a != ae || p != pe) {
    GameObject* next;
    if (p == pe || (a != ae && (*a)->GetInstanceID() < (*p)->GetInstanceID())) next = (a++)->get();
    else next = (p++)->get();
    if (!next->destroying_) all.emplace_back(next);
  }
  // Checked again, since an earlier fn call may have destroyed this object.
  for (auto& r : all)
    if (GameObject* g = r.get(); g && !g->destroying_) fn(*g);
}

Scene& World::SceneFor(GameObject* parent) { return parent ? *parent->scene() : *active_; }

void World::RequestSceneLoad(const std::string& name, std::shared_ptr<AsyncOperation> op) {
  if (!SceneManager::IsRegistered(name)) {
    Log::Error("scene: no scene named '" + name + "'; staying on '" + active_->name + "'");
    return;
  }
  // A later request in the same frame replaces this one.
  pendingScene_ = name;
  pendingOp_ = std::move(op);
}

std::shared_ptr<AsyncOperation> World::RequestSceneLoadAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName = name;
  if (!SceneManager::IsRegistered(name)) {
    Log::Error("scene: no scene named '" + name + "'; staying on '" + active_->name + "'");
    // The caller still gets an operation to read, but it is not queued, so its progress stays 0
    // and isDone stays false.
    return op;
  }
  asyncLoads_.push_back(op);
  return op;
}

void World::AdvanceAsyncLoads() {
  // The data phase takes three frames; activation happens at the end of the frame after it.
  for (auto it = asyncLoads_.begin(); it != asyncLoads_.end();) {
    AsyncOperation& op = **it;
    // Progress reads 0.3, 0.6, then 0.9, and waits there until activation is allowed.
    if (op.progress < 0.9f) {
      op.progress = std::min(0.9f, op.progress + 0.3f);
      ++it;
      continue;
    }
    if (!op.allowSceneActivation) {
      ++it;
      continue;
    }
    RequestSceneLoad(op.sceneName, *it);
    it = asyncLoads_.erase(it);
  }
}

void World::UnloadActiveScene() {
  // Systems are told while the scene's objects still exist. Objects in the persistent scene are
  // not touched.
  ForEachSystem([this](System& s) { s.OnSceneUnloading(*active_); });
  for (auto& g : active_->objects)
    if (g && !g->destroying_ && g->transform().parent() == nullptr) QueueDestroy(*g);
  Sweep();
  active_->objects.clear();
}

void World::BuildScene(const std::string& name) {
  UnloadActiveScene();
  // Loads still running belonged to the scene just left.
  asyncLoads_.clear();
  // The new scene must be in place before the builder runs, since objects without a parent are
  // created in active_. Systems hear of it once it is filled.
  active_ = std::make_unique<Scene>();
  active_->name = name;
  auto& registry = Registry();
  auto it = registry.find(name);
  if (it != registry.end() && it->second) it->second();
  ForEachSystem([this](System& s) { s.OnSceneLoaded(*active_); });
}

// Builds at once instead of waiting for EndFrame, so it belongs between frames: the unload frees
// objects whose hooks might still be running.
void World::LoadSceneNow(const std::string& name) {
  if (!SceneManager::IsRegistered(name)) {
    Log::Error("scene: no scene named '" + name + "'");
    return;
  }
  BuildScene(name);
}

// ---- SceneManager -----------------------------------------------------------------------------

void SceneManager::Register(const std::string& name, SceneBuilder builder) { Registry()[name] = std::move(builder); }
bool SceneManager::IsRegistered(const std::string& name) { return Registry().count(name) != 0; }
// The names come out sorted, as the registry is a std::map.
std::vector<std::string> SceneManager::RegisteredNames() {
  std::vector<std::string> out;
  for (auto& [k, v] : Registry()) out.push_back(k);
  return out;
}
void SceneManager::LoadScene(const std::string& name) { World::Current().RequestSceneLoad(name, nullptr); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  return World::Current().RequestSceneLoadAsync(name);
}
Scene& SceneManager::GetActiveScene() { return World::Current().activeScene(); }
void SceneManager::ClearRegistry() { Registry().clear(); }

}  // namespace hr
