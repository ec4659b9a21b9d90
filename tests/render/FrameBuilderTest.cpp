/*
 * Turns a small world into the data a renderer draws from, and checks that data without opening a
 * window. `CollectMeshes` makes draw items from mesh renderers, `BuildUiDrawList` makes an ordered
 * list of boxes and labels from canvases and widgets, and `FillView` fills in camera and sky.
 * Tests set up objects, usually run a frame, call one of these and read the result. Many then
 * change a component and build again, which shows that the result follows the current state.
 */
#include "engine/render/FrameBuilder.h"

#include <gtest/gtest.h>

#include "engine/camera/Camera.h"
#include "engine/camera/Skybox.h"
#include "engine/core/GameObject.h"
#include "engine/render/SceneRenderer.h"
#include "engine/draw/MeshRenderer.h"
#include "engine/ui/Widgets.h"

namespace hr::render {
namespace {

class FrameBuilderTest : public ::testing::Test {
 protected:
  // `GameObject::Create` is not given a world, yet its objects turn up in this one, so the world
  // must exist before any of them. GoogleTest makes a new fixture for each test, which keeps their
  // objects apart.
  World world;
  GameObject& AddCanvas(int order = 0) {
    GameObject& c = GameObject::Create("Canvas");
    c.AddComponent<Canvas>().sortingOrder = order;
    c.AddComponent<RectTransform>().Stretch();
    return c;
  }
  // Centred at 200 by 100. On a canvas whose middle is (960, 540) this spans (860, 490) to (1060,
  // 590), the numbers the tests below expect.
  GameObject& AddImage(GameObject& parent, const char* name, glm::vec4 colour) {
    GameObject& g = GameObject::Create(name, &parent);
    g.AddComponent<RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {200, 100});
    g.AddComponent<Image>().color = colour;
    return g;
  }
};

TEST_F(FrameBuilderTest, MeshRenderersBecomeItemsWithTheirPoseAndLook) {
  GameObject& parent = GameObject::Create("Bull");
  parent.transform().SetPosition({10, 0, 0});
  auto& body = parent.AddComponent<MeshRenderer>(MeshKind::Capsule, Color(0.3f, 0.2f, 0.1f, 1));
  body.offset = {0, 1, 0};
  body.size = {2, 1, 1};
  auto& glow = parent.AddComponent<MeshRenderer>(MeshKind::Sphere, Color(1, 1, 0, 0.5f));
  glow.unlit = true;
  GameObject& off = GameObject::Create("Off");
  off.AddComponent<MeshRenderer>();
  // An inactive object yields no draw item, though its renderer stays registered and comes back
  // once the object is active again.
  off.SetActive(false);
  world.Frame();
  SceneFrame frame;
  CollectMeshes(world, frame);
  ASSERT_EQ(frame.items.size(), 2u);
  const DrawItem& a = frame.items[0];
  EXPECT_EQ(a.mesh, static_cast<MeshId>(MeshKind::Capsule));
  EXPECT_EQ(a.shading, Shading::Lit);
  EXPECT_EQ(glm::vec3(a.model * glm::vec4(0, 0, 0, 1)), glm::vec3(10, 1, 0));
  // The size scales first, then the offset and the object's position are added: x = 1 becomes 2
  // and lands at 10 + 2 = 12, while y is the offset's 1.
  EXPECT_EQ(glm::vec3(a.model * glm::vec4(1, 0, 0, 1)), glm::vec3(12, 1, 0));
  EXPECT_EQ(frame.items[1].shading, Shading::Unlit);
  EXPECT_FLOAT_EQ(frame.items[1].colour.a, 0.5f);

  GameObject::Destroy(&parent);
  off.SetActive(true);
  // Lets the destruction take effect before collecting again. Both of the parent's renderers are
  // gone then, and the one just switched on is left.
  world.Frame();
  // The frame is used a second time, so its items are emptied before the next collection.
  frame.items.clear();
  CollectMeshes(world, frame);
  EXPECT_EQ(frame.items.size(), 1u);
  EXPECT_EQ(world.GetSystem<MeshRendererSystem>().size(), 1u) << "destroyed renderers are dropped";
}

TEST_F(FrameBuilderTest, FineDetailsAreLeftOutFarFromTheCamera) {
  GameObject& g = GameObject::Create("Person");
  g.transform().SetPosition({0, 0, 30});
  g.AddComponent<MeshRenderer>(MeshKind::Box, Color(1));
  auto& eye = g.AddComponent<MeshRenderer>(MeshKind::Box, Color(0, 0, 0, 1));
  eye.detailDistance = 20;
  world.Frame();
  struct Case {
    glm::vec3 camera;
    std::size_t items;
  };
  // The object stands at z = 30 and the eye's limit is 20. Cameras at 0 and 51 are 30 and 21 away
  // and lose the eye; those at 15 and 49 are 15 and 19 away and keep it. The box, which sets no
  // limit, is drawn in each case.
  for (const Case& c : {Case{{0, 0, 0}, 1u}, Case{{0, 0, 15}, 2u}, Case{{0, 0, 51}, 1u}, Case{{0, 0, 49}, 2u}}) {
    SceneFrame frame;
    frame.camera.position = c.camera;
    CollectMeshes(world, frame);
    EXPECT_EQ(frame.items.size(), c.items) << c.camera.z;
  }
}

TEST_F(FrameBuilderTest, MeshFieldTakesKnownShapeNamesOnly) {
  GameObject& g = GameObject::Create("Thing");
  auto& r = g.AddComponent<MeshRenderer>();
  FieldList fields;
  // The fields listed here are tied to `r` itself: setting one through the list changes the
  // component, as the checks below show.
  r.Fields(fields);
  const Field* mesh = fields.Find("mesh");
  ASSERT_NE(mesh, nullptr);
  std::string error;
  EXPECT_TRUE(mesh->set(Json("cone"), error));
  EXPECT_EQ(r.mesh, MeshKind::Cone);
  EXPECT_EQ(mesh->get(), Json("cone"));
  for (const Json& bad : {Json("teapot"), Json(3), Json(nullptr)}) {
    // Emptied for each value, so that a message left by the previous one can't pass for a new
    // reason.
    error.clear();
    EXPECT_FALSE(mesh->set(bad, error)) << bad;
    EXPECT_FALSE(error.empty());
    // A refused value leaves the shape set before it in place.
    EXPECT_EQ(r.mesh, MeshKind::Cone);
  }
}

TEST_F(FrameBuilderTest, WidgetsComeInDrawOrderAndHiddenOnesAreLeftOut) {
  // The canvas with the higher order is made first on purpose: sorting order must decide what is
  // drawn on top, not the order of creation.
  GameObject& top = AddCanvas(5);
  GameObject& back = AddCanvas(0);
  AddImage(top, "Front", {1, 0, 0, 1});
  AddImage(back, "Back", {0, 1, 0, 1});
  GameObject& hidden = AddImage(back, "Hidden", {0, 0, 1, 1});
  hidden.SetActive(false);
  GameObject& label = GameObject::Create("Label", &back);
  label.AddComponent<RectTransform>().Stretch();
  label.AddComponent<Text>().text = "Level 3";
  GameObject& blank = GameObject::Create("Blank", &back);
  blank.AddComponent<RectTransform>().Stretch();
  // A text component with nothing written in it adds no command, which is why three are expected
  // and not four.
  blank.AddComponent<Text>();
  world.Frame();
  UiDrawList list;
  BuildUiDrawList(list);
  ASSERT_EQ(list.commands.size(), 3u);
  // `std::get` throws if the command is of the other kind, so these lines check the kind as well
  // as the content.
  EXPECT_FLOAT_EQ(std::get<UiBox>(list.commands[0]).colour.g, 1);
  EXPECT_EQ(std::get<UiLabel>(list.commands[1]).text, "Level 3");
  const UiBox& front = std::get<UiBox>(list.commands[2]);
  EXPECT_FLOAT_EQ(front.colour.r, 1);
  EXPECT_EQ(front.min, glm::vec2(860, 490));
  EXPECT_EQ(front.max, glm::vec2(1060, 590));

  top.GetComponent<Canvas>()->SetEnabled(false);
  // The same list is passed again without clearing and ends up with two commands, so building
  // replaces the old content instead of adding to it.
  BuildUiDrawList(list);
  EXPECT_EQ(list.commands.size(), 2u) << "a disabled canvas hides its widgets";
}

TEST_F(FrameBuilderTest, ImagesCarrySpriteTintFillAndRoundness) {
  GameObject& c = AddCanvas();
  auto& bar = *AddImage(c, "Bar", {1, 1, 1, 1}).GetComponent<Image>();
  // The sprite brings its own tint and corner radius. The tint is multiplied with the image's
  // colour, so white times 0.5 gives the green of 0.5 expected below.
  bar.sprite = std::make_shared<const Sprite>(Sprite{"bar", {100, 20}, {1, 0.5f, 0.5f, 1}, 6});
  bar.fillMethod = ImageFill::Horizontal;
  bar.fillAmount = 1.7f;
  auto& knob = *AddImage(c, "Knob", {1, 1, 1, 1}).GetComponent<Image>();
  knob.sprite = MakeSprite("stick_knob");
  knob.fillMethod = ImageFill::Vertical;
  knob.fillAmount = 0.25f;
  world.Frame();
  UiDrawList list;
  BuildUiDrawList(list);
  ASSERT_EQ(list.commands.size(), 2u);
  const UiBox& b = std::get<UiBox>(list.commands[0]);
  EXPECT_FLOAT_EQ(b.colour.g, 0.5f);
  EXPECT_FLOAT_EQ(b.radius, 6);
  EXPECT_FLOAT_EQ(b.fill, 1) << "fill is clamped";
  EXPECT_FALSE(b.fillVertical);
  const UiBox& k = std::get<UiBox>(list.commands[1]);
  // The image is 100 high, so a radius of 100 is well past the half height at which the ends are
  // fully round.
  EXPECT_GE(k.radius, 100) << "round sprites draw as circles";
  EXPECT_TRUE(k.fillVertical);
  EXPECT_FLOAT_EQ(k.fill, 0.25f);

  struct Case {
    const char* name;
    bool round;
  };
  // "round" counts where a word begins, in any case: at the start of the name or at a capital, as
  // in "ButtonRound". The "round" inside "background" must not match, or plain panels would turn
  // into circles.
  for (const Case& sprite :
       {Case{"background", false}, Case{"Round", true}, Case{"roundButton", true}, Case{"ButtonRound", true},
        Case{"dotted", false}, Case{"hit-circle", true}, Case{"", false}}) {
    knob.sprite = MakeSprite(sprite.name);
    BuildUiDrawList(list);
    EXPECT_EQ(std::get<UiBox>(list.commands[1]).radius >= 100, sprite.round) << sprite.name;
  }
}

TEST_F(FrameBuilderTest, LightLabelsOnLightButtonsAreDrawnDark) {
  GameObject& c = AddCanvas();
  struct Case {
    glm::vec4 face, text;
    bool dark;
  };
  // A label is darkened when both it and the face behind it are light and the face is nearly
  // opaque. Changing any one of the three, as the other rows do, leaves the label's colour alone.
  const Case cases[] = {
      {{1, 1, 1, 1}, {1, 1, 1, 1}, true},
      {{0.2f, 0.4f, 0.8f, 1}, {1, 1, 1, 1}, false},
      {{1, 1, 1, 1}, {0.1f, 0.1f, 0.1f, 1}, false},
      {{1, 1, 1, 0.2f}, {1, 1, 1, 1}, false},  // a see-through face shows what is behind
  };
  for (const Case& cs : cases) {
    GameObject& g = AddImage(c, "Button", cs.face);
    g.AddComponent<Button>();
    GameObject& label = GameObject::Create("Label", &g);
    label.AddComponent<RectTransform>().Stretch();
    auto& text = label.AddComponent<Text>();
    text.text = "Next Level";
    text.color = cs.text;
    UiDrawList list;
    BuildUiDrawList(list);
    // The label is a child of its button and is drawn after it, so it is the last command.
    const UiLabel& l = std::get<UiLabel>(list.commands.back());
    EXPECT_EQ(l.colour.r != cs.text.r, cs.dark) << cs.face.r << " " << cs.text.r << " " << cs.face.a;
    GameObject::Destroy(&g);
    // Clears the destroyed button away before the next row, so buttons don't pile up on the
    // canvas.
    world.Frame();
  }
}

TEST_F(FrameBuilderTest, ButtonStatesGiveTheirLooks) {
  GameObject& c = AddCanvas();
  GameObject& g = AddImage(c, "Play", {0.2f, 0.6f, 0.9f, 1});
  auto& button = g.AddComponent<Button>();
  GameObject& label = GameObject::Create("Label", &g);
  label.AddComponent<RectTransform>().Stretch();
  label.AddComponent<Text>().text = "Play";
  world.Frame();
  struct Case {
    bool hovered, pressed, interactable;
    ButtonLook look;
  };
  // Pressed needs the pointer over the button too: held down with the pointer elsewhere it looks
  // hovered. A button that can't be used looks disabled whatever the pointer does.
  const Case cases[] = {
      {false, false, true, ButtonLook::Normal},  {true, false, true, ButtonLook::Hover},
      {true, true, true, ButtonLook::Pressed},   {false, true, true, ButtonLook::Hover},
      {true, true, false, ButtonLook::Disabled},
  };
  for (const Case& cs : cases) {
    button.hovered = cs.hovered;
    button.pressed = cs.pressed;
    button.interactable = cs.interactable;
    EXPECT_EQ(LookOf(button), cs.look);
    UiDrawList list;
    BuildUiDrawList(list);
    const UiBox* face = nullptr;
    const UiLabel* text = nullptr;
    for (const auto& cmd : list.commands) {
      // Boxes with soft edges are passed over, so the one kept is the button's face. The pointer
      // leads into `list` and holds only while the list is unchanged.
      if (const auto* b = std::get_if<UiBox>(&cmd); b && b->softness == 0) face = b;
      if (const auto* t = std::get_if<UiLabel>(&cmd)) text = t;
    }
    ASSERT_NE(face, nullptr);
    ASSERT_NE(text, nullptr);
    // The expected colour comes from `TintFor` itself, so this checks that the right look reaches
    // the face, not what the tints are.
    const Rgba expected = TintFor(cs.look, {0.2f, 0.6f, 0.9f, 1});
    EXPECT_FLOAT_EQ(face->colour.r, expected.r);
    EXPECT_FLOAT_EQ(face->colour.a, expected.a);
    // A pressed button sinks by 3, from 490 to 493, and its label has to sink with it.
    const float drop = cs.look == ButtonLook::Pressed ? 3.0f : 0.0f;
    EXPECT_FLOAT_EQ(face->min.y, 490 + drop);
    EXPECT_FLOAT_EQ(text->min.y, 490 + drop) << "the label moves with its button";
    EXPECT_FLOAT_EQ(text->colour.a, cs.look == ButtonLook::Disabled ? 0.55f : 1.0f);
  }
}

}  // namespace
}  // namespace hr::render

