/*
 * Checks the draw commands that AddWorldBars makes from WorldBar components. The tests place
 * objects in a world, run a frame and project the bars through one fixed 16:9 camera. A drawn bar
 * gives two boxes, the backing and then the filled front, and both go ahead of commands already in
 * the list.
 */
#include "engine/draw/WorldBar.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/SceneRenderer.h"

namespace hr::render {
namespace {

class WorldBarTest : public ::testing::Test {
 protected:
  World world;
  CameraView camera;  // at (0, 1, -10) looking along +z
  // Computed from camera, so it must stay declared after it: members are initialised in
  // declaration order.
  glm::mat4 vp = ProjectionMatrix(camera, 16.0f / 9.0f) * ViewMatrix(camera);
  UiDrawList Bars() {
    UiDrawList list;
    list.Add(UiLabel{});  // a canvas's command, to stay on top
    AddWorldBars(world, vp, camera.position, list);
    return list;
  }
};

TEST_F(WorldBarTest, ABarSitsOverItsPointBeneathTheCanvases) {
  GameObject& person = GameObject::Create("Person");
  auto& bar = person.AddComponent<WorldBar>();
  bar.offset = {0, 1, 0};  // straight ahead of the camera: the middle of the screen
  bar.fill = 0.4f;
  world.Frame();
  UiDrawList list = Bars();
  ASSERT_EQ(list.commands.size(), 3u);
  const UiBox& back = std::get<UiBox>(list.commands[0]);
  const UiBox& front = std::get<UiBox>(list.commands[1]);
  EXPECT_TRUE(std::holds_alternative<UiLabel>(list.commands[2]));
  const glm::vec2 centre = (front.min + front.max) * 0.5f;
  EXPECT_NEAR(centre.x, 960, 0.5f);
  EXPECT_NEAR(centre.y, 540, 0.5f);
  EXPECT_NEAR(front.max.x - front.min.x, 90, 0.5f) << "full size at 10 units";
  EXPECT_FLOAT_EQ(front.fill, 0.4f);
  EXPECT_LT(back.min.x, front.min.x);

  // The distance to the camera goes from 10 to 40 units, so the front must shrink to less than
  // half of its 90.
  person.transform().SetPosition({0, 0, 30});  // farther: smaller
  list = Bars();
  const UiBox& far = std::get<UiBox>(list.commands[1]);
  EXPECT_LT(far.max.x - far.min.x, 45);
}

TEST_F(WorldBarTest, BarsBehindTheCameraOffScreenOrHiddenAreNotDrawn) {
  struct Case {
    const char* what;
    glm::vec3 position;
    bool active;
  };
  // The camera is at z = -10 facing +z, which puts z = -20 behind it; x = 200 at a depth of 10 is
  // far outside the view.
  for (const Case& c : {Case{"behind", {0, 0, -20}, true}, Case{"far to the side", {200, 0, 0}, true},
                        Case{"inactive", {0, 0, 0}, false}}) {
    World w;
    GameObject& g = GameObject::Create("P");
    g.AddComponent<WorldBar>().offset = {0, 1, 0};
    g.transform().SetPosition(c.position);
    g.SetActive(c.active);
    w.Frame();
    UiDrawList list;
    AddWorldBars(w, vp, camera.position, list);
    EXPECT_TRUE(list.commands.empty()) << c.what;
  }
  // A fill from the runner is kept in range.
  World w;
  auto& bar = GameObject::Create("P").AddComponent<WorldBar>();
  FieldList f;
  bar.Fields(f);
  std::string error;
  // Setting 3.5 through the field list succeeds and stores 1; it is not refused as an error.
  ASSERT_TRUE(f.Find("fill")->set(Json(3.5), error));
  EXPECT_FLOAT_EQ(bar.fill, 1);
}

}  // namespace
}  // namespace hr::render
