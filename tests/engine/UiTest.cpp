/*
 * Checks UI layout, pointer hits, draw order and listener lists against small hierarchies built
 * under one canvas. Three spaces meet here: window pixels, layout units whose rect takes the
 * window's shape, and the fixed 1920 x 1080 reference frame used by the pointer. WorldRect is read
 * in layout units and ScreenRect in reference units, so a test must compare like with like. The
 * window size is global state, which ScreenSize changes for a scope and then puts back to 1920 x
 * 1080, where the two frames coincide. Clicks go through Tap, which needs frames to run before
 * their effect can be read.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Widgets.h"
#include "support/WorldFixture.h"

namespace {

class Ui : public hrtest::WorldFixture {
 protected:
  // Parent of whatever MakeButton creates without one; set in the constructor, so it is there
  // before a test body starts.
  hr::GameObject* canvas = nullptr;
  Ui() {
    canvas = &hr::GameObject::Create("Canvas");
    canvas->AddComponent<hr::Canvas>();
    canvas->AddComponent<hr::RectTransform>().Stretch();
  }
  // Anchored at {0, 0}, so center is measured from the parent's minimum corner: {300, 300} with
  // size {200, 100} covers x 200 to 400 and y 250 to 350. The Image gives the button a graphic to
  // be drawn and hit.
  hr::Button& MakeButton(const char* name, glm::vec2 center, glm::vec2 size, hr::GameObject* parent = nullptr) {
    auto& g = hr::GameObject::Create(name, parent ? parent : canvas);
    g.AddComponent<hr::RectTransform>().Place({0, 0}, center, size);
    g.AddComponent<hr::Image>();
    return g.AddComponent<hr::Button>();
  }
  // Takes reference units. The press and the release each get a frame of their own; without the
  // frame between them the held flag would be back to false before the UI ever saw it set.
  void Tap(glm::vec2 at) {
    hr::Input::SetPointerPosition(at);
    hr::Input::SetPointerHeld(true);
    Frames(1);
    hr::Input::SetPointerHeld(false);
    Frames(1);
  }
};

// Lays the interface out for a window of this size while in scope.
struct ScreenSize {
  // The destructor sets 1920 x 1080 rather than the size found on entry, so these scopes must
  // follow one another and not nest.
  ScreenSize(int w, int h) { hr::UiScreen::SetPixelSize(w, h); }
  ~ScreenSize() { hr::UiScreen::SetPixelSize(1920, 1080); }
};

// A window size in pixels and the layout rect expected for it.
struct AspectCase {
  int width, height;
  glm::vec2 layout;
};
const AspectCase kAspects[] = {
    {1280, 720, {1920, 1080}},  {1920, 1080, {1920, 1080}}, {800, 600, {1920, 1440}},
    {1920, 1200, {1920, 1200}}, {2520, 1080, {2520, 1080}}, {2560, 1080, {2560, 1080}},
};

TEST(UiScreen, TheLayoutRectKeepsTheReferenceFrameAndGrowsOneAxisToTheWindowsShape) {
  for (const AspectCase& c : kAspects) {
    ScreenSize size(c.width, c.height);
    const glm::vec2 layout = hr::UiScreen::LayoutSize();
    EXPECT_NEAR(layout.x, c.layout.x, 0.01f) << c.width << "x" << c.height;
    EXPECT_NEAR(layout.y, c.layout.y, 0.01f) << c.width << "x" << c.height;
    // Layout units are square on screen.
    EXPECT_NEAR(static_cast<float>(c.width) / layout.x, static_cast<float>(c.height) / layout.y, 1e-4f)
        << c.width << "x" << c.height;
    // The corners meet the reference frame's corners, where the pointer is.
    EXPECT_NEAR(hr::UiScreen::ToReference(layout).x, 1920.0f, 0.01f);
    EXPECT_NEAR(hr::UiScreen::ToReference(layout).y, 1080.0f, 0.01f);
    // The middle of one frame is the middle of the other: at 800 x 600, y 540 becomes 720.
    EXPECT_NEAR(hr::UiScreen::FromReference({960, 540}).y, layout.y / 2, 0.01f);
  }
  // Both axes are out of range, one zero and one negative, and each is raised to 1 by itself.
  ScreenSize zero(0, -5);
  EXPECT_EQ(hr::UiScreen::PixelSize(), glm::ivec2(1, 1)) << "a size below one pixel counts as one";
}

TEST_F(Ui, ABoxThatMustClearACornerIsCentredWhereThereIsRoomAndMovesRightWhereNot) {
  // A 1240-wide box centred, never starting left of 620 units: centred only from 2480 units wide.
  auto& box = hr::GameObject::Create("Box", canvas);
  auto& br = box.AddComponent<hr::RectTransform>();
  br.Place({0.5f, 0.5f}, {0, 0}, {1240, 600});
  br.clearLeft = 620.0f;
  struct Case {
    int width, height;
    float left;  ///< layout units
  };
  // Centred, the left edge is (layout width - 1240) / 2. A 1920-wide layout gives 340, so the
  // limit moves it to 620; 2480 gives exactly 620; 2520 gives 640 and 3440 gives 1100, both clear
  // of the limit already.
  const Case cases[] = {{1280, 720, 620.0f},  {800, 600, 620.0f},   {1920, 1200, 620.0f},
                        {2480, 1080, 620.0f}, {2520, 1080, 640.0f}, {3440, 1080, 1100.0f}};
  for (const Case& c : cases) {
    ScreenSize size(c.width, c.height);
    const hr::UiRect r = br.WorldRect();
    EXPECT_NEAR(r.min.x, c.left, 0.01f) << c.width << "x" << c.height;
    EXPECT_NEAR(r.size().x, 1240.0f, 0.01f) << "moved, never squeezed";
  }
  // Pulsed about its pivot, it grows in place rather than sliding.
  ScreenSize size(1280, 720);
  // The limit applies to the unscaled box, which starts at 620 and has its centre at 1240. Half
  // size about that centre spans 930 to 1550; applying the limit to the scaled box would shift the
  // centre instead.
  box.transform().localScale = glm::vec3(0.5f);
  EXPECT_NEAR(br.WorldRect().center().x, 620.0f + 620.0f, 0.01f);
  br.clearLeft.reset();
  EXPECT_NEAR(br.WorldRect().center().x, 960.0f, 0.01f) << "without the limit, anchors alone";
}

TEST_F(Ui, AScreenFillingRectCoversTheScreenWhateverItsParent) {
  auto& box = hr::GameObject::Create("Box", canvas);
  box.AddComponent<hr::RectTransform>().Place({0.8f, 0.2f}, {30, 40}, {300, 200});
  auto& shade = hr::GameObject::Create("Shade", &box);
  auto& sr = shade.AddComponent<hr::RectTransform>();
  sr.Stretch();
  // A baseline: without the flag, stretching fills only the 300-wide parent.
  EXPECT_NEAR(sr.WorldRect().size().x, 300.0f, 0.01f);
  sr.fillsScreen = true;
  for (const AspectCase& c : kAspects) {
    ScreenSize size(c.width, c.height);
    // ScreenRect is in reference units, so a full screen is 1920 x 1080 at every window size, even
    // where the layout rect is larger.
    const hr::UiRect r = sr.ScreenRect();
    EXPECT_NEAR(r.min.x, 0.0f, 0.01f);
    EXPECT_NEAR(r.min.y, 0.0f, 0.01f);
    EXPECT_NEAR(r.max.x, 1920.0f, 0.01f) << c.width << "x" << c.height;
    EXPECT_NEAR(r.max.y, 1080.0f, 0.01f) << c.width << "x" << c.height;
  }
}

TEST_F(Ui, ASquareTileStaysSquareOnScreenAndCornerAnchorsStayInTheirCorners) {
  auto& tile = hr::GameObject::Create("Tile", canvas);
  tile.AddComponent<hr::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {200, 200});
  auto& corner = hr::GameObject::Create("Corner", canvas);
  auto& cr = corner.AddComponent<hr::RectTransform>();
  // With both anchors and the pivot at the far corner, the rect's own far corner sits on the
  // canvas's. As the anchors coincide, sizeDelta is the whole size.
  cr.anchorMin = cr.anchorMax = cr.pivot = {1.0f, 1.0f};
  cr.sizeDelta = {100, 50};
  for (const AspectCase& c : kAspects) {
    ScreenSize size(c.width, c.height);
    const hr::UiRect r = tile.GetComponent<hr::RectTransform>()->ScreenRect();
    // Reference units to pixels per axis: a square on screen has equal pixel sides.
    const float pxW = r.size().x * static_cast<float>(c.width) / 1920.0f;
    // At 800 x 600 the tile's 200 layout units are 200 x 150 in reference units, and 200 * 800 /
    // 1920 and 150 * 600 / 1080 both come to 83.3 pixels.
    const float pxH = r.size().y * static_cast<float>(c.height) / 1080.0f;
    EXPECT_NEAR(pxW, pxH, 0.01f) << c.width << "x" << c.height;
    EXPECT_NEAR(r.center().x, 960.0f, 0.01f);
    EXPECT_NEAR(r.center().y, 540.0f, 0.01f);
    const hr::UiRect k = cr.ScreenRect();
    EXPECT_NEAR(k.max.x, 1920.0f, 0.01f);
    EXPECT_NEAR(k.max.y, 1080.0f, 0.01f);
    // The corner rect is 100 x 50, so its pixel width must be twice its pixel height.
    EXPECT_NEAR(k.size().x * static_cast<float>(c.width) / 1920.0f,
                2 * k.size().y * static_cast<float>(c.height) / 1080.0f, 0.01f);
  }
}

TEST_F(Ui, ThePointerHitsWhatIsDrawnUnderItAtEveryAspect) {
  auto& button = MakeButton("Corner", {0, 0}, {200, 100});
  auto& rt = *button.gameObject().GetComponent<hr::RectTransform>();
  // Moves the button from the near corner to the far one, so its place depends on the layout size.
  // Its centre lies 150 and 100 units in from that corner.
  rt.anchorMin = rt.anchorMax = {1.0f, 1.0f};
  rt.anchoredPosition = {-150, -100};
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  for (const AspectCase& c : kAspects) {
    ScreenSize size(c.width, c.height);
    const hr::UiRect r = rt.ScreenRect();
    EXPECT_EQ(hr::UISystem::ButtonAt(r.center()), &button) << c.width << "x" << c.height;
    // Two units outside the minimum corner there is no other graphic, so the hit must be null, not
    // a near miss.
    EXPECT_EQ(hr::UISystem::ButtonAt(r.min - glm::vec2(2)), nullptr) << c.width << "x" << c.height;
  }
  ScreenSize size(800, 600);
  // The layout is 1920 x 1440 here, so the centre at (1770, 1340) is drawn at (1770, 1005) in the
  // reference frame, which is what the pointer uses.
  Tap(rt.ScreenRect().center());
  EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, VisibleWidgetsListContentButNotBackdropsEmptyTextsOrExternalCanvases) {
  auto& back = hr::GameObject::Create("Back", canvas);
  back.AddComponent<hr::RectTransform>().Stretch();
  // Covers the whole canvas and is opaque to the pointer or not as it may be; only the backdrop
  // flag matters to the list.
  back.AddComponent<hr::Image>().backdrop = true;
  MakeButton("Play", {300, 200}, {200, 100});
  auto& label = hr::GameObject::Create("PlayLabel", hr::GameObject::Find("Play"));
  label.AddComponent<hr::RectTransform>().Stretch();
  label.AddComponent<hr::Text>().text = "PLAY";
  auto& empty = hr::GameObject::Create("Empty", canvas);
  empty.AddComponent<hr::RectTransform>();
  empty.AddComponent<hr::Text>();
  auto& clear = hr::GameObject::Create("Clear", canvas);
  clear.AddComponent<hr::RectTransform>();
  // Enabled and active, but fully transparent, so it must not be listed.
  clear.AddComponent<hr::Image>().color.a = 0;
  auto& logo = hr::GameObject::Create("Logo", canvas);
  logo.AddComponent<hr::RectTransform>().Place({0, 0}, {100, 100}, {50, 50});
  logo.AddComponent<hr::Image>();
  auto& ads = hr::GameObject::Create("Ads");
  ads.AddComponent<hr::Canvas>().external = true;
  ads.AddComponent<hr::RectTransform>().Stretch();
  auto& banner = hr::GameObject::Create("Banner", &ads);
  banner.AddComponent<hr::RectTransform>();
  banner.AddComponent<hr::Image>();
  auto& off = hr::GameObject::Create("Off");
  off.AddComponent<hr::Canvas>().SetEnabled(false);
  off.AddComponent<hr::RectTransform>().Stretch();
  hr::GameObject::Create("Hidden", &off).AddComponent<hr::Image>();

  const auto widgets = hr::UISystem::VisibleWidgets();
  // Play carries both an Image and a Button yet appears once, as a button. The order is the
  // hierarchy's, with the label straight after its parent and before the logo.
  ASSERT_EQ(widgets.size(), 3u);
  EXPECT_EQ(widgets[0].name, "Play");
  EXPECT_STREQ(widgets[0].kind, "button");
  EXPECT_EQ(widgets[1].name, "PlayLabel");
  EXPECT_STREQ(widgets[1].kind, "text");
  EXPECT_EQ(widgets[2].name, "Logo");
  EXPECT_STREQ(widgets[2].kind, "image");
  // Centre 100 less half of the 50-unit width.
  EXPECT_FLOAT_EQ(widgets[2].rect.min.x, 75.0f);
  EXPECT_FLOAT_EQ(widgets[2].rect.size().y, 50.0f);
}

TEST_F(Ui, RectsFollowAnchorsPivotAndSizeInTheReferenceFrame) {
  auto& panel = hr::GameObject::Create("Panel", canvas);
  auto& rt = panel.AddComponent<hr::RectTransform>();
  rt.anchorMin = {0.5f, 0.5f};
  rt.anchorMax = {0.5f, 0.5f};
  rt.sizeDelta = {400, 200};
  rt.anchoredPosition = {100, -50};
  auto r = rt.WorldRect();
  // Anchor point, plus the offset, less half the size, as the pivot is at the centre: 960 + 100 -
  // 200 = 860.
  EXPECT_FLOAT_EQ(r.min.x, 960 + 100 - 200);
  EXPECT_FLOAT_EQ(r.min.y, 540 - 50 - 100);
  EXPECT_FLOAT_EQ(r.size().x, 400);
  auto& child = hr::GameObject::Create("Child", &panel);
  auto& crt = child.AddComponent<hr::RectTransform>();
  // The margin is taken off each side, so both the minimum and the maximum corner move 10 units
  // inwards.
  crt.Stretch(10);
  auto c = crt.WorldRect();
  EXPECT_FLOAT_EQ(c.min.x, r.min.x + 10);
  EXPECT_FLOAT_EQ(c.max.y, r.max.y - 10);
}

TEST_F(Ui, ChildrenShrinkAndGrowWithTheirParentsScaleAboutItsPivot) {
  // A 400 x 200 button at the centre with a full-size label and a small badge in its top left.
  auto& button = hr::GameObject::Create("Button", canvas);
  button.AddComponent<hr::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {400, 200});
  auto& label = hr::GameObject::Create("Label", &button);
  auto& lr = label.AddComponent<hr::RectTransform>();
  lr.Place({0.5f, 0.5f}, {0, 0}, {400, 200});
  auto& badge = hr::GameObject::Create("Badge", &button);
  auto& br = badge.AddComponent<hr::RectTransform>();
  br.Place({0.0f, 0.0f}, {20, 10}, {40, 20});
  struct Case {
    float buttonScale, badgeScale;
    hr::UiRect label, badge;
  };
  // In the last case the badge, centred at (780, 450), first halves to x 770 to 790 and y 445 to
  // 455. Doubling about the button's centre (960, 540) then gives a left edge of 960 + 2 * (770 -
  // 960) = 580 and a top of 540 + 2 * (445 - 540) = 350.
  const Case cases[] = {
      {1.0f, 1.0f, {{760, 440}, {1160, 640}}, {{760, 440}, {800, 460}}},
      // Played in from a fifth of its size: the label is a fifth too, about the button's centre.
      {0.2f, 1.0f, {{920, 520}, {1000, 560}}, {{920, 520}, {928, 524}}},
      {2.0f, 1.0f, {{560, 340}, {1360, 740}}, {{560, 340}, {640, 380}}},
      // The badge's own scale about its own centre, then the button's.
      {2.0f, 0.5f, {{560, 340}, {1360, 740}}, {{580, 350}, {620, 370}}},
  };
  for (const Case& c : cases) {
    // Both scales are set in every case, so nothing carries over from the one before.
    button.transform().localScale = glm::vec3(c.buttonScale);
    badge.transform().localScale = glm::vec3(c.badgeScale);
    const hr::UiRect l = lr.WorldRect();
    const hr::UiRect b = br.WorldRect();
    const std::string at = "button x" + std::to_string(c.buttonScale) + ", badge x" + std::to_string(c.badgeScale);
    EXPECT_NEAR(l.min.x, c.label.min.x, 0.01f) << at;
    EXPECT_NEAR(l.min.y, c.label.min.y, 0.01f) << at;
    EXPECT_NEAR(l.max.x, c.label.max.x, 0.01f) << at;
    EXPECT_NEAR(l.max.y, c.label.max.y, 0.01f) << at;
    EXPECT_NEAR(b.min.x, c.badge.min.x, 0.01f) << at;
    EXPECT_NEAR(b.min.y, c.badge.min.y, 0.01f) << at;
    EXPECT_NEAR(b.max.x, c.badge.max.x, 0.01f) << at;
    EXPECT_NEAR(b.max.y, c.badge.max.y, 0.01f) << at;
  }
}

TEST_F(Ui, APressAndReleaseOverAButtonClicksItOnce) {
  auto& b = MakeButton("Play", {300, 300}, {200, 100});
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  Tap({300, 300});
  EXPECT_EQ(clicks, 1);
  Tap({600, 600});  // beside it
  EXPECT_EQ(clicks, 1);
}

TEST_F(Ui, TheTopmostGraphicTakesThePointer) {
  auto& under = MakeButton("Under", {300, 300}, {200, 100});
  int underClicks = 0;
  under.onClick.AddListener([&] { ++underClicks; });
  // A panel created later draws above and blocks the button behind it.
  auto& panel = hr::GameObject::Create("Panel", canvas);
  panel.AddComponent<hr::RectTransform>().Stretch();
  // The panel has no Button, yet its graphic alone is enough to take the press.
  panel.AddComponent<hr::Image>();
  Tap({300, 300});
  EXPECT_EQ(underClicks, 0);
  // An inactive panel no longer counts as topmost, so the same tap now reaches the button.
  panel.SetActive(false);
  Tap({300, 300});
  EXPECT_EQ(underClicks, 1);
}

TEST_F(Ui, AButtonThatIsNotInteractableOrHiddenIgnoresClicks) {
  auto& b = MakeButton("Buy", {300, 300}, {200, 100});
  int clicks = 0;
  b.onClick.AddListener([&] { ++clicks; });
  b.interactable = false;
  Tap({300, 300});
  // Calling Click directly obeys the same conditions as the pointer and reports the refusal by
  // returning false.
  EXPECT_FALSE(b.Click());
  // Made interactable again first, so that the disabled canvas is the only reason left to refuse.
  b.interactable = true;
  canvas->GetComponent<hr::Canvas>()->SetEnabled(false);
  Tap({300, 300});
  EXPECT_FALSE(b.Click());
  EXPECT_EQ(clicks, 0);
  canvas->GetComponent<hr::Canvas>()->SetEnabled(true);
  EXPECT_TRUE(b.Click());
  EXPECT_EQ(clicks, 1);
}

// Names of the graphics in draw order, each agreeing with Graphic::IsShown.
std::string DrawnNames() {
  // An empty result means that nothing is drawn; otherwise names are joined by single spaces, with
  // none at the ends.
  std::string names;
  for (hr::Graphic* g : hr::UISystem::DrawOrder()) {
    EXPECT_TRUE(g->IsShown()) << g->gameObject().name;
    names += (names.empty() ? "" : " ") + g->gameObject().name;
  }
  return names;
}

TEST_F(Ui, TheDrawOrderGoesByCanvasOrderThenHierarchyAndKeepsOnlyWhatIsShown) {
  // A null parent puts the image under no canvas at all.
  auto image = [](const char* name, hr::GameObject* parent) -> hr::GameObject& {
    auto& g = hr::GameObject::Create(name, parent);
    g.AddComponent<hr::Image>();
    return g;
  };
  hr::GameObject& a = image("A", canvas);
  hr::GameObject& a1 = image("A1", &a);
  // A canvas above the first, created before it: drawn after it all the same.
  auto& top = hr::GameObject::Create("Top");
  top.AddComponent<hr::Canvas>().sortingOrder = 5;
  image("T", &top);
  // A canvas below it, nested in the first: its own order counts, not the first's.
  auto& low = hr::GameObject::Create("Low", canvas);
  low.AddComponent<hr::Canvas>().sortingOrder = -1;
  image("L", &low);
  hr::GameObject& b = image("B", canvas);
  // An image under no canvas is never drawn.
  image("Loose", nullptr);
  // Canvas orders -1, 0 and 5 give L, then the first canvas's images, then T. Within the first
  // canvas a child follows its parent and comes before the parent's next sibling: A, A1, B.
  EXPECT_EQ(DrawnNames(), "L A A1 B T");

  // Two ways to drop out: disabling the graphic itself, and deactivating the object that holds it.
  a1.GetComponent<hr::Image>()->SetEnabled(false);
  b.SetActive(false);
  EXPECT_EQ(DrawnNames(), "L A T");
  // A canvas switched off hides what is on it, but not a canvas of its own inside it.
  canvas->GetComponent<hr::Canvas>()->SetEnabled(false);
  // L stays because its nearest canvas, Low, is still enabled, although Low sits inside the
  // disabled one.
  EXPECT_EQ(DrawnNames(), "L T");
  low.GetComponent<hr::Canvas>()->SetEnabled(false);
  top.GetComponent<hr::Canvas>()->SetEnabled(false);
  EXPECT_EQ(DrawnNames(), "");
}

TEST_F(Ui, EventListRunsListenersInTheOrderAdded) {
  hr::EventList list;
  std::string order;
  list.AddListener([&] { order += "a"; });
  list.AddListener([&] {
    order += "b";
    list.AddListener([&] { order += "late"; });
  });
  // A listener added while the list runs waits for the next Invoke. The second run adds another in
  // the same way, so "late" appears once there, not twice.
  list.Invoke();
  EXPECT_EQ(order, "ab");
  list.Invoke();
  EXPECT_EQ(order, "abablate");
}

}  // namespace
