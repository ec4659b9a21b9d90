/*
 * Builds small engine scenes and registers a builder for each with SceneManager. The yard and the
 * crowd create their ground and obstacles first, bake navigation next, and only then add agents
 * with destinations. The crowd layout comes from a seeded generator, so BuildCrowd and
 * CrowdSources describe the same boxes when given the same size, count and seed. The ball, the
 * bull and the movers are pushed by a TestbedDriver, which shifts their transform each frame.
 */
#include "kit/Testbeds.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Skybox.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "kit/CharacterKit.h"

namespace hr {

namespace {

// A small deterministic source, so a layout is the same every run and leaves the game's own
// random source alone.
struct Lcg {
  std::uint32_t s;
  float Next01() {
    s = s * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, which a float holds exactly, so the result is a multiple
    // of 2^-24 and stays below 1.
    return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
  }
  float Range(float a, float b) { return a + (b - a) * Next01(); }
};

GameObject& Box(const std::string& name, Vec3 at, Vec3 size, bool trigger = false) {
  GameObject& g = GameObject::Create(name);
  g.transform().SetPosition(at);
  auto& box = g.AddComponent<BoxCollider>();
  box.size = size;
  box.isTrigger = trigger;
  return g;
}

struct Obstacle {
  Vec3 centre;
  Vec3 size;
};

std::vector<Obstacle> CrowdObstacles(float size, int count, std::uint32_t seed) {
  std::vector<Obstacle> out;
  Lcg rng{seed};
  // One per cell of a grid, jittered inside its cell, so they never overlap or wall off a region.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(std::max(count, 1)))));
  // For 50 boxes on a field of 200, side is 8 (7.07 rounded up) and a cell is 25 units. The clamp
  // to 1 above keeps this division defined when count is 0.
  const float cell = size / static_cast<float>(side);
  for (int i = 0; i < count; ++i) {
    const int gx = i % side, gz = i / side;
    const Vec3 dims(rng.Range(2, 6), 3.0f, rng.Range(2, 6));
    // Jitter allowed each way, after the longer side and a 4-unit margin are taken out: a cell of
    // 25 with a box 6 long gives (25 - 6 - 4) / 2 = 7.5. It drops to 0, a centred box, when the
    // cell has nothing to spare.
    const float room = std::max(0.0f, cell - std::max(dims.x, dims.z) - 4.0f) * 0.5f;
    const float cx = -size * 0.5f + cell * (static_cast<float>(gx) + 0.5f) + rng.Range(-room, room);
    const float cz = -size * 0.5f + cell * (static_cast<float>(gz) + 0.5f) + rng.Range(-room, room);
    // A centre at 1.5 is half the height of 3, so the box stands on y = 0, the top of the ground.
    out.push_back({{cx, 1.5f, cz}, dims});
  }
  return out;
}

// Tests the point against each footprint grown by 1 unit on every side, which keeps agents from
// starting or ending pressed against a box.
bool Clear(const std::vector<Obstacle>& obstacles, float x, float z) {
  for (const Obstacle& o : obstacles)
    if (std::abs(x - o.centre.x) < o.size.x * 0.5f + 1.0f && std::abs(z - o.centre.z) < o.size.z * 0.5f + 1.0f)
      return false;
  return true;
}

}  // namespace

void TestbedDriver::Update() { transform().SetPosition(transform().position() + velocity * Time::deltaTime); }

void TestbedDriver::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("velocity", velocity);
}

void Testbeds::RegisterAll() {
  SceneManager::Register(kTrigger, BuildTrigger);
  SceneManager::Register(kWall, BuildWall);
  SceneManager::Register(kYard, BuildYard);
  // The lambdas fix the count, leave the other parameters at their defaults and drop the agent
  // list that BuildCrowd returns.
  SceneManager::Register(kCrowd, [] { BuildCrowd(100); });
  SceneManager::Register(kColliders, [] { BuildColliders(1000); });
  SceneManager::Register(kCharacter, BuildCharacter);
}

