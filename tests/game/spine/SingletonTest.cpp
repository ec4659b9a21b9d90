/*
 * Checks how Singleton finds, creates and withholds its one instance, using two small component
 * types in a simulated world. Instance() takes an active object from the scene if there is one and
 * otherwise creates a surviving one; once the instance has been destroyed it returns null. That
 * last state is class-wide and outlives a world, so the fixture clears it before each test. Much
 * of the evidence is the captured log, which tests clear or count at chosen points.
 */
#include "game/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/GameObject.h"
#include "game/spine/SpineWorld.h"

// Two singleton types, to show that each has its own state.
class Chime : public Singleton<Chime> {
  HR_COMPONENT(Chime)
};
class Bell : public Singleton<Bell> {
  HR_COMPONENT(Bell)
};

namespace {

using spinetest::CountLog;
using spinetest::HasLog;
using spinetest::LogLines;
using spinetest::SpineWorld;

class SingletonBase : public ::testing::Test {
 protected:
  // The member w is built before this body runs, so the statics and the log are cleared after the
  // world is set up. Without the reset, an instance destroyed with an earlier test's world would
  // make Instance() return null here.
  SingletonBase() {
    Singleton<Chime>::ResetStatics();
    Singleton<Bell>::ResetStatics();
    hr::Log::ClearCapture();
  }
  SpineWorld w;
};

TEST_F(SingletonBase, CreatesOneSurvivingObjectOnFirstRequestAndLogsItOnce) {
  Chime* first = Chime::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name, "(singleton) Chime");
  EXPECT_EQ(first->gameObject().scene(), &w.world().persistentScene());
  EXPECT_EQ(CountLog("[Singleton] An instance of Chime is needed in the scene, so '(singleton) Chime'"), 1);

  const std::size_t lines = hr::Log::Lines().size();
  EXPECT_EQ(Chime::Instance(), first);
  EXPECT_EQ(hr::Log::Lines().size(), lines) << "later calls log nothing";

  // It survives a scene change.
  hr::SceneManager::LoadScene("MainMenu");
  w.Frames(1);
  EXPECT_EQ(Chime::Instance(), first);
  EXPECT_FALSE(Chime::IsQuitting());
}

TEST_F(SingletonBase, UsesTheOneAlreadyInTheScene) {
  auto& placed = hr::GameObject::Create("Chimes").AddComponent<Chime>();
  EXPECT_EQ(Chime::Instance(), &placed);
  EXPECT_EQ(CountLog("[Singleton] Using instance already created: Chimes"), 1);
  EXPECT_EQ(hr::GameObject::Find("(singleton) Chime"), nullptr);
  // Found, not created: it stays with its scene.
  EXPECT_NE(placed.gameObject().scene(), &w.world().persistentScene());
}

TEST_F(SingletonBase, WithTwoInTheSceneLogsTheErrorAndReturnsTheFirst) {
  auto& a = hr::GameObject::Create("A").AddComponent<Chime>();
  hr::GameObject::Create("B").AddComponent<Chime>();
  EXPECT_EQ(Chime::Instance(), &a);
  EXPECT_EQ(LogLines(hr::LogLevel::Error),
            std::vector<std::string>{"[Singleton] Something went really wrong  - there should never be more than 1 "
                                     "singleton! Reopening the scene might fix it."});
}

// An inactive object does not count as present, so a new one is created beside it.
TEST_F(SingletonBase, IgnoresInactiveObjects) {
  auto& hidden = hr::GameObject::Create("Hidden");
  hidden.AddComponent<Chime>();
  hidden.SetActive(false);
  Chime* got = Chime::Instance();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->gameObject().name, "(singleton) Chime");
}

TEST_F(SingletonBase, AfterTheInstanceIsDestroyedNothingIsHandedOutAgain) {
  auto& placed = hr::GameObject::Create("Chimes").AddComponent<Chime>();
  ASSERT_EQ(Chime::Instance(), &placed);
  // Its scene goes away with it.
  hr::SceneManager::LoadScene("MainMenu");
  w.Frames(1);
  // Cleared so that the list below holds only the warnings of the two refused requests, one for
  // each call.
  hr::Log::ClearCapture();
  EXPECT_EQ(Chime::Instance(), nullptr);
  EXPECT_EQ(Chime::Instance(), nullptr);
  const std::string warning =
      "[Singleton] Instance 'Chime' already destroyed on application quit. Won't create again - returning null.";
  EXPECT_EQ(LogLines(hr::LogLevel::Warning), (std::vector<std::string>{warning, warning}));
  EXPECT_EQ(hr::GameObject::Find("(singleton) Chime"), nullptr);
  // Another type is not affected.
  EXPECT_NE(Bell::Instance(), nullptr);
}

// Both threads spin on go, so their first requests fall as close together as possible. Each writes
// its own slot, and the slots are read only after both joins.
TEST_F(SingletonBase, TwoThreadsAskingAtOnceGetOneInstance) {
  std::atomic<bool> go{false};
  Chime* got[2] = {nullptr, nullptr};
  std::thread a([&] {
    while (!go) {
    }
    got[0] = Chime::Instance();
  });
  std::thread b([&] {
    while (!go) {
    }
    got[1] = Chime::Instance();
  });
  go = true;
  a.join();
  b.join();
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(hr::FindObjectsOfType<Chime>().size(), 1u);
  // One creation line shows that the second thread waited for the first one's object and did not
  // make and discard its own.
  EXPECT_EQ(CountLog("is needed in the scene"), 1);
}

}  // namespace
