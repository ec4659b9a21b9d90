/*
 * Checks what the cameras show by projecting world points into the picture and testing where they
 * land, at both a wide and a narrow window shape. The first test ties gameplay's own ViewportPoint
 * to the engine's camera. The others play real levels and look through the main camera: the
 * survival orbit, the intro cameras and the chase camera behind the bull.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "game/gameplay/GameplayWorld.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CameraRigs.h"
#include "gameplay/CourseMaths.h"
#include "gameplay/GameplayRules.h"

namespace gameplaytest {
namespace {

using gameplay::kNarrowAspect;
using gameplay::kWideAspect;

// The result has x and y running from 0 to 1 across the picture, with y growing upwards, and z as
// the depth in front of the camera.
glm::vec3 Seen(const hr::Camera& cam, glm::vec3 p, float aspect = kWideAspect) {
  return cam.WorldToViewportPoint(p, aspect);
}

bool InPicture(glm::vec3 v, float margin = 0.0f) {
  return v.z > 0.0f && v.x >= margin && v.x <= 1.0f - margin && v.y >= margin && v.y <= 1.0f - margin;
}

TEST(CameraView, TheViewMathsAgreeWithTheEnginesCamera) {
  GameplayWorld w;
  auto& g = hr::GameObject::Create("Probe");
  auto& cam = g.AddComponent<hr::Camera>();
  struct Case {
    gameplay::View view;
    glm::vec3 point;
  };
  const Case cases[] = {
      {{{0, 10, -20}, 0, 30, 60}, {0, 0, 10}},
      {{{5, 3, 2}, 135, 10, 65}, {-4, 1, -12}},
      {{{-30, 40, 100}, 270, 45, 50}, {-60, 0, 90}},
      {{{0, 1, 0}, 20, -15, 70}, {3, 4, 10}},
  };
  for (const Case& c : cases) {
    g.transform().SetPosition(c.view.position);
    // Pitch turns about x and yaw about y, with no roll, which is all that a View can express.
    g.transform().SetEulerAngles({c.view.pitch, c.view.yaw, 0.0f});
    cam.fieldOfView = c.view.fov;
    for (float aspect : {kWideAspect, kNarrowAspect}) {
      const glm::vec3 mine = gameplay::ViewportPoint(c.view, aspect, c.point);
      const glm::vec3 engine = Seen(cam, c.point, aspect);
      EXPECT_NEAR(mine.x, engine.x, 1e-4f);
      EXPECT_NEAR(mine.y, engine.y, 1e-4f);
      // Depth is in world units and not a fraction of the picture, so it gets a wider tolerance.
      EXPECT_NEAR(mine.z, engine.z, 1e-3f);
    }
  }
}

TEST(CameraView, TheSurvivalCameraLooksDownFromBehindWithTheRunnerInTheLowerThird) {
  for (int level : {0, 4, 9}) {
    SCOPED_TRACE(level);
    GameplayWorld w;
    w.Play(1, level);
    hr::Input::SetAxis("Vertical", 1.0f);
    w.RunFor(2.0);
    for (float look : {0.0f, 0.4f, -1.0f}) {
      // "Mouse X" still turns the orbit; the picture keeps its shape.
      hr::Input::SetAxis("Mouse X", look);
      // Twenty frames of looking turn the orbit, then two with the axis at rest let the view be
      // judged without input.
      w.Frames(20);
      hr::Input::SetAxis("Mouse X", 0.0f);
      w.Frames(2);
      hr::Camera* cam = hr::Camera::main();
      ASSERT_NE(cam, nullptr);
      ASSERT_EQ(cam->gameObject().name, "PlayerCam");
      const float pitch = cam->transform().eulerAngles().x;
      EXPECT_GE(pitch, 15.0f);
      EXPECT_LE(pitch, 25.0f);
      const glm::vec3 runner = GameplayWorld::Object("Player").transform().position();
      const auto& orbit = GameplayWorld::On<CamFollow>("PlayerCam");
      // The way ahead is taken from the orbit and not from the runner, because the look input
      // turns the orbit.
      const float yaw = glm::radians(orbit.yaw());
      const glm::vec3 ahead(std::sin(yaw), 0.0f, std::cos(yaw));
      for (float aspect : {kWideAspect, kNarrowAspect}) {
        // The whole runner, feet to head, in the lower third.
        for (float height : {0.0f, 0.9f, 1.7f}) {
          const glm::vec3 v = Seen(*cam, runner + glm::vec3(0, height, 0), aspect);
          EXPECT_TRUE(InPicture(v, 0.05f)) << height;
          // With y growing upwards, a value below a third is the bottom third of the picture.
          EXPECT_LT(v.y, 1.0f / 3.0f) << height;
          EXPECT_NEAR(v.x, 0.5f, 0.02f);
        }
        // The course ahead shows up to the horizon; the ground just behind shows too.
        for (float d : {10.0f, 30.0f, 60.0f, 120.0f})
          EXPECT_TRUE(InPicture(Seen(*cam, runner + ahead * d, aspect))) << d;
        EXPECT_TRUE(InPicture(Seen(*cam, runner - ahead * 3.0f + glm::vec3(0, 1.0f, 0), aspect)));
      }
      // Nothing may have pulled the camera in or let it lag: it sits at exactly the orbit's
      // distance from the runner's feet.
      EXPECT_NEAR(glm::length(cam->transform().position() - runner), orbit.distance, 1e-3f);
    }
    hr::Input::SetAxis("Vertical", 0.0f);
  }
}

TEST(CameraView, TheIntroFramesTheCourseAndTheCrowdHoweverLongTheObjectiveIsRead) {
  for (int mode : {0, 1})
    for (int level : {0, 3, 6, 9}) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
      GameplayWorld w;
      // Loaded but not started, so the objective panel stays open and the intro cameras keep
      // running.
      w.Load(mode, level);
      GameLevels& l = GameplayWorld::Level();
      // Positions are taken once, before the minute begins. Crowds are watched one unit above the
      // ground, the player's start and the enemies at their own height.
      std::vector<glm::vec3> watched;
      for (auto& p : l.Crowds) watched.push_back(p->transform().position() + glm::vec3(0, 1, 0));
      watched.push_back(l.PlayerPos->position());
      for (auto& e : l.bullEnemies) watched.push_back(e->transform().position());
      // Sampled every second for a minute of reading, at both window shapes.
      for (int second = 0; second <= 60; ++second) {
        hr::Camera* cam = hr::Camera::main();
        ASSERT_NE(cam, nullptr);
        // Finding the text at position 0 means the name begins with it, so any of the numbered
        // intro cameras will do.
        ASSERT_EQ(cam->gameObject().name.rfind("CutCam", 0), 0u);
        for (float aspect : {kWideAspect, kNarrowAspect})
          for (const glm::vec3& p : watched) {
            const glm::vec3 v = Seen(*cam, p, aspect);
            EXPECT_TRUE(InPicture(v)) << second << " s: " << p.x << "," << p.z << " at " << v.x << "," << v.y;
          }
        // Stops the whole test at the first bad second; otherwise every later second would repeat
        // the same message for each point.
        if (::testing::Test::HasFailure()) return;
        w.RunFor(1.0);
      }
      EXPECT_TRUE(UIManager::Instance->ObjectivePannel->activeSelf());
    }
}

TEST(CameraView, TheChaseCameraKeepsTheBullAndThePeopleAheadInViewAtEverySpeed) {
  // Speeds from a standstill to the top speed, straight on and turning either way.
  const float speeds[] = {0.0f, 2.5f, 5.0f, 7.5f, 10.0f};
  for (float speed : speeds)
    for (float turn : {0.0f, 1.0f, -1.0f}) {
      SCOPED_TRACE("speed " + std::to_string(speed) + " turn " + std::to_string(turn));
      GameplayWorld w;
      w.Play(0, 9);
      BullMovement& bull = *BullMovement::instance;
      hr::Input::SetAxis("Vertical", speed > 0.0f ? 1.0f : 0.0f);
      hr::Input::SetAxis("Horizontal", turn);
      for (int frame = 0; frame < 600; ++frame) {
        // Rewritten before every frame, since held input would otherwise build the speed up to 10.
        // For the standstill the axis is 0 and the idle speed is put in, which is what the bull
        // has without input.
        bull.Speed = speed > 0.0f ? speed : gameplay::kBullIdleSpeed;
        w.Frames(1);
      }
      hr::Camera* cam = hr::Camera::main();
      ASSERT_NE(cam, nullptr);
      ASSERT_EQ(cam->gameObject().name, "BullCam");
      const hr::Transform& body = bull.transform();
      // The camera is judged against the Focus object and not against the bull's own origin.
      const glm::vec3 focus = GameplayWorld::Object("Focus").transform().position();
      for (float aspect : {kWideAspect, kNarrowAspect}) {
        const glm::vec3 b = Seen(*cam, focus, aspect);
        EXPECT_TRUE(InPicture(b, 0.4f)) << b.x << "," << b.y;  // held in the middle
        // People ahead along the heading and a little to either side.
        for (float d : {4.0f, 10.0f, 20.0f, 35.0f})
          for (float side : {-3.0f, 0.0f, 3.0f}) {
            // Built from the bull's own axes, so the points stay ahead of it after it has turned
            // for two seconds.
            const glm::vec3 p = body.position() + body.forward() * d + body.right() * side + glm::vec3(0, 1.0f, 0);
            EXPECT_TRUE(InPicture(Seen(*cam, p, aspect))) << d << " ahead, " << side << " aside";
          }
      }
      hr::Input::SetAxis("Vertical", 0.0f);
      hr::Input::SetAxis("Horizontal", 0.0f);
    }
}

}  // namespace
}  // namespace gameplaytest
