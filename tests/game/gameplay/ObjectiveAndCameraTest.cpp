/*
 * Checks the objective typewriter and the camera rigs by stepping frames in a world that runs 300
 * of them to the second. The writer tests load a level, whose own objective starts typing at once,
 * and then type other text or press to skip. The camera tests either play an Attack level and
 * steer with the input axes or build small objects by hand, and they compare angles, distances and
 * field of view with values worked out from the rig's settings and the elapsed time.
 */
#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/Skybox.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/GameplayWorld.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CameraRigs.h"
#include "gameplay/ObjectiveHandler.h"

namespace gameplaytest {
namespace {

TEST(ObjectiveHandler, TypesOneCharacterPerFramePlusPauseThenShowsOk) {
  GameplayWorld w;
  w.Load(0, 0);
  ObjectiveHandler& writer = *ObjectiveHandler::Instance;
  writer.letterPause = 0.05f;
  // Without this the level's own objective would go on adding its letters to the same label.
  writer.StopAllRoutines();  // the level's own objective was being typed
  writer.OkButton->SetActive(false);
  const double start = hr::Time::time;
  writer.WriteText("Twenty characters!!!");
  // The first character appears within the WriteText call itself, before a frame has passed.
  EXPECT_EQ(writer._text->text, "T");
  while (!writer.OkButton->activeSelf() && hr::Time::time - start < 5) w.Frames(1);
  EXPECT_EQ(writer._text->text, "Twenty characters!!!");
  // 20 x (one frame + 0.05 s), the pause after the last character included.
  EXPECT_NEAR(hr::Time::time - start, 20 * (1.0 / 300 + 0.05), 20.0 / 300 + 1e-6);
  // Twenty pauses alone take 1 s, and a wait can end only on a frame, so the total must come out
  // above that. With a frame lost per letter the expected time is about 1.067 s.
  EXPECT_GT(hr::Time::time - start, 20 * 0.05);

  writer.OkButton->SetActive(false);
  writer.WriteText("");
  EXPECT_TRUE(writer.OkButton->activeSelf());  // nothing to type

  // A second text while one types clears the label, then both routines append to it.
  writer.WriteText("ab");
  // The first call writes "a" at once. This one clears the label and writes "c", then the waiting
  // routines take turns: the first adds "b" and the second adds "d", which gives "cbd".
  writer.WriteText("cd");
  w.RunFor(1.0);
  EXPECT_EQ(writer._text->text, "cbd");
}

TEST(ObjectiveHandler, APressSkipsToTheLevelsObjectiveOnce) {
  GameplayWorld w;
  w.Load(1, 4);
  ObjectiveHandler& writer = *ObjectiveHandler::Instance;
  w.Frames(3);
  EXPECT_FALSE(writer.OkButton->activeSelf());
  // Some other text is being typed when the press comes, so the check below can tell the level's
  // objective from merely finishing the current text.
  writer.WriteText("something else");
  hr::Input::SetPointerHeld(true);
  w.Frames(2);
  hr::Input::SetPointerHeld(false);
  w.Frames(1);
  EXPECT_TRUE(writer.check);
  EXPECT_EQ(writer._text->text, GameplayWorld::Handler().Level(1, 4)->objective);
  EXPECT_TRUE(writer.OkButton->activeSelf());
  // A later press does nothing: the one skip is spent.
  writer._text->text = "changed";
  // The pointer was released above, so this is a new press and not the old one still held.
  hr::Input::SetPointerHeld(true);
  w.Frames(2);
  EXPECT_EQ(writer._text->text, "changed");
}

TEST(ObjectiveHandler, EveryObjectiveReadsInPlainWords) {
  GameplayWorld w;
  w.Load(0, 0);
  for (int mode : {0, 1})
    for (int level = 0; level < 10; ++level) {
      const std::string& text = GameplayWorld::Handler().Level(mode, level)->objective;
      // The length bound catches an empty or stub objective, and the phrase ties each text to the
      // goal of its mode.
      EXPECT_GT(text.size(), 40u) << mode << " " << level;
      EXPECT_NE(text.find(mode == 0 ? "knock down" : "finish"), std::string::npos) << text;
    }
}

TEST(BullCamera, FieldOfViewWidensWithSpeedAndTheHeadingSwingsWhenReversing) {
  GameplayWorld w;
  w.Play(0, 0);
  auto& cam = GameplayWorld::On<BullCamera>("BullCam");
  w.Frames(10);
  // No axis is pushed during these frames, so the bull is at rest and speed adds nothing to the
  // view.
  EXPECT_FLOAT_EQ(cam.fieldOfView(), cam.DefaultFOV);
  EXPECT_FLOAT_EQ(hr::Camera::main()->fieldOfView, cam.DefaultFOV);
  hr::Input::SetAxis("Vertical", 1.0f);
  w.RunFor(1.0);
  const float speed = BullMovement::instance->Speed;
  // The widening is in proportion to speed: at speed 10 and a zoom ratio of 1 it would be 10 x
  // 0.02, or 0.2 degrees.
  EXPECT_NEAR(cam.fieldOfView(), cam.DefaultFOV + speed * cam.ZoomRatio * 0.02f, 0.02f);
  EXPECT_NEAR(cam.wantedHeading(), 0.0f, 0.01f);
  hr::Input::SetAxis("Vertical", -1.0f);
  w.RunFor(0.5);
  // The wanted heading jumps to 100 when reversing, while the camera itself may still be on its
  // way there, so the target value is what is compared.
  EXPECT_NEAR(cam.wantedHeading(), 100.0f, 0.01f);
  // Behind the bull at the set distance, looking at it.
  const glm::vec3 focus = GameplayWorld::Object("Focus").transform().position();
  const glm::vec3 off = cam.transform().position() - focus;
  // Only x and z are measured, because Distance is the distance over the ground and the camera's
  // height would add to it.
  EXPECT_NEAR(glm::length(glm::vec2(off.x, off.z)), cam.Distance, 0.01f);
}

TEST(CamFollow, PitchClampsFromItsStartAndYawFollowsTheLookAxis) {
  GameplayWorld w;
  auto& target = hr::GameObject::Create("Runner");
  // The camera is handed no target here; the tag is what leads it to the runner.
  target.tag = "Player";
  auto& camObject = hr::GameObject::Create("Orbit");
  camObject.transform().SetEulerAngles({350.0f, 0.0f, 0.0f});  // pitched up 10 degrees
  auto& cam = camObject.AddComponent<CamFollow>();
  w.Frames(1);
  // The start angle is taken as 350 and not as -10, so the clamp brings it down to 80.
  EXPECT_FLOAT_EQ(cam.pitch(), 80.0f);
  const float yaw = cam.yaw();
  hr::Input::SetAxis("Mouse X", 1.0f);
  w.Frames(3);
  // Each frame adds 250 x 0.02 = 5 degrees, so three frames turn the camera by 15, however short
  // the frames are.
  EXPECT_NEAR(cam.yaw(), yaw + 3 * 250 * 0.02f, 1e-3);
  EXPECT_NEAR(glm::length(cam.transform().position() - target.transform().position()), cam.distance, 1e-3);
}

TEST(CameraRigs, SmallRigsHoldTurnAndLook) {
  GameplayWorld w;
  auto& player = hr::GameObject::Create("Runner");
  player.tag = "Player";
  // The looker is left at the origin, so facing this player means facing straight along +x, and
  // its forward x must be close to 1.
  player.transform().SetPosition({10.0f, 0.0f, 0.0f});
  auto& target = hr::GameObject::Create("Target");
  target.transform().SetEulerAngles({0.0f, 70.0f, 0.0f});
  auto& held = hr::GameObject::Create("Held");
  held.transform().SetEulerAngles({20.0f, 30.0f, 0.0f});
  // Both the held object and its target are turned, yet the expected rotation is zero, so the rig
  // must copy neither its own start nor the target's yaw.
  held.AddComponent<csCameraSmoothMove>().target = &target;
  auto& spinner = hr::GameObject::Create("Spinner").AddComponent<StartCam>();
  auto& looker = hr::GameObject::Create("Looker").AddComponent<LookCam>();
  hr::GameObject::Create("SkyObject").AddComponent<hr::Skybox>();
  auto& sky = hr::GameObject::Create("SkyTurner").AddComponent<SkyRotation>();
  const double t0 = hr::Time::time;
  // 300 frames are one second, in which the spinner is expected to turn by 10 degrees.
  w.Frames(300);
  EXPECT_LT(glm::length(held.transform().eulerAngles() - glm::vec3(0.0f)), 1e-3f);
  EXPECT_NEAR(spinner.transform().eulerAngles().y, 10.0f, 0.1f);
  EXPECT_NEAR(looker.transform().forward().x, 1.0f, 1e-3f);
  // The sky's angle follows from the total game time at half a degree a second, so it doesn't
  // depend on when the component was added.
  EXPECT_NEAR(sky.rotation(), static_cast<float>(hr::Time::time) * 0.5f, 1e-3f);
  EXPECT_GT(hr::Time::time, t0);
  // Paused, the sky nearly stops.
  const float before = sky.rotation();
  hr::Time::timeScale = 0.0001f;
  // One real second at this scale is 0.0001 s of game time, which turns the sky by 0.00005
  // degrees, well under the bound.
  w.Frames(300);
  EXPECT_LT(sky.rotation() - before, 0.001f);
}

}  // namespace
}  // namespace gameplaytest
