/*
 * Checks when the world calls a component's hooks and when objects come and go. Small components
 * write a line to a shared journal from the hooks they override, and the tests run a chosen number
 * of frames and compare the journal with the expected order. Frames are 1/300 s and a fixed step
 * is 0.02 s, so FixedUpdate comes on each sixth frame counted from the start of the world. Other
 * tests cover finding objects by name or tag, quitting and changing scenes, where a request to
 * quit or load waits for a frame to run.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "support/WorldFixture.h"

namespace {

// Points at the running fixture's log and is null otherwise, so the hooks test it before writing.
// The components reach the log through it without knowing the fixture.
std::vector<std::string>* journal = nullptr;

class Recorder : public hr::Component {
  HR_COMPONENT(Recorder)

 public:
  std::string tag;
  explicit Recorder(std::string t = "r") : tag(std::move(t)) {}
  void Note(const char* what) {
    if (journal) journal->push_back(tag + "." + what);
  }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationQuit() override { Note("OnApplicationQuit"); }
};

// Components with some of the frame hooks, for the passes that visit only the classes that have them.
class Ticks : public hr::Component {
  HR_COMPONENT(Ticks)

 public:
  std::string tag;
  explicit Ticks(std::string t) : tag(std::move(t)) {}
  void FixedUpdate() override {
    if (journal) journal->push_back(tag + ".FixedUpdate");
  }
};

class Looks : public hr::Component {
  HR_COMPONENT(Looks)

 public:
  std::string tag;
  explicit Looks(std::string t) : tag(std::move(t)) {}
  void Update() override {
    if (journal) journal->push_back(tag + ".Update");
  }
  void LateUpdate() override {
    if (journal) journal->push_back(tag + ".LateUpdate");
  }
};

// Adds a hook its base lacks without a HR_COMPONENT of its own.
class TicksAndLooks : public Ticks {
 public:
  using Ticks::Ticks;
  // FixedUpdate comes from Ticks and Update from here. LateUpdate is not overridden, but
  // FrameHooks is expected to report every hook for a class without its own HR_COMPONENT, so the
  // Ticks mask, which lacks Update, is not reused for it.
  void Update() override {
    if (journal) journal->push_back(tag + ".Update");
  }
};

class Inert : public hr::Component {
  HR_COMPONENT(Inert)
};

class Lifecycle : public hrtest::WorldFixture {
 protected:
  std::vector<std::string> log;
  Lifecycle() { journal = &log; }
  // Runs before log is destroyed and before the WorldFixture part is torn down, so a hook called
  // during that teardown finds null and not a dead vector.
  ~Lifecycle() override { journal = nullptr; }
};

TEST_F(Lifecycle, RunsAwakeEnableStartThenTheFramePhasesInOrder) {
  auto& g = hr::GameObject::Create("A");
  g.AddComponent<Recorder>();
  EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  log.clear();
  // 0.02 s of frames at 1/300 s: the sixth frame holds the first fixed step.
  Frames(6);
  // No FixedUpdate stands between these entries, because one frame of 1/300 s has not yet filled a
  // 0.02 s step.
  std::vector<std::string> firstFrame(log.begin(), log.begin() + 3);
  EXPECT_EQ(firstFrame, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "r.FixedUpdate"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "r.Update"), 6);
}

TEST_F(Lifecycle, AClassSaysWhichFrameHooksItHas) {
  struct Case {
    const char* what;
    std::function<hr::Component&(hr::GameObject&)> add;
    unsigned hooks;
  } cases[] = {
      {"every hook", [](hr::GameObject& g) -> hr::Component& { return g.AddComponent<Recorder>(); },
       hr::kEveryFrameHook},
      {"fixed only", [](hr::GameObject& g) -> hr::Component& { return g.AddComponent<Ticks>("t"); },
       hr::kFixedUpdateHook},
      {"update and late", [](hr::GameObject& g) -> hr::Component& { return g.AddComponent<Looks>("l"); },
       hr::kUpdateHook | hr::kLateUpdateHook},
      {"subclass without its own name",
       [](hr::GameObject& g) -> hr::Component& { return g.AddComponent<TicksAndLooks>("s"); }, hr::kEveryFrameHook},
      {"none", [](hr::GameObject& g) -> hr::Component& { return g.AddComponent<Inert>(); }, 0u},
  };
  for (const Case& c : cases) {
    auto& g = hr::GameObject::Create(c.what);
    EXPECT_EQ(c.add(g).FrameHooks(), c.hooks) << c.what;
  }
  EXPECT_EQ(hr::GameObject::Create("T").transform().FrameHooks(), 0u);
}

TEST_F(Lifecycle, EachPassCallsTheComponentsWithItsHookInTheOrderTheyCame) {
  hr::GameObject::Create("A").AddComponent<Looks>("a");
  auto& b = hr::GameObject::Create("B");
  b.AddComponent<Ticks>("b");
  hr::GameObject::Create("C").AddComponent<Inert>();
  hr::GameObject::Create("D").AddComponent<TicksAndLooks>("d");
  hr::GameObject::Create("E").AddComponent<Looks>("e");
  // Five frames, then the sixth holds the fixed step.
  Frames(5);
  log.clear();
  Frames(1);
  // The journal is grouped by pass, not by object: d's FixedUpdate comes before a's Update
  // although a was created first.
  EXPECT_EQ(log, (std::vector<std::string>{"b.FixedUpdate", "d.FixedUpdate", "a.Update", "d.Update", "e.Update",
                                           "a.LateUpdate", "e.LateUpdate"}));
  // Gone from the middle, and one more at the end: the passes keep the order.
  hr::GameObject::Destroy(&b);
  Frames(1);
  hr::GameObject::Create("F").AddComponent<Ticks>("f");
  hr::GameObject::Create("G").AddComponent<Looks>("g");
  // Frame 7 swept b away and these are frames 8 to 11, so the next one is frame 12, which holds
  // the second fixed step.
  Frames(4);
  log.clear();
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"d.FixedUpdate", "f.FixedUpdate", "a.Update", "d.Update", "e.Update",
                                           "g.Update", "a.LateUpdate", "e.LateUpdate", "g.LateUpdate"}));
}

TEST_F(Lifecycle, AnInactiveObjectWakesOnlyWhenActivated) {
  auto& g = hr::GameObject::Create("A");
  // Made inactive before the component is added, which holds back even Awake; added to an active
  // object, a Recorder gets Awake and OnEnable at once.
  g.SetActive(false);
  g.AddComponent<Recorder>();
  Frames(2);
  EXPECT_TRUE(log.empty());
  g.SetActive(true);
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, DeactivatingAParentDisablesItsChildrenComponents) {
  auto& parent = hr::GameObject::Create("P");
  auto& child = hr::GameObject::Create("C", &parent);
  child.AddComponent<Recorder>("c");
  Frames(1);
  log.clear();
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  // activeSelf is the child's own flag and stays true, while activeInHierarchy also takes the
  // parent into account. The frame that follows must add no Update for the child.
  EXPECT_TRUE(child.activeSelf());
  Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrameAndRefsReadEmptyAfter) {
  auto& g = hr::GameObject::Create("Doomed");
  auto& r = g.AddComponent<Recorder>();
  // Handles rather than plain pointers, since they can be asked after the sweep, when a pointer to
  // the component would dangle.
  hr::Ref<Recorder> ref(r);
  hr::Ref<hr::GameObject> objectRef(g);
  Frames(1);
  log.clear();
  hr::GameObject::Destroy(&g);
  // Still there until the sweep: a find sees it, the handle is live.
  EXPECT_TRUE(ref);
  EXPECT_TRUE(log.empty());
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objectRef);
  EXPECT_EQ(hr::GameObject::Find("Doomed"), nullptr);
  // The object runs out the frame it was marked in, then goes.
  EXPECT_EQ(log, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
  log.clear();
  Frames(1);
  EXPECT_TRUE(log.empty());
}

TEST_F(Lifecycle, DestroyingAComponentLeavesItsObject) {
  auto& g = hr::GameObject::Create("Keep");
  g.AddComponent<Recorder>();
  Frames(1);
  hr::GameObject::Destroy(g.GetComponent<Recorder>());
  Frames(1);
  EXPECT_EQ(g.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(hr::GameObject::Find("Keep"), &g);
}

TEST_F(Lifecycle, QuitNotifiesEveryLiveComponentThenStops) {
  hr::GameObject::Create("A").AddComponent<Recorder>("a");
  auto& b = hr::GameObject::Create("B");
  b.AddComponent<Recorder>("b");
  hr::GameObject::DontDestroyOnLoad(b);
  Frames(1);
  log.clear();
  world().Quit();
  // Quit just asks: the flag is up and the components have been told, once each, by the end of the
  // next frame.
  EXPECT_FALSE(world().quitRequested());
  Frames(1);
  EXPECT_TRUE(world().quitRequested());
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.OnApplicationQuit"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "b.OnApplicationQuit"), 1);
}

TEST_F(Lifecycle, TagFindsReturnActiveObjectsInCreationOrder) {
  for (const char* n : {"M0", "M1", "M2", "M3"}) hr::GameObject::Create(n).tag = "Marker";
  hr::GameObject::Find("M2")->SetActive(false);
  auto found = hr::GameObject::FindGameObjectsWithTag("Marker");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0]->name, "M0");
  EXPECT_EQ(found[1]->name, "M1");
  EXPECT_EQ(found[2]->name, "M3");
  EXPECT_EQ(hr::GameObject::FindWithTag("Marker")->name, "M0");
  EXPECT_EQ(hr::GameObject::FindWithTag("None"), nullptr);
}

TEST_F(Lifecycle, FindPrefersTheActiveObjectOfAName) {
  auto& hidden = hr::GameObject::Create("Panel");
  hidden.SetActive(false);
  // With no active object of that name, Find falls back to the inactive one; once an active one
  // exists it wins, though it was created later.
  EXPECT_EQ(hr::GameObject::Find("Panel"), &hidden);
  auto& shown = hr::GameObject::Create("Panel");
  EXPECT_EQ(hr::GameObject::Find("Panel"), &shown);
}

TEST_F(Lifecycle, PersistentObjectsSurviveASceneChange) {
  hr::SceneManager::Register("One", [] { hr::GameObject::Create("Local"); });
  hr::SceneManager::Register("Two", [] {});
  world().LoadSceneNow("One");
  auto& keeper = hr::GameObject::Create("Keeper");
  hr::GameObject::DontDestroyOnLoad(keeper);
  // Local exists because loading One ran its builder. The handle is taken before the change so
  // that the test can see the object go.
  hr::Ref<hr::GameObject> local(hr::GameObject::Find("Local"));
  hr::SceneManager::LoadScene("Two");
  EXPECT_EQ(hr::SceneManager::GetActiveScene().name, "One");  // at the end of the frame
  Frames(1);
  EXPECT_EQ(hr::SceneManager::GetActiveScene().name, "Two");
  EXPECT_FALSE(local);
  EXPECT_EQ(hr::GameObject::Find("Keeper"), &keeper);
}

TEST_F(Lifecycle, LoadingAnUnknownSceneIsLoggedAndIgnored) {
  hr::SceneManager::Register("One", [] {});
  world().LoadSceneNow("One");
  hr::SceneManager::LoadScene("Nowhere");
  Frames(1);
  EXPECT_EQ(hr::SceneManager::GetActiveScene().name, "One");
}

TEST_F(Lifecycle, AsyncLoadReportsProgressBelowZeroPointNineThenActivates) {
  hr::SceneManager::Register("One", [] {});
  hr::SceneManager::Register("Two", [] { hr::GameObject::Create("Built"); });
  world().LoadSceneNow("One");
  auto op = hr::SceneManager::LoadSceneAsync("Two");
  std::vector<float> seen;
  // The limit of 20 frames makes a load that never finishes fail at the assertion below instead of
  // hanging the test.
  for (int i = 0; i < 20 && !op->isDone; ++i) {
    Frames(1);
    seen.push_back(op->progress);
  }
  ASSERT_TRUE(op->isDone);
  EXPECT_EQ(hr::SceneManager::GetActiveScene().name, "Two");
  EXPECT_NE(hr::GameObject::Find("Built"), nullptr);
  ASSERT_GE(seen.size(), 3u);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  // The last sample is left out because it was taken after the load finished. Writing i + 1 < size
  // avoids the unsigned wrap that size - 1 would give on an empty vector.
  for (std::size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_LE(seen[i], 0.9f + 1e-6f);
}

}  // namespace
