/*
 * Pins down the rotation conventions, the camera's view of the world and the choice of the main
 * camera and sky. Transforms are turned by Euler angles or LookAt and checked against vectors
 * worked out by hand. Camera::main and RenderSettings::skybox take no arguments and answer for the
 * current world, so each test makes its own World before creating objects. The sky test also
 * reaches the same material through the type registry, by field name.
 */
#include "engine/camera/Camera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/camera/Skybox.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace hr {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// One rotation in degrees and where it takes two axes. Forward alone would not reveal a roll, so
// up is checked too.
struct EulerCase {
  Vec3 euler;
  Vec3 forward;  // where (0, 0, 1) ends up
  Vec3 up;       // where (0, 1, 0) ends up
};

TEST(EulerConventions, XPitchesYYawsZRolls) {
  // Sine and cosine of 45 degrees.
  const float s = std::sqrt(0.5f);
  // In the last row the pitch alone gives forward (0, -s, s), and the yaw of 90 then carries z
  // into x, giving (s, -s, 0). With the order reversed the result would differ.
  const EulerCase cases[] = {
      // Yaw y turns forward into (sin y, 0, cos y).
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
      {{0, 30, 0}, {0.5f, 0, std::sqrt(3.0f) / 2}, {0, 1, 0}},
      {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
      // A positive pitch looks down.
      {{45, 0, 0}, {0, -s, s}, {0, s, s}},
      // Roll leaves forward alone and tips the top to the left.
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
      // Yaw applies last: pitch down, then turn right.
      {{45, 90, 0}, {s, -s, 0}, {s, s, 0}},
  };
  World world;
  Transform& t = GameObject::Create("Probe").transform();
  for (const EulerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    t.SetEulerAngles(c.euler);
    ExpectNear(t.forward(), c.forward);
    ExpectNear(t.up(), c.up);
    // The quaternion has to agree with the forward() accessor.
    ExpectNear(t.rotation() * Vec3(0, 0, 1), c.forward);
  }
  // Read back in 0..360: a camera pitched 10 degrees up reads 350, not -10.
  t.SetEulerAngles({-10, 0, 0});
  EXPECT_NEAR(t.eulerAngles().x, 350.0f, 1e-3f);
  t.SetEulerAngles({0, -90, 0});
  EXPECT_NEAR(t.eulerAngles().y, 270.0f, 1e-3f);
}

TEST(Camera, LookAtTurnsTheCameraOntoItsTargetAndTheViewportAgrees) {
  World world;
  GameObject& g = GameObject::Create("Cam");
  auto& cam = g.AddComponent<Camera>();
  g.transform().SetPosition({0, 10, -10});
  g.transform().LookAt({0, 0, 0});
  // The target is 10 below and 10 ahead, so the pitch is 45 degrees, positive because it looks
  // down.
  EXPECT_NEAR(g.transform().eulerAngles().x, 45.0f, 1e-3f);
  EXPECT_NEAR(g.transform().eulerAngles().y, 0.0f, 1e-3f);
  // The centre of the view is (0.5, 0.5). The third value is the distance ahead: the square root
  // of 10² + 10², about 14.14.
  ExpectNear(cam.WorldToViewportPoint({0, 0, 0}, 16.0f / 9.0f), {0.5f, 0.5f, std::sqrt(200.0f)}, 1e-3f);
  // Something to the camera's right is right of centre, something above is above.
  EXPECT_GT(cam.WorldToViewportPoint({2, 0, 0}, 1.0f).x, 0.5f);
  EXPECT_GT(cam.WorldToViewportPoint({0, 2, 0}, 1.0f).y, 0.5f);

  g.transform().SetPosition({0, 0, 0});
  g.transform().LookAt({5, 0, 5});
  EXPECT_NEAR(g.transform().eulerAngles().y, 45.0f, 1e-3f);

  // Out-of-range settings are used clamped, never as they are.
  cam.fieldOfView = 500;
  EXPECT_EQ(cam.effectiveFieldOfView(), 179.0f);
  cam.fieldOfView = NAN;
  // NaN has no nearest limit to be clamped to, so a fixed 60 is used instead.
  EXPECT_EQ(cam.effectiveFieldOfView(), 60.0f);
  // The field of view is still NaN here, so the matrix has to stay finite with both a bad angle
  // and a negative aspect ratio.
  const glm::mat4 p = cam.projectionMatrix(-1.0f);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j]));
}