void Testbeds::BuildTrigger() {
  Box("Gate", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& ball = GameObject::Create("Ball");
  // The gate spans x = -1 to 1, so at 5 units/s the ball's centre enters it after 0.6 s and leaves
  // after 1 s.
  ball.transform().SetPosition({-4, 0, 0});
  ball.AddComponent<Rigidbody>();
  ball.AddComponent<SphereCollider>();
  ball.AddComponent<TestbedDriver>().velocity = {5, 0, 0};
}

void Testbeds::BuildWall() {
  Box("Wall", {6, 0, 0}, {2, 4, 4});
  GameObject& bull = GameObject::Create("Bull");
  bull.AddComponent<Rigidbody>();
  bull.AddComponent<BoxCollider>();
  bull.AddComponent<TestbedDriver>().velocity = {5, 0, 0};
}

void Testbeds::BuildYard() {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  Box("Wall", {0, 1, 0}, {1, 2, 20});
  // Baked once both boxes exist and before the walker asks for a path. The wall covers z = -10 to
  // 10 on ground reaching 20 each way, so the straight line to the destination is blocked and the
  // path must round an end.
  World::Current().GetSystem<NavigationSystem>().Bake();
  GameObject& g = GameObject::Create("Walker");
  g.transform().SetPosition({-8, 0, 0});
  g.AddComponent<NavAgent>().SetDestination({8, 0, 0});
  g.AddComponent<Animator>(AnimatorKind::Person);
}

std::vector<NavSource> Testbeds::CrowdSources(float size, int obstacles, std::uint32_t seed) {
  std::vector<NavSource> out;
  WorldShape ground;
  // ShapeDesc::Box takes half extents where BoxCollider takes the full size, hence the halving
  // here and for the obstacles. This matches the ground box of BuildCrowd, with its top at y = 0.
  ground.shape = ShapeDesc::Box({size * 0.5f, 0.5f, size * 0.5f});
  ground.position = {0, -0.5f, 0};
  out.push_back({ground, false});
  for (const Obstacle& o : CrowdObstacles(size, obstacles, seed)) {
    WorldShape w;
    w.shape = ShapeDesc::Box(o.size * 0.5f);
    w.position = o.centre;
    out.push_back({w, true});
  }
  return out;
}

std::vector<NavAgent*> Testbeds::BuildCrowd(int agents, float size, int obstacles, std::uint32_t seed) {
  Box("Ground", {0, -0.5f, 0}, {size, 1, size});
  // Must use the same arguments as CrowdSources for both to agree; the list is also kept for
  // testing free points below.
  const auto layout = CrowdObstacles(size, obstacles, seed);
  GameObject& hurdles = GameObject::Create("Hurdles");
  for (std::size_t i = 0; i < layout.size(); ++i) {
    GameObject& g = GameObject::Create("Hurdle" + std::to_string(i), &hurdles);
    g.transform().SetPosition(layout[i].centre);
    auto& box = g.AddComponent<BoxCollider>();
    box.size = layout[i].size;
    box.navRole = NavRole::Obstacle;
  }
  World::Current().GetSystem<NavigationSystem>().Bake();
  std::vector<NavAgent*> out;
  // Seeded apart from the layout (7 becomes 218), so the agents' points do not replay the draws
  // that placed the boxes.
  Lcg rng{seed * 31u + 1u};
  // Redraws inside the middle 90% of the field until a point is clear, so the layout has to leave
  // open ground there.
  auto freePoint = [&] {
    for (;;) {
      const float x = rng.Range(-size * 0.45f, size * 0.45f), z = rng.Range(-size * 0.45f, size * 0.45f);
      if (Clear(layout, x, z)) return Vec3(x, 0, z);
    }
  };
  for (int i = 0; i < agents; ++i) {
    GameObject& g = GameObject::Create("Person" + std::to_string(i));
    g.transform().SetPosition(freePoint());
    auto& a = g.AddComponent<NavAgent>();
    a.speed = 4;
    a.SetDestination(freePoint());
    out.push_back(&a);
  }
  return out;
}

void Testbeds::BuildColliders(int count, std::uint32_t seed) {
  Lcg rng{seed};
  // A remainder goes to the crates: 1000 gives 200 movers and 800 crates, 7 gives 1 and 6.
  const int moving = count / 5;
  // Side of the square, since the draws below are halved. It grows with the root of count, keeping
  // 16 square units per collider: 1000 of them get a side of about 126.
  const float field = std::sqrt(static_cast<float>(count)) * 4.0f;
  for (int i = 0; i < count - moving; ++i) {
    const Vec3 at(rng.Range(-field, field) * 0.5f, 0, rng.Range(-field, field) * 0.5f);
    GameObject& g =
        Box("Crate" + std::to_string(i), at, {rng.Range(0.5f, 2.0f), 1.0f, rng.Range(0.5f, 2.0f)}, i % 10 == 0);
    (void)g;
  }
  for (int i = 0; i < moving; ++i) {
    GameObject& g = GameObject::Create("Mover" + std::to_string(i));
    g.transform().SetPosition({rng.Range(-field, field) * 0.5f, 0, rng.Range(-field, field) * 0.5f});
    g.AddComponent<Rigidbody>();
    if (i % 2 == 0) g.AddComponent<SphereCollider>();
    else g.AddComponent<CapsuleCollider>();
    // Sine and cosine of one angle form a unit vector, so every mover has speed 3 whatever its
    // heading.
    const float angle = rng.Range(0, 6.2831853f);
    g.AddComponent<TestbedDriver>().velocity = Vec3(std::sin(angle), 0, std::cos(angle)) * 3.0f;
  }
}

void Testbeds::BuildCharacter() {
  Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject& hero = CharacterKit::CreateCharacter("Character", true);
  hero.tag = "Player";
  CharacterKit::CreateCanvas();
  GameObject& cam = GameObject::Create("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<Camera>();
  cam.transform().SetPosition({0, 3, -6});
  // Aimed after the position is set, because the direction depends on where the camera stands.
  cam.transform().LookAt({0, 1, 0});
  GameObject::Create("Sky").AddComponent<Skybox>();
}

}  // namespace hr
