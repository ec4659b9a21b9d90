#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"

namespace hr {
namespace {

// Writes every contact notification it hears as "Kind:otherName".
class Recorder final : public Component {
  HR_COMPONENT(Recorder)

 public:
  std::vector<std::string> heard;
  void OnTriggerEnter(Collider& o) override { heard.push_back("TriggerEnter:" + o.gameObject().name); }
  void OnTriggerStay(Collider& o) override { heard.push_back("TriggerStay:" + o.gameObject().name); }
  void OnTriggerExit(Collider& o) override { heard.push_back("TriggerExit:" + o.gameObject().name); }
  void OnCollisionEnter(Collider& o) override { heard.push_back("CollisionEnter:" + o.gameObject().name); }
  void OnCollisionStay(Collider& o) override { heard.push_back("CollisionStay:" + o.gameObject().name); }
  void OnCollisionExit(Collider& o) override { heard.push_back("CollisionExit:" + o.gameObject().name); }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& h : heard) n += h == what;
    return n;
  }
  std::string Last() const { return heard.empty() ? "" : heard.back(); }
};

// Moves its object by a fixed velocity every frame, as a controller would.
class Driver final : public Component {
  HR_COMPONENT(Driver)

 public:
  Vec3 velocity{0.0f};
  void Update() override { transform().SetPosition(transform().position() + velocity * Time::deltaTime); }
};

class SwitchOff final : public Component {
  HR_COMPONENT(SwitchOff)

 public:
  void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
};

// Counts the trigger notifications it hears into a count that outlives it.
class Counter final : public Component {
  HR_COMPONENT(Counter)

 public:
  int* heard = nullptr;
  void OnTriggerEnter(Collider&) override { ++*heard; }
  void OnTriggerStay(Collider&) override { ++*heard; }
  void OnTriggerExit(Collider&) override { ++*heard; }
};

// On its first trigger enter, adds a recorder to its object and destroys the component named.
class Meddler final : public Component {
  HR_COMPONENT(Meddler)

 public:
  Recorder* added = nullptr;
  Component* doomed = nullptr;
  void OnTriggerEnter(Collider&) override {
    if (added != nullptr) return;
    added = &gameObject().AddComponent<Recorder>();
    if (doomed != nullptr) GameObject::Destroy(doomed);
  }
};

class Forward final : public Component {
  HR_COMPONENT(Forward)

 public:
  void Update() override { transform().localPosition += Vec3(0, 0, 3) * Time::deltaTime; }
};

class PhysicsWorld : public ::testing::Test {
 protected:
  // One frame is one physics step, so counts of steps are counts of frames.
  PhysicsWorld() { world.SetFixedFrameStep(Time::fixedDeltaTime); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Frame();
  }

  GameObject& StaticBox(const std::string& name, Vec3 at, Vec3 size, bool trigger) {
    GameObject& g = GameObject::Create(name);
    g.transform().SetPosition(at);
    auto& box = g.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    return g;
  }
  GameObject& Mover(const std::string& name, Vec3 at) {
    GameObject& g = GameObject::Create(name);
    g.transform().SetPosition(at);
    g.AddComponent<Rigidbody>();
    g.AddComponent<SphereCollider>().radius = 0.5f;
    return g;
  }

  World world;
};

TEST_F(PhysicsWorld, ObjectPassingThroughATriggerHearsEnterStayEveryStepAndExitOnBothSides) {
  GameObject& gate = StaticBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
  auto& gateEars = gate.AddComponent<Recorder>();
  GameObject& ball = Mover("Ball", {-4, 0, 0});
  auto& ballEars = ball.AddComponent<Recorder>();
  // 5 units per second is 0.1 per step: 8 metres in 80 steps.
  ball.AddComponent<Driver>().velocity = {5, 0, 0};
  Steps(80);

  for (Recorder* ears : {&gateEars, &ballEars}) {
    const std::string other = ears == &gateEars ? "Ball" : "Gate";
    ASSERT_FALSE(ears->heard.empty());
    EXPECT_EQ(ears->heard.front(), "TriggerEnter:" + other);
    EXPECT_EQ(ears->Last(), "TriggerExit:" + other);
    EXPECT_EQ(ears->Count("TriggerEnter:" + other), 1);
    EXPECT_EQ(ears->Count("TriggerExit:" + other), 1);
    // Overlap while the centre is within 1.5 of the gate's: 3 metres, about 30 steps.
    EXPECT_NEAR(ears->Count("TriggerStay:" + other), 29, 2);
    EXPECT_EQ(ears->Count("CollisionEnter:" + other), 0);
  }
  // A trigger pushes nothing: the ball went straight through.
  EXPECT_NEAR(ball.transform().position().y, 0.0f, 1e-5f);
  EXPECT_GT(ball.transform().position().x, 3.5f);
}