namespace hr::render {
namespace {

TEST_F(FrameBuilderTest, TheViewComesFromTheMainCameraAndTheSky) {
  GameObject& other = GameObject::Create("Other");
  // A rival camera with a greater depth: the view must still come from the one tagged as main.
  other.AddComponent<Camera>().depth = 5;
  GameObject& cam = GameObject::Create("Main Camera");
  cam.tag = "MainCamera";
  auto& camera = cam.AddComponent<Camera>();
  camera.fieldOfView = 45;
  camera.farClipPlane = 300;
  cam.transform().SetPosition({3, 4, -10});
  cam.transform().SetEulerAngles({20, 15, 0});
  world.Frame();
  SceneFrame frame;
  FillView(world, frame);
  EXPECT_EQ(frame.camera.position, glm::vec3(3, 4, -10));
  EXPECT_FLOAT_EQ(frame.camera.fieldOfView, 45);
  EXPECT_FLOAT_EQ(frame.camera.farClip, 300);
  EXPECT_FALSE(frame.sky.enabled);
  EXPECT_FLOAT_EQ(frame.sky.clear.b, camera.backgroundColor.b);
  // The renderer's matrices put world points where the camera says they are.
  const float aspect = 16.0f / 9.0f;
  // Applied right to left: the view matrix takes a world point into camera space, then the
  // projection takes it to clip space.
  const glm::mat4 vp = ProjectionMatrix(frame.camera, aspect) * ViewMatrix(frame.camera);
  for (const glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(5, 1, 8), glm::vec3(-2, 6, 3)}) {
    const glm::vec4 clip = vp * glm::vec4(p, 1);
    const Vec3 expected = camera.WorldToViewportPoint(p, aspect);
    // Dividing by w gives -1 to 1 across the screen, while the camera answers in 0 to 1. Halving
    // and adding 0.5 converts, so the centre goes from 0 to 0.5.
    EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, expected.x, 1e-4f);
    EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, expected.y, 1e-4f);
  }

  GameObject& skyObject = GameObject::Create("Sky");
  auto& sky = skyObject.AddComponent<Skybox>();
  sky.material.SetFloat("_Rotation", 90);
  sky.material.SetColor("_SkyColor", {0.2f, 0.3f, 0.4f, 1});
  world.Frame();
  FillView(world, frame);
  EXPECT_TRUE(frame.sky.enabled);
  EXPECT_FLOAT_EQ(frame.sky.rotation, 90);
  EXPECT_NEAR(frame.sky.top.b, 0.4f, 1e-5f) << "the default grey tint leaves colours as they are";
  sky.material.SetFloat("_Exposure", 2);
  FillView(world, frame);
  // Exposure multiplies the colour, 0.4 x 2 = 0.8. The material is read anew on each call, with no
  // frame run in between.
  EXPECT_NEAR(frame.sky.top.b, 0.8f, 1e-5f);
  skyObject.SetActive(false);
  FillView(world, frame);
  // The frame still held the sky from the previous call, so `FillView` has to switch it off
  // explicitly when no active sky is found.
  EXPECT_FALSE(frame.sky.enabled);
}

}  // namespace
}  // namespace hr::render
