/*
 * Checks that the world's passes over its systems hold up when a hook changes the set of systems
 * or starts another pass. Small systems count their own calls: one creates a system in the middle
 * of a pass, another loads a scene there, which runs a second pass inside the first. Order places
 * them in the pass, lower values first, and the counts show a call repeated or lost.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace hr {
namespace {

struct Late final : System {
  int Order() const override { return 100; }
  int renders = 0, preFrames = 0;
  void PreFrame() override { ++preFrames; }
  void Render() override { ++renders; }
};
struct Early final : System {
  int Order() const override { return -10; }
  int renders = 0;
  void Render() override { ++renders; }
};
// Creates Early, which sorts before it, on first use inside its own hook.
struct Maker final : System {
  int Order() const override { return 0; }
  int renders = 0, preFrames = 0;
  void PreFrame() override {
    ++preFrames;
    // Early goes in front: with Maker at index 0 and Late at 1, Maker moves to 1, so an index loop
    // over the live list would call it twice.
    World::Current().GetSystem<Early>();
  }
  void Render() override { ++renders; }
};

TEST(SystemHooks, ASystemMadeInsideAHookNeitherRepeatsNorSkipsTheOthers) {
  World world;
  Late& late = world.GetSystem<Late>();
  Maker& maker = world.GetSystem<Maker>();
  world.Frame();
  // FindSystem, because GetSystem would create Early here and hide that the hook had not.
  Early* early = world.FindSystem<Early>();
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(maker.preFrames, 1);
  EXPECT_EQ(late.preFrames, 1);
  EXPECT_EQ(maker.renders, 1);
  EXPECT_EQ(late.renders, 1);
  EXPECT_EQ(early->renders, 1) << "made in PreFrame, it takes part from the next phase on";
  world.Frame();
  EXPECT_EQ(late.renders, 2);
  EXPECT_EQ(early->renders, 2);
}

// Loads a scene from inside a frame's pass, so that the scene hooks run as a pass within it.
struct Loader final : System {
  int Order() const override { return 50; }
  int postUpdates = 0, loads = 0;
  void PostUpdate() override {
    // Loads on the first call alone, so the second frame leaves loads at 1.
    if (++postUpdates == 1) World::Current().LoadSceneNow("SystemHooksNested");
  }
  void OnSceneLoaded(Scene&) override { ++loads; }
};
struct Counter final : System {
  // Sorted after Loader's 50, so the outer pass has yet to reach it when the load begins.
  int Order() const override { return 200; }
  int postUpdates = 0, loads = 0, renders = 0;
  void PostUpdate() override { ++postUpdates; }
  void OnSceneLoaded(Scene&) override {
    ++loads;
    // Adds a system while the nested and the outer pass are both under way.
    World::Current().GetSystem<Early>();
  }
  void Render() override { ++renders; }
};

TEST(SystemHooks, APassInsideAHookReachesEverySystemAndTheOuterPassGoesOn) {
  SceneManager::Register("SystemHooksNested", [] {});
  World world;
  Loader& loader = world.GetSystem<Loader>();
  Counter& counter = world.GetSystem<Counter>();
  world.Frame();
  EXPECT_EQ(loader.loads, 1);
  EXPECT_EQ(counter.loads, 1) << "the nested pass reaches the systems after the one that started it";
  EXPECT_EQ(loader.postUpdates, 1);
  EXPECT_EQ(counter.postUpdates, 1) << "the outer pass carries on with its own list";
  EXPECT_EQ(counter.renders, 1);
  Early* early = world.FindSystem<Early>();
  ASSERT_NE(early, nullptr);
  EXPECT_EQ(early->renders, 1) << "made in the nested pass, it takes part from the next phase on";
  world.Frame();
  EXPECT_EQ(counter.postUpdates, 2);
  EXPECT_EQ(loader.loads, 1);
}

}  // namespace
}  // namespace hr