TEST(Camera, TheMainCameraIsTheTaggedOneElseTheDeepest) {
  World world;
  EXPECT_EQ(Camera::main(), nullptr);
  auto& low = GameObject::Create("Low").AddComponent<Camera>();
  auto& high = GameObject::Create("High").AddComponent<Camera>();
  high.depth = 5;
  EXPECT_EQ(Camera::main(), &high);
  GameObject& tagged = GameObject::Create("Main");
  tagged.tag = "MainCamera";
  auto& main = tagged.AddComponent<Camera>();
  // The tag outranks depth: high still has depth 5.
  EXPECT_EQ(Camera::main(), &main);
  // Disabling the component takes it out of the choice, and deactivating the whole object below
  // does the same.
  main.SetEnabled(false);
  EXPECT_EQ(Camera::main(), &high);
  high.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), &low);
}

TEST(Camera, TheMainCameraIgnoresCamerasOnTheirWayOutAndInOtherWorlds) {
  World world;
  auto& first = GameObject::Create("First").AddComponent<Camera>();
  auto& second = GameObject::Create("Second").AddComponent<Camera>();
  // Equal depths: the one made first.
  EXPECT_EQ(Camera::main(), &first);
  GameObject::Destroy(&first.gameObject());
  // Asked before any frame has run, so the choice cannot wait for the actual removal.
  EXPECT_EQ(Camera::main(), &second) << "a camera destroyed this frame no longer counts";
  world.Frame();
  EXPECT_EQ(Camera::main(), &second);
  GameObject& a = GameObject::Create("TaggedA");
  a.tag = "MainCamera";
  auto& taggedA = a.AddComponent<Camera>();
  GameObject& b = GameObject::Create("TaggedB");
  b.tag = "MainCamera";
  // The greater depth does not help here: among tagged cameras the order of creation decides.
  b.AddComponent<Camera>().depth = 10;
  EXPECT_EQ(Camera::main(), &taggedA) << "of two tagged cameras, the one made first";
  {
    // The newest world becomes the current one, and the outer world is current again once this
    // block ends.
    World other;
    EXPECT_EQ(Camera::main(), nullptr) << "another world's cameras are not this one's";
    auto& mine = GameObject::Create("OtherWorlds").AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &mine);
  }
  EXPECT_EQ(Camera::main(), &taggedA);
  // Destroys only the component; the object stays and keeps its tag, but without a camera it no
  // longer counts.
  GameObject::Destroy(&taggedA);
  world.Frame();
  EXPECT_EQ(Camera::main(), b.GetComponent<Camera>());
}

TEST(Skybox, TheScenesSkyMaterialCarriesNamedFloats) {
  World world;
  EXPECT_EQ(RenderSettings::skybox(), nullptr);
  auto& sky = GameObject::Create("Sky").AddComponent<Skybox>();
  Material* m = RenderSettings::skybox();
  // The pointer leads to the component's own material and not to a copy, so changes made through m
  // show up in sky.
  ASSERT_EQ(m, &sky.material);
  EXPECT_EQ(m->GetFloat("_Rotation"), 0.0f);
  EXPECT_TRUE(m->SetFloat("_Rotation", 12.5f));
  EXPECT_EQ(sky.material.GetFloat("_Rotation"), 12.5f);
  EXPECT_FALSE(m->SetFloat("_Rotation", NAN));
  // A refused value leaves the earlier one in place.
  EXPECT_EQ(m->GetFloat("_Rotation"), 12.5f);
  EXPECT_FALSE(m->HasFloat("_Missing"));

  // The runner reaches it as RenderSettings.skybox.floats.
  const TypeEntry* entry = TypeRegistry::Find("RenderSettings");
  ASSERT_NE(entry, nullptr);
  FieldList statics;
  entry->statics(statics);
  // A nested object is reached through target(), which has to give the very same material as the
  // direct call.
  Inspectable* target = statics.Find("skybox")->target();
  ASSERT_EQ(target, m);
  FieldList f;
  target->Fields(f);
  EXPECT_EQ(f.Find("floats")->get()["_Rotation"], 12.5f);
  std::string err;
  EXPECT_FALSE(f.Find("floats")->set(Json{{"_Rotation", "fast"}}, err));
  // A whole number is accepted for a float, while text is refused.
  EXPECT_TRUE(f.Find("floats")->set(Json{{"_Rotation", 30}}, err));
  EXPECT_EQ(m->GetFloat("_Rotation"), 30.0f);

  sky.gameObject().SetActive(false);
  // The sky of an inactive object does not count, so there is none left.
  EXPECT_EQ(RenderSettings::skybox(), nullptr);
}

}  // namespace
}  // namespace hr