TEST_F(PhysicsWorld, DisablingAColliderMidContactEndsItWithoutExitAndReenablingEntersAgain) {
  GameObject& gate = StaticBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
  auto& gateEars = gate.AddComponent<Recorder>();
  GameObject& ball = Mover("Ball", {0, 0, 0});
  Steps(3);
  ASSERT_EQ(gateEars.heard, (std::vector<std::string>{"TriggerEnter:Ball", "TriggerStay:Ball", "TriggerStay:Ball"}));

  ball.GetComponent<SphereCollider>()->SetEnabled(false);
  Steps(3);
  EXPECT_EQ(gateEars.heard.size(), 3u) << gateEars.Last();

  ball.GetComponent<SphereCollider>()->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(gateEars.Last(), "TriggerEnter:Ball");

  // Deactivating the object is the same as disabling its collider; so is destroying it.
  ball.SetActive(false);
  Steps(2);
  EXPECT_EQ(gateEars.Last(), "TriggerEnter:Ball");
  ball.SetActive(true);
  Steps(1);
  EXPECT_EQ(gateEars.Count("TriggerEnter:Ball"), 3);
  GameObject::Destroy(&ball);
  Steps(2);
  EXPECT_EQ(gateEars.Count("TriggerExit:Ball"), 0);
  EXPECT_EQ(world.GetSystem<PhysicsSystem>().colliderCount(), 1u);
}

TEST_F(PhysicsWorld, AHandlerThatDisablesItsColliderOnEnterHearsNothingMore) {
  // Like a finish line that switches off the collider of whoever crosses it.
  GameObject& line = StaticBox("Line", {0, 0, 0}, {2, 2, 2}, true);
  line.AddComponent<SwitchOff>();
  auto& lineEars = line.AddComponent<Recorder>();
  GameObject& ball = Mover("Ball", {0, 0, 0});
  auto& ballEars = ball.AddComponent<Recorder>();
  Steps(4);
  // The line's own recorder comes after the switch-off, so it never hears the enter; the ball
  // neither, and no one hears an exit.
  EXPECT_TRUE(lineEars.heard.empty()) << lineEars.Last();
  EXPECT_TRUE(ballEars.heard.empty()) << ballEars.Last();
  EXPECT_FALSE(ball.GetComponent<SphereCollider>()->enabled());
}

TEST_F(PhysicsWorld, AComponentAddedByAHandlerHearsFromTheNextContactOnAndADestroyedOneHearsNoMore) {
  GameObject& gate = StaticBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
  auto& before = gate.AddComponent<Recorder>();
  auto& meddler = gate.AddComponent<Meddler>();
  auto& after = gate.AddComponent<Recorder>();
  int doomedHeard = 0;
  auto& doomed = gate.AddComponent<Counter>();
  doomed.heard = &doomedHeard;
  meddler.doomed = &doomed;
  // Thirty-two components in all, so that the one added grows the list, which then moves.
  for (int i = 0; i < 26; ++i) gate.AddComponent<Recorder>();
  ASSERT_EQ(gate.components().size(), 32u);
  GameObject& ball = Mover("Ball", {0, 0, 0});
  auto& ballEars = ball.AddComponent<Recorder>();
  Steps(3);
  ASSERT_NE(meddler.added, nullptr);
  const std::vector<std::string> all{"TriggerEnter:Ball", "TriggerStay:Ball", "TriggerStay:Ball"};
  EXPECT_EQ(before.heard, all);
  EXPECT_EQ(after.heard, all);
  EXPECT_EQ(ballEars.heard, (std::vector<std::string>{"TriggerEnter:Gate", "TriggerStay:Gate", "TriggerStay:Gate"}));
  EXPECT_EQ(meddler.added->heard, (std::vector<std::string>{"TriggerStay:Ball", "TriggerStay:Ball"}));
  // Destroyed on the enter, before its turn came: it is gone after that frame.
  EXPECT_EQ(doomedHeard, 0);
  EXPECT_EQ(gate.GetComponent<Counter>(), nullptr);
}

