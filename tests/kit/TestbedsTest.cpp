/*
 * Loads the kit's ready-made scenes into a world, runs it for a stretch of simulated time and
 * looks at where things ended up. The fixture registers the scenes before a test asks for one by
 * name, and fixes the frame step so that a test can count its time in frames. Objects are found by
 * name through static calls, so a scene must be loaded or built before they are looked up.
 */
#include "kit/Testbeds.h"

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Skybox.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "kit/CharacterKit.h"

namespace hr {
namespace {

class Testbed : public ::testing::Test {
 protected:
  Testbed() {
    Testbeds::RegisterAll();
    world.SetFixedFrameStep(1.0 / 50.0);
  }
  // Runs whole frames of 1/50 s, so two seconds are 100 frames. The 1e-9 stops an extra frame when
  // the summed steps land a hair below s.
  void Seconds(double s) {
    for (double t = 0; t < s - 1e-9; t += 1.0 / 50.0) world.Frame();
  }
  // The result of Find is dereferenced unchecked, so the name must belong to an object of the
  // scene now loaded.
  Vec3 At(const char* name) { return GameObject::Find(name)->transform().position(); }
  World world;
};

TEST_F(Testbed, EveryWorldSceneIsRegisteredUnderItsOwnName) {
  for (const char* name : {Testbeds::kTrigger, Testbeds::kWall, Testbeds::kYard, Testbeds::kCrowd, Testbeds::kColliders,
                           Testbeds::kCharacter})
    EXPECT_TRUE(SceneManager::IsRegistered(name)) << name;
}

TEST_F(Testbed, TheBallCrossesTheGateAndTheBullStopsAtTheWall) {
  world.LoadSceneNow(Testbeds::kTrigger);
  Seconds(2);
  EXPECT_GT(At("Ball").x, 5.0f) << "a trigger holds nothing back";
  world.LoadSceneNow(Testbeds::kWall);
  Seconds(2);
  EXPECT_NEAR(At("Bull").x, 4.5f, 0.12f);
}

TEST_F(Testbed, TheYardWalkerGoesRoundTheWall) {
  world.LoadSceneNow(Testbeds::kYard);
  auto* walker = GameObject::Find("Walker")->GetComponent<NavAgent>();
  float widest = 0;
  // About 26 units at 3.5 units/s.
  for (int i = 0; i < 600; ++i) {
    world.Frame();
    // The absolute value lets either end of the wall count. The final position alone could not
    // tell a detour from a walk straight through.
    widest = std::max(widest, std::abs(walker->transform().position().z));
  }
  EXPECT_GT(widest, 9.5f) << "it had to walk round an end of the wall";
  EXPECT_NEAR(glm::length(walker->transform().position() - Vec3(8, 0, 0)), 0.0f, 0.2f);
}

TEST_F(Testbed, TheCrowdFieldPutsEveryAgentOnTheMeshAndOnItsWay) {
  auto agents = Testbeds::BuildCrowd(60, 100, 16);
  ASSERT_NE(world.GetSystem<NavigationSystem>().navMesh(), nullptr);
  std::vector<Vec3> start;
  for (NavAgent* a : agents) start.push_back(a->transform().position());
  Seconds(1);
  int moved = 0;
  for (std::size_t i = 0; i < agents.size(); ++i) {
    EXPECT_TRUE(agents[i]->isOnNavMesh());
    moved += glm::length(agents[i]->transform().position() - start[i]) > 1.0f;
  }
  EXPECT_GE(moved, 55);
  // Obstacles are cut out: no agent stands inside one.
  for (Transform* h : GameObject::Find("Hurdles")->transform().children()) {
    const WorldShape w = h->gameObject().GetComponent<Collider>()->ComputeWorldShape();
    for (NavAgent* a : agents) {
      const Vec3 p = a->transform().position();
      // Only x and z are compared, and strictly, so height plays no part and an agent exactly on
      // an edge passes.
      EXPECT_FALSE(p.x > w.Min().x && p.x < w.Max().x && p.z > w.Min().z && p.z < w.Max().z) << h->gameObject().name;
    }
  }
}

TEST_F(Testbed, TheColliderFieldHasItsCountAndTheCharacterSceneItsCameraAndSky) {
  world.LoadSceneNow(Testbeds::kColliders);
  world.Frame();
  EXPECT_EQ(world.GetSystem<PhysicsSystem>().colliderCount(), 1000u);
  world.LoadSceneNow(Testbeds::kCharacter);
  world.Frame();
  EXPECT_NE(Camera::main(), nullptr);
  EXPECT_NE(RenderSettings::skybox(), nullptr);
  EXPECT_EQ(CharacterHealth::currentHealth, 100.0f);
  EXPECT_EQ(GameObject::FindWithTag("Player")->GetComponent<Animator>()->state(), "idle");
}

}  // namespace
}  // namespace hr
