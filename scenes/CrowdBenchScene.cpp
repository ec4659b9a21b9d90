#include "scenes/CrowdBenchScene.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/time/Time.h"
#include "engine/ui/Widgets.h"
#include "gameplay/CameraRigs.h"
#include "scenes/CrowdBenchLayout.h"

namespace hr::bench {
namespace {

struct Counters {
  long long waypoints = 0;
  long long bullTouches = 0;
  long long finishCrossings = 0;
};
Counters counters;
constexpr int kCrowdLayer = 8;
constexpr int kSceneryLayer = 9;
int peopleToBuild = 30;

class BenchPerson final : public Component {
  HR_COMPONENT(BenchPerson)

 public:
  int target = 0;
  void Start() override { Head(); }
  // The crowd moves people at the physics rate, so that is as often as there is anything new to
  // check; squared distance to the waypoint kept at hand.
  void FixedUpdate() override {
    const Vec3 p = transform().position();
    const float dx = p.x - goal_.x, dz = p.z - goal_.z;
    if (dx * dx + dz * dz <= kWaypointReach * kWaypointReach) {
      ++counters.waypoints;
      target = (target + 1) % kWaypoints;
      Head();
    }
  }

 private:
  Vec3 goal_{0.0f};
  void Head() {
    goal_ = Waypoint(target);
    if (auto* agent = gameObject().GetComponent<NavAgent>()) agent->SetDestination(goal_);
  }
};

class BenchBull final : public Component {
  HR_COMPONENT(BenchBull)

 public:
  double angle = 0;
  // Driven at the physics rate: its trigger is only tested then, and the scene's other builds
  // move it there too.
  void FixedUpdate() override {
    angle += kBullSpeed / kBullRadius * Time::deltaTime;
    const Vec3 p{static_cast<float>(kBullRadius * std::cos(angle)), 0.0f,
                 static_cast<float>(kBullRadius * std::sin(angle))};
    transform().SetPosition(p);
    // Facing along the circle: yaw turns +z into the tangent.
    const Vec3 tangent{static_cast<float>(-std::sin(angle)), 0.0f, static_cast<float>(std::cos(angle))};
    transform().SetEulerAngles({0.0f, glm::degrees(std::atan2(tangent.x, tangent.z)), 0.0f});
  }
  void OnTriggerEnter(Collider& other) override {
    if (other.gameObject().GetComponent<BenchPerson>()) ++counters.bullTouches;
  }
};

class BenchFinish final : public Component {
  HR_COMPONENT(BenchFinish)

 public:
  void OnTriggerEnter(Collider& other) override {
    if (other.gameObject().GetComponent<BenchPerson>()) ++counters.finishCrossings;
  }
};

class FrameLabel final : public Component {
  HR_COMPONENT(FrameLabel)

 public:
  void Start() override { text_ = gameObject().GetComponent<Text>(); }
  // Written every frame, as a game's counter is; the digits by hand, since a formatted print
  // cost more than the rest of the label's frame.
  void Update() override {
    Text* text = text_.get();
    if (text == nullptr) return;
    char buf[96];
    char* at = Put(buf, "frame ");
    at = std::to_chars(at, buf + 40, static_cast<long long>(Time::frameCount)).ptr;
    at = Put(at, "  waypoints ");
    at = std::to_chars(at, buf + sizeof buf, counters.waypoints).ptr;
    text->text.assign(buf, at);
  }