struct WallCase {
  const char* name;
  int shape;  // 0 box, 1 sphere, 2 capsule
  float halfWidth;
};

class PushedOutOfAWall : public PhysicsWorld, public ::testing::WithParamInterface<WallCase> {};

// A body driven into a wall hears one Enter, then Stay every step while it presses on, stays
// outside the wall, and hears Exit only once it moves away.
TEST_P(PushedOutOfAWall, EntersOnceStaysWhilePressingAndExitsWhenItLeaves) {
  const WallCase& c = GetParam();
  GameObject& wall = StaticBox("Wall", {6, 0, 0}, {2, 4, 4}, false);  // face at x = 5
  auto& wallEars = wall.AddComponent<Recorder>();
  GameObject& bull = GameObject::Create("Bull");
  bull.AddComponent<Rigidbody>();
  if (c.shape == 0) bull.AddComponent<BoxCollider>().size = Vec3(2 * c.halfWidth);
  if (c.shape == 1) bull.AddComponent<SphereCollider>().radius = c.halfWidth;
  if (c.shape == 2) {
    auto& cap = bull.AddComponent<CapsuleCollider>();
    cap.radius = c.halfWidth;
    cap.height = 2;
  }
  auto& bullEars = bull.AddComponent<Recorder>();
  auto& drive = bull.AddComponent<Driver>();
  drive.velocity = {5, 0, 0};
  Steps(100);

  // Where the last step held it; the frame's own drive may since have moved it one frame on.
  auto& physics = world.GetSystem<PhysicsSystem>();
  const BodyId id = bull.GetComponent<Collider>()->bodyId();
  const float face = physics.collisionWorld().Position(id).x + c.halfWidth;
  EXPECT_LE(face, 5.0f + CollisionWorld::kPushSkin + 1e-3f);
  EXPECT_GT(face, 4.99f);
  EXPECT_LE(bull.transform().position().x + c.halfWidth, 5.0f + CollisionWorld::kPushSkin + 0.1f + 1e-3f);
  EXPECT_EQ(bullEars.Count("CollisionEnter:Wall"), 1);
  EXPECT_EQ(bullEars.Count("CollisionExit:Wall"), 0);
  EXPECT_EQ(wallEars.Count("CollisionEnter:Bull"), 1);
  EXPECT_EQ(bullEars.Last(), "CollisionStay:Wall");
  // Reached the wall after about 9 metres less its half width: every later step is a Stay.
  const int firstContact = static_cast<int>((5.0f - c.halfWidth) / 0.1f);
  EXPECT_NEAR(bullEars.Count("CollisionStay:Wall"), 100 - firstContact - 1, 2);
  // Held in place, so its measured velocity is about zero although it is driven at 5.
  EXPECT_NEAR(bull.GetComponent<Rigidbody>()->velocity().x, 0.0f, 0.5f);

  drive.velocity = {-5, 0, 0};
  Steps(2);
  EXPECT_EQ(bullEars.Count("CollisionExit:Wall"), 1);
  EXPECT_EQ(wallEars.Count("CollisionExit:Bull"), 1);
  EXPECT_NEAR(bull.GetComponent<Rigidbody>()->velocity().x, -5.0f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PushedOutOfAWall,
                         ::testing::Values(WallCase{"Box", 0, 0.5f}, WallCase{"Sphere", 1, 0.5f},
                                           WallCase{"Capsule", 2, 0.4f}),
                         [](const auto& test) { return std::string(test.param.name); });

struct Pressed {
  const char* name;
  float depth;       // how far its sphere starts inside its wall
  float otherDepth;  // a second sphere of the same body, further along; 0: none
};

// Many bodies pressed into walls in one step: each comes out by the largest push one of its own
// solid colliders took, however many others were pushed beside it, and stays out after.
TEST_F(PhysicsWorld, BodiesPushedInOneStepEachMoveByTheirOwnLargestPush) {
  const Pressed cases[] = {{"Shallow", 0.05f, 0.0f},     {"Deep", 0.4f, 0.0f},     {"TwoDeepFirst", 0.3f, 0.1f},
                           {"TwoDeepLast", 0.1f, 0.35f}, {"TwoEqual", 0.2f, 0.2f}, {"Touching", 0.002f, 0.0f}};
  struct Placed {
    const Pressed* c;
    GameObject* body;
    float startX;
  };
  std::vector<Placed> placed;
  // Each case a few times over, so that dozens of bodies are pushed in the same step.
  for (int copy = 0; copy < 8; ++copy) {
    for (const Pressed& c : cases) {
      const float z = static_cast<float>(placed.size()) * 6.0f;
      StaticBox(std::string("Wall") + c.name, {6, 0, z}, {2, 4, 4}, false);  // face at x = 5
      GameObject& body = GameObject::Create(c.name);
      body.AddComponent<Rigidbody>();
      body.transform().SetPosition({4.5f + c.depth, 0, z});
      GameObject& front = GameObject::Create("Front", &body);
      front.AddComponent<SphereCollider>().radius = 0.5f;
      if (c.otherDepth > 0.0f) {
        GameObject& back = GameObject::Create("Back", &body);
        back.transform().localPosition = {c.otherDepth - c.depth, 0, 1.2f};
        back.AddComponent<SphereCollider>().radius = 0.5f;
      }
      placed.push_back({&c, &body, 4.5f + c.depth});
    }
  }
  // Pushed out by its own largest push once, and no further on later steps.
  auto expectPushedOut = [&] {
    for (const Placed& p : placed) {
      SCOPED_TRACE(p.c->name);
      const float deepest = std::max(p.c->depth, p.c->otherDepth);
      const float expected =
          deepest > CollisionWorld::kPushSkin ? p.startX - (deepest - CollisionWorld::kPushSkin) : p.startX;
      EXPECT_NEAR(p.body->transform().position().x, expected, 1e-3f);
    }
  };
  Steps(1);
  expectPushedOut();
  Steps(3);
  expectPushedOut();
}

TEST_F(PhysicsWorld, ABodyMovesWithItsChildCollidersAndHearsTheirContacts) {
  StaticBox("Wall", {6, 0, 0}, {2, 4, 4}, false);
  StaticBox("Gate", {0, 0, 3}, {1, 1, 1}, true);
  GameObject& bull = GameObject::Create("Bull");
  bull.AddComponent<Rigidbody>();
  auto& bullEars = bull.AddComponent<Recorder>();
  GameObject& body = GameObject::Create("Body", &bull);
  body.AddComponent<BoxCollider>().size = {1, 1, 1};
  GameObject& horns = GameObject::Create("Horns", &bull);
  horns.transform().localPosition = {0, 0, 1};
  horns.AddComponent<SphereCollider>().isTrigger = true;
  auto& hornEars = horns.AddComponent<Recorder>();
  Steps(1);

  // The horns reach into the gate: the horn object and the body's object both hear it, the
  // colliders of one body never pair with each other.
  bull.transform().SetPosition({0, 0, 1.6f});
  Steps(1);
  EXPECT_EQ(hornEars.heard, std::vector<std::string>{"TriggerEnter:Gate"});
  EXPECT_EQ(bullEars.heard, std::vector<std::string>{"TriggerEnter:Gate"});

  // The child box hits the wall and pushes the whole body back.
  bull.transform().SetPosition({5.2f, 0, 0});
  Steps(1);
  EXPECT_EQ(bullEars.Count("CollisionEnter:Wall"), 1);
  EXPECT_EQ(bullEars.Count("TriggerExit:Gate"), 1);
  EXPECT_LE(bull.transform().position().x, 4.5f + CollisionWorld::kPushSkin + 1e-3f);
  EXPECT_EQ(body.GetComponent<BoxCollider>()->attachedRigidbody(), bull.GetComponent<Rigidbody>());
}

TEST_F(PhysicsWorld, VelocityIsTheMotionOverTheLastFixedStepInWorldSpace) {
  world.SetFixedFrameStep(0);  // 300 frames a second, six frames per physics step
  GameObject& parent = GameObject::Create("Truck");
  parent.transform().SetEulerAngles({0, 90, 0});
  GameObject& g = Mover("Bull", {0, 0, 0});
  g.transform().SetParent(&parent.transform());
  // Moves along its local forward, which the parent turns to world +x.
  g.AddComponent<Forward>();
  for (int i = 0; i < 60; ++i) world.Frame();
  Vec3 v = g.GetComponent<Rigidbody>()->velocity();
  EXPECT_NEAR(v.x, 3.0f, 0.05f);
  EXPECT_NEAR(v.y, 0.0f, 1e-3f);
  EXPECT_NEAR(v.z, 0.0f, 0.05f);

  g.GetComponent<Forward>()->SetEnabled(false);
  for (int i = 0; i < 12; ++i) world.Frame();
  EXPECT_EQ(g.GetComponent<Rigidbody>()->velocity(), Vec3(0.0f));
}

TEST_F(PhysicsWorld, SceneryNeverPairsWithScenery) {
  auto& ears = StaticBox("Ground", {0, 0, 0}, {10, 1, 10}, false).AddComponent<Recorder>();
  StaticBox("Crate", {0, 1, 0}, {1, 1, 1}, false);
  StaticBox("Zone", {0, 0, 0}, {3, 3, 3}, true);
  Steps(3);
  EXPECT_TRUE(ears.heard.empty()) << ears.Last();
}

TEST_F(PhysicsWorld, AColliderWithABadSizeIsReportedLeftOutAndJoinsOnceMended) {
  GameObject& gate = StaticBox("Gate", {0, 0, 0}, {0, 2, 2}, true);
  auto& ears = gate.AddComponent<Recorder>();
  Mover("Ball", {0, 0, 0});
  Log::ClearCapture();
  Steps(3);
  EXPECT_TRUE(ears.heard.empty());
  int errors = 0;
  for (const auto& l : Log::Lines()) errors += l.level == LogLevel::Error && l.text.find("'Gate'") != std::string::npos;
  EXPECT_EQ(errors, 1) << "one line, not one per step";

  // Set through the field list, as the runner does.
  FieldList fields;
  gate.GetComponent<BoxCollider>()->Fields(fields);
  std::string err;
  EXPECT_FALSE(fields.Find("size")->set(Json("big"), err));
  EXPECT_TRUE(fields.Find("size")->set(Json::array({2, 2, 2}), err)) << err;
  Steps(1);
  EXPECT_EQ(ears.Last(), "TriggerEnter:Ball");

  // A non-finite position is refused the same way.
  gate.transform().SetPosition({NAN, 0, 0});
  Steps(1);
  EXPECT_EQ(ears.Count("TriggerExit:Ball"), 0);
}

TEST_F(PhysicsWorld, TriggerAndSolidCanBeSwitchedAtRunTime) {
  GameObject& gate = StaticBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& ball = Mover("Ball", {1.2f, 0, 0});
  auto& ears = ball.AddComponent<Recorder>();
  Steps(1);
  EXPECT_EQ(ears.Last(), "TriggerEnter:Gate");
  FieldList fields;
  gate.GetComponent<BoxCollider>()->Fields(fields);
  std::string err;
  ASSERT_TRUE(fields.Find("isTrigger")->set(Json(false), err)) << err;
  Steps(1);
  // Now a solid: the ball is pushed out to the face.
  EXPECT_NEAR(ball.transform().position().x, 1.5f, 0.01f);
  EXPECT_EQ(fields.Find("navRole")->get(), Json("auto"));
  EXPECT_FALSE(fields.Find("navRole")->set(Json("lava"), err));
  EXPECT_TRUE(fields.Find("navRole")->set(Json("obstacle"), err));
  EXPECT_EQ(gate.GetComponent<BoxCollider>()->navRole, NavRole::Obstacle);
}

// Scenery left alone is not synced again; whatever is written to it, or above it, still reaches
// the collision world on the next step.
// Scenery written with a value that is not a number leaves the contacts, logs once, and hears
// nothing more, whichever field it is.
TEST_F(PhysicsWorld, SceneryWrittenWithNaNIsLeftOut) {
  const std::vector<std::pair<const char*, std::function<void(Collider&)>>> writes = {
      {"scale",
       [](Collider& g) {
         g.transform().localScale = {1, NAN, 1};
       }},
      {"centre",
       [](Collider& g) {
         g.center = {0, 0, NAN};
       }},
      {"rotation", [](Collider& g) { g.transform().localRotation = Quat(NAN, 0, 0, 0); }},
      {"position",
       [](Collider& g) {
         g.transform().localPosition = {1.5f, NAN, 0};
       }},
  };
  for (const auto& [name, write] : writes) {
    SCOPED_TRACE(name);
    GameObject& gate = StaticBox("Gate", {1.5f, 0, 0}, {0.5f, 0.5f, 4}, true);
    GameObject& ball = Mover("Ball", {2, 0, 0});
    auto& ears = ball.AddComponent<Recorder>();
    Steps(2);
    ASSERT_EQ(ears.Last(), "TriggerStay:Gate");
    Log::ClearCapture();
    auto& box = *gate.GetComponent<BoxCollider>();
    write(box);
    const std::size_t heard = ears.heard.size();
    Steps(3);
    EXPECT_EQ(ears.heard.size(), heard);
    EXPECT_FALSE(world.GetSystem<PhysicsSystem>().collisionWorld().Enabled(box.bodyId()));
    int errors = 0;
    for (const auto& l : Log::Lines())
      errors += l.level == LogLevel::Error && l.text.find("'Gate'") != std::string::npos;
    EXPECT_EQ(errors, 1);
    GameObject::Destroy(&gate);
    GameObject::Destroy(&ball);
    Steps(1);
  }
}

struct SceneryCase {
  const char* name;
  bool touchingBefore;
  bool touchingAfter;
  // Builds the gate (a long thin trigger) and whatever holds it.
  std::function<Collider&()> make;
  std::function<void(Collider& gate)> change;
};

class SceneryChanged : public PhysicsWorld, public ::testing::WithParamInterface<SceneryCase> {};

// A thin box along z at the origin: the ball at x = 2 (radius 0.5) is clear of it.
Collider& ThinGate(GameObject* parent = nullptr) {
  GameObject& g = GameObject::Create("Gate", parent);
  auto& box = g.AddComponent<BoxCollider>();
  box.size = {0.5f, 0.5f, 4.0f};
  box.isTrigger = true;
  return box;
}

Transform& FrameOf(Collider& gate) { return *gate.transform().parent(); }

TEST_P(SceneryChanged, TheNextStepSeesItWhereItNowIs) {
  const SceneryCase& c = GetParam();
  Collider& gate = c.make();
  GameObject& ball = Mover("Ball", {2, 0, 0});
  auto& ears = ball.AddComponent<Recorder>();
  auto touching = [&] { return ears.Last() == "TriggerEnter:Gate" || ears.Last() == "TriggerStay:Gate"; };
  Steps(3);
  ASSERT_EQ(touching(), c.touchingBefore) << ears.Last();
  c.change(gate);
  Steps(2);
  EXPECT_EQ(touching(), c.touchingAfter) << ears.Last();
  if (gate.isActiveAndEnabled()) {
    const WorldShape w = gate.ComputeWorldShape();
    const CollisionWorld& cw = world.GetSystem<PhysicsSystem>().collisionWorld();
    // A pose or size gone bad leaves the body out rather than moved.
    EXPECT_EQ(cw.Enabled(gate.bodyId()), w.valid);
    if (w.valid) {
      EXPECT_EQ(cw.Position(gate.bodyId()), w.position);
    }
    EXPECT_EQ(cw.Layer(gate.bodyId()), gate.gameObject().layer);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, SceneryChanged,
    ::testing::Values(
        SceneryCase{"FieldMoved", false, true, []() -> Collider& { return ThinGate(); },
                    [](Collider& g) {
                      g.transform().localPosition = {1.5f, 0, 0};
                    }},
        SceneryCase{"SetPosition", false, true, []() -> Collider& { return ThinGate(); },
                    [](Collider& g) {
                      g.transform().SetPosition({1.5f, 0, 0});
                    }},
        SceneryCase{"Turned", false, true, []() -> Collider& { return ThinGate(); },
                    [](Collider& g) {
                      g.transform().SetEulerAngles({0, 90, 0});
                    }},
        SceneryCase{"Scaled", false, true, []() -> Collider& { return ThinGate(); },
                    [](Collider& g) {
                      g.transform().localScale = {8, 1, 1};
                    }},
        SceneryCase{"Resized", false, true, []() -> Collider& { return ThinGate(); },
                    [](Collider& g) {
                      static_cast<BoxCollider&>(g).size = {4, 0.5f, 4};
                    }},
        SceneryCase{"CentreShifted", false, true, []() -> Collider& { return ThinGate(); },
                    [](Collider& g) {
                      g.center = {1.5f, 0, 0};
                    }},
        SceneryCase{"CapsuleLaidAlongX", false, true,
                    []() -> Collider& {
                      auto& cap = GameObject::Create("Gate").AddComponent<CapsuleCollider>();
                      cap.radius = 0.25f;
                      cap.height = 4;
                      cap.direction = 2;
                      cap.isTrigger = true;
                      return cap;
                    },
                    [](Collider& g) { static_cast<CapsuleCollider&>(g).direction = 0; }},
        SceneryCase{"ParentMoved", false, true, []() -> Collider& { return ThinGate(&GameObject::Create("Frame")); },
                    [](Collider& g) {
                      FrameOf(g).localPosition = {1.5f, 0, 0};
                    }},
        SceneryCase{"GrandparentMoved", false, true,
                    []() -> Collider& { return ThinGate(&GameObject::Create("Inner", &GameObject::Create("Frame"))); },
                    [](Collider& g) {
                      FrameOf(g).parent()->localPosition = {1.5f, 0, 0};
                    }},
        SceneryCase{"PutUnderAMovedParent", false, true, []() -> Collider& { return ThinGate(); },
                    [](Collider& g) {
                      GameObject& frame = GameObject::Create("Frame");
                      frame.transform().localPosition = {1.5f, 0, 0};
                      g.transform().SetParent(&frame.transform(), false);
                    }},
        // The same local pose it had under its parent, now at the top: the world pose changed.
        SceneryCase{"TakenFromItsParent", true, false,
                    []() -> Collider& {
                      Collider& g = ThinGate(&GameObject::Create("Frame"));
                      FrameOf(g).localPosition = {1.5f, 0, 0};
                      return g;
                    },
                    [](Collider& g) { g.transform().SetParent(nullptr, false); }},
        // Equal to what was synced though not the same bits: it stays where it was.
        SceneryCase{"ZeroTurnedNegative", true, true,
                    []() -> Collider& {
                      Collider& g = ThinGate();
                      g.transform().localPosition = {1.5f, 0, 0};
                      return g;
                    },
                    [](Collider& g) {
                      g.transform().localPosition = {1.5f, -0.0f, -0.0f};
                    }},
        SceneryCase{"LayerChanged", true, false,
                    []() -> Collider& {
                      Collider& g = ThinGate();
                      g.transform().localPosition = {1.5f, 0, 0};
                      return g;
                    },
                    [](Collider& g) {
                      World::Current().GetSystem<PhysicsSystem>().collisionWorld().IgnoreLayerCollision(0, 5);
                      g.gameObject().layer = 5;
                    }},
        // Moved with its body for a step, then back where it was last synced as scenery as it
        // loses the body.
        SceneryCase{"BodyTakenAwayWhereItStarted", false, false,
                    []() -> Collider& {
                      Collider& g = ThinGate();
                      g.gameObject().AddComponent<Rigidbody>();
                      return g;
                    },
                    [](Collider& g) {
                      g.transform().localPosition = {1.5f, 0, 0};
                      World::Current().Frame();
                      g.transform().localPosition = {0, 0, 0};
                      g.gameObject().GetComponent<Rigidbody>()->SetEnabled(false);
                    }}),
    [](const auto& test) { return std::string(test.param.name); });

// What a teardown takes from every third person of a crowd.
enum class Cut { Body, DisableBody, Object, Collider, ColliderThenBody };

struct TeardownCase {
  const char* name;
  Cut cut;
  bool lastFirst;  // torn down from the last person to the first
};

class TornDown : public PhysicsWorld, public ::testing::WithParamInterface<TeardownCase> {};

TEST_P(TornDown, EverySurvivorKeepsItsOwnBodyAndTheGateHearsExactlyTheMovingOnes) {
  const TeardownCase& c = GetParam();
  constexpr int kPeople = 60;
  struct Person {
    GameObject* object;
    Rigidbody* body;
    std::vector<Collider*> colliders;
  };
  // Even people carry their own capsule, odd ones a solid box and a trigger sphere on children;
  // two apart, so that a box left behind as scenery pushes nobody.
  std::vector<Person> people;
  for (int i = 0; i < kPeople; ++i) {
    const std::string n = std::to_string(i);
    GameObject& g = GameObject::Create("P" + n);
    const int row = i / 8;
    g.transform().SetPosition({static_cast<float>(i % 8 * 2 - 7), 0, static_cast<float>(row * 2 - 7)});
    Person p{&g, &g.AddComponent<Rigidbody>(), {}};
    if (i % 2 == 0) {
      auto& cap = g.AddComponent<CapsuleCollider>();
      cap.isTrigger = true;
      p.colliders.push_back(&cap);
    } else {
      p.colliders.push_back(&GameObject::Create("Box" + n, &g).AddComponent<BoxCollider>());
      auto& horn = GameObject::Create("Horn" + n, &g).AddComponent<SphereCollider>();
      horn.isTrigger = true;
      p.colliders.push_back(&horn);
    }
    people.push_back(p);
  }
  for (int i = 0; i < 10; ++i)
    StaticBox("Far" + std::to_string(i), {50.0f + 3.0f * static_cast<float>(i), 0, 0}, {1, 1, 1}, true);
  Steps(1);

  std::vector<int> cut;
  for (int i = 0; i < kPeople; i += 3) cut.push_back(i);
  if (c.lastFirst) std::reverse(cut.begin(), cut.end());
  for (int i : cut) {
    Person& p = people[static_cast<std::size_t>(i)];
    switch (c.cut) {
      case Cut::Body: GameObject::Destroy(p.body); break;
      case Cut::DisableBody: p.body->SetEnabled(false); break;
      case Cut::Object: GameObject::Destroy(p.object); break;
      case Cut::Collider:
      case Cut::ColliderThenBody: GameObject::Destroy(p.colliders.front()); break;
    }
  }
  Steps(1);
  if (c.cut == Cut::ColliderThenBody) {
    for (int i : cut) GameObject::Destroy(people[static_cast<std::size_t>(i)].body);
    Steps(1);
  }

  // Which colliders are left and whom they move with; asked right after the sweep, before any
  // later step could mend an owner.
  std::vector<std::string> expected;
  std::size_t colliders = 10 + 1;
  auto checkOwners = [&] {
    expected.clear();
    colliders = 10 + 1;
    for (int i = 0; i < kPeople; ++i) {
      const Person& p = people[static_cast<std::size_t>(i)];
      const bool isCut = i % 3 == 0;
      if (isCut && c.cut == Cut::Object) continue;
      const bool bodyLives = !isCut || c.cut == Cut::Collider;
      const std::size_t from = isCut && (c.cut == Cut::Collider || c.cut == Cut::ColliderThenBody) ? 1 : 0;
      for (std::size_t k = from; k < p.colliders.size(); ++k) {
        Collider* col = p.colliders[k];
        ++colliders;
        EXPECT_EQ(col->attachedRigidbody(), bodyLives ? p.body : nullptr) << col->gameObject().name;
        if (bodyLives) expected.push_back("TriggerEnter:" + col->gameObject().name);
      }
    }
  };
  checkOwners();

  // A trigger made after the teardown, over everyone: only colliders still moving with a body
  // pair with it (scenery never pairs with scenery).
  GameObject& gate = StaticBox("Gate", {0, 0, 0}, {20, 4, 20}, true);
  auto& ears = gate.AddComponent<Recorder>();
  Steps(1);
  checkOwners();
  std::vector<std::string> heard = ears.heard;
  std::sort(heard.begin(), heard.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(heard, expected);
  PhysicsSystem& physics = world.GetSystem<PhysicsSystem>();
  EXPECT_EQ(physics.colliderCount(), colliders);
  EXPECT_EQ(physics.collisionWorld().Count(), colliders);

  // What is left tears down cleanly too, in any order.
  for (int i = 0; i < kPeople; ++i)
    if (i % 3 != 0 || c.cut != Cut::Object) GameObject::Destroy(people[static_cast<std::size_t>(i)].object);
  Steps(1);
  EXPECT_EQ(physics.colliderCount(), 10u + 1u);
  EXPECT_EQ(physics.collisionWorld().Count(), 10u + 1u);
}

INSTANTIATE_TEST_SUITE_P(Crowd, TornDown,
                         ::testing::Values(TeardownCase{"Bodies", Cut::Body, false},
                                           TeardownCase{"BodiesLastFirst", Cut::Body, true},
                                           TeardownCase{"BodiesDisabled", Cut::DisableBody, false},
                                           TeardownCase{"Objects", Cut::Object, false},
                                           TeardownCase{"ObjectsLastFirst", Cut::Object, true},
                                           TeardownCase{"Colliders", Cut::Collider, false},
                                           TeardownCase{"CollidersThenBodies", Cut::ColliderThenBody, true}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hr
