#include <gtest/gtest.h>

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
    World::Current().GetSystem<Early>();
  }
  void Render() override { ++renders; }
};

TEST(SystemHooks, ASystemMadeInsideAHookNeitherRepeatsNorSkipsTheOthers) {
  World world;
  Late& late = world.GetSystem<Late>();
  Maker& maker = world.GetSystem<Maker>();
  world.Frame();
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

}  // namespace
}  // namespace hr