 private:
  Ref<Text> text_;
  static char* Put(char* at, std::string_view s) { return std::copy(s.begin(), s.end(), at); }
};

void Build() {
  counters = {};
  auto& ground = GameObject::Create("Ground");
  ground.transform().localPosition = {0.0f, -0.5f, 0.0f};
  auto& gc = ground.AddComponent<BoxCollider>();
  gc.size = {kGroundSize, 1.0f, kGroundSize};
  gc.navRole = NavRole::Walkable;
  ground.layer = kSceneryLayer;

  int n = 0;
  for (const Vec3& c : BoxCentres()) {
    auto& box = GameObject::Create("Box" + std::to_string(n++));
    box.tag = "Hurdle";
    box.layer = kSceneryLayer;
    box.transform().localPosition = c + Vec3(0.0f, kBoxSize / 2, 0.0f);
    auto& bc = box.AddComponent<BoxCollider>();
    bc.size = Vec3(kBoxSize);
    bc.navRole = NavRole::Obstacle;
  }

  auto& finish = GameObject::Create("Finish");
  finish.transform().localPosition = FinishCentre() + Vec3(0.0f, 1.0f, 0.0f);
  const Vec3 dir = FinishDirection();
  finish.transform().SetEulerAngles({0.0f, glm::degrees(std::atan2(dir.x, dir.z)), 0.0f});
  auto& fc = finish.AddComponent<BoxCollider>();
  fc.isTrigger = true;
  fc.navRole = NavRole::Ignore;
  fc.size = {40.0f, 2.0f, 1.0f};  // across the route, thin along it
  finish.AddComponent<BenchFinish>();

  World::Current().GetSystem<NavigationSystem>().Bake();
  // People steer round each other and round the boxes through the crowd, and nobody listens for
  // anything touching the ground: only the bull's and the finish's triggers need contacts.
  CollisionWorld& physics = World::Current().GetSystem<PhysicsSystem>().collisionWorld();
  physics.IgnoreLayerCollision(kCrowdLayer, kCrowdLayer);
  physics.IgnoreLayerCollision(kCrowdLayer, kSceneryLayer);
  physics.IgnoreLayerCollision(0, kSceneryLayer);

  for (int i = 0; i < peopleToBuild; ++i) {
    auto& p = GameObject::Create("Person" + std::to_string(i));
    p.tag = "Crowd";
    p.layer = kCrowdLayer;
    p.transform().localPosition = PersonStart(i);
    p.AddComponent<Rigidbody>();
    auto& cap = p.AddComponent<CapsuleCollider>();
    cap.isTrigger = true;
    cap.radius = 0.4f;
    cap.height = 1.8f;
    cap.center = {0.0f, 0.9f, 0.0f};
    auto& agent = p.AddComponent<NavAgent>();
    agent.speed = kPersonSpeed;
    // Full speed from the first step, as the scene's other builds set a person's velocity
    // outright: a ramp would hold the first arrivals back behind theirs.
    agent.acceleration = kPersonSpeed / Time::fixedDeltaTime;
    agent.radius = 0.4f;
    // A big crowd's setting; the scene's other builds steer nobody round anybody.
    agent.avoidance = NavAvoidance::Low;
    p.AddComponent<BenchPerson>().target = PersonFirstTarget(i);
  }

  auto& bull = GameObject::Create("Bull");
  bull.tag = "Player";
  bull.transform().localPosition = {kBullRadius, 0.0f, 0.0f};
  bull.AddComponent<Rigidbody>();
  auto& trig = bull.AddComponent<BoxCollider>();
  trig.isTrigger = true;
  trig.size = {1.5f, 1.5f, 3.0f};
  trig.center = {0.0f, 0.75f, 0.0f};
  bull.AddComponent<BenchBull>();

  // The game's own chase rig, which follows the object tagged "Focus" on the bull's body.
  auto& focus = GameObject::Create("Focus", &bull);
  focus.tag = "Focus";
  auto& cam = GameObject::Create("MainCamera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>();
  cam.AddComponent<BullCamera>();

  auto& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<Canvas>();
  canvas.AddComponent<RectTransform>().Stretch();
  auto& label = GameObject::Create("Label", &canvas);
  label.AddComponent<RectTransform>().Place({0.0f, 0.0f}, {300.0f, 40.0f}, {560.0f, 60.0f});
  label.AddComponent<Text>();
  label.AddComponent<FrameLabel>();
}

}  // namespace

std::string CrowdBenchResult::Line() const {
  char buf[200];
  std::snprintf(buf, sizeof buf,
                "%.2f us/frame, %.0f frames/s, %lld waypoints, %lld trigger entries, %lld finish crossings",
                microsecondsPerFrame, framesPerSecond, waypointsReached, triggerEntries, finishCrossings);
  return buf;
}

void RegisterCrowdBenchScene(int people) {
  peopleToBuild = people;
  SceneManager::Register(kCrowdBenchScene, Build);
}

CrowdBenchResult RunCrowdBench(int people, int frames, int warmupFrames, bool cornersEveryStep) {
  RegisterCrowdBenchScene(people);
  World& world = World::Current();
  world.GetSystem<NavigationSystem>().ReuseFarCorners(!cornersEveryStep);
  world.LoadSceneNow(kCrowdBenchScene);
  CrowdBenchResult r;
  r.baked = world.GetSystem<NavigationSystem>().navMesh() != nullptr;
  for (int i = 0; i < warmupFrames; ++i) world.Frame();
  const Counters before = counters;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) world.Frame();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.microsecondsPerFrame = frames > 0 ? seconds * 1e6 / frames : 0;
  r.framesPerSecond = seconds > 0 ? frames / seconds : 0;
  r.waypointsReached = counters.waypoints - before.waypoints;
  r.triggerEntries = counters.bullTouches - before.bullTouches;
  r.finishCrossings = counters.finishCrossings - before.finishCrossings;
  return r;
}

}  // namespace hr::bench
