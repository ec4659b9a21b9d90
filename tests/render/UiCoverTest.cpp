/*
 * Checks which parts of the interface may count as hiding the scene completely. Boxes in layout
 * units go into a UiDrawList, and OpaqueCovers turns them, for a given viewport, into inner
 * rectangles in viewport pixels, held as min x, min y, max x, max y. One test sends a single box
 * per case through scaling, insets, clipping and refusal; the other mixes boxes with a label to
 * check what is skipped and the order of the results.
 */
#include "engine/draw/UiCover.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace hr::render {
namespace {

UiBox Box(glm::vec2 min, glm::vec2 max) {
  UiBox b;
  b.min = min;
  b.max = max;
  return b;
}

TEST(OpaqueCovers, KeepTheFullyOpaqueInsideOfEachBoxAndLeaveTheRestToTheScene) {
  struct Case {
    const char* what;
    UiBox box;
    glm::ivec2 viewport;
    bool covers;
    glm::vec4 rect;  // when it covers
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  UiBox rounded = Box({100, 100}, {500, 300});
  rounded.radius = 20;
  UiBox soft = Box({100, 100}, {500, 300});
  soft.softness = 8;
  UiBox bordered = Box({100, 100}, {500, 300});
  bordered.outline = 10;
  UiBox translucent = Box({100, 100}, {500, 300});
  // Alpha only just below 1 is already enough to refuse the box, as some of the scene would show
  // through.
  translucent.colour.a = 0.99f;
  UiBox fadingDown = Box({100, 100}, {500, 300});
  fadingDown.colourBottom = {0.5f, 0.5f, 0.5f, 0.5f};
  UiBox shadedDown = Box({100, 100}, {500, 300});
  shadedDown.colourBottom = {0.5f, 0.5f, 0.5f, 1};
  UiBox halfFilled = Box({100, 100}, {500, 300});
  halfFilled.fill = 0.5f;
  // Insets are taken in viewport pixels, after scaling from a 1920x1080 layout: at half size the
  // left side is 100 * 0.5 + 6.5 = 56.5. Radius and outline add their full value, softness half of
  // it. Clipping follows the inset, so a side cut by the screen sits at 0, not 6.5. The 20-high
  // box would keep 113.5 - 106.5 = 7 pixels, fewer than the 8 passed last.
  const Case cases[] = {
      // Inside half a pixel of edge blend and the margin of 6.
      {"a square box", Box({100, 100}, {500, 300}), {1920, 1080}, true, {106.5f, 106.5f, 493.5f, 293.5f}},
      {"upside down", Box({500, 300}, {100, 100}), {1920, 1080}, true, {106.5f, 106.5f, 493.5f, 293.5f}},
      {"at half size", Box({100, 100}, {500, 300}), {960, 540}, true, {56.5f, 56.5f, 243.5f, 143.5f}},
      {"stretched across", Box({100, 100}, {500, 300}), {960, 1080}, true, {56.5f, 106.5f, 243.5f, 293.5f}},
      {"less its corners", rounded, {1920, 1080}, true, {126.5f, 126.5f, 473.5f, 273.5f}},
      {"less its soft edge", soft, {1920, 1080}, true, {110.5f, 110.5f, 489.5f, 289.5f}},
      {"less its border", bordered, {1920, 1080}, true, {116.5f, 116.5f, 483.5f, 283.5f}},
      {"a gradient between opaque colours", shadedDown, {1920, 1080}, true, {106.5f, 106.5f, 493.5f, 293.5f}},
      {"cut to the screen", Box({-100, -100}, {300, 300}), {1920, 1080}, true, {0, 0, 293.5f, 293.5f}},
      {"translucent", translucent, {1920, 1080}, false, {}},
      {"fading to translucent", fadingDown, {1920, 1080}, false, {}},
      {"partly filled", halfFilled, {1920, 1080}, false, {}},
      {"thinner than the margins", Box({100, 100}, {500, 120}), {1920, 1080}, false, {}},
      {"off the screen", Box({2000, 100}, {2400, 300}), {1920, 1080}, false, {}},
      {"a broken layout", Box({nan, 100}, {500, 300}), {1920, 1080}, false, {}},
      {"an endless one", Box({-std::numeric_limits<float>::infinity(), 0}, {500, 300}), {1920, 1080}, false, {}},
      {"no viewport", Box({100, 100}, {500, 300}), {0, 0}, false, {}},
  };
  for (const Case& c : cases) {
    UiDrawList list;
    list.Add(c.box);
    const std::vector<glm::vec4> covers = OpaqueCovers(list, c.viewport, 6.0f, 8.0f);
    // Ends the test on a wrong count, because covers[0] below needs an element to read.
    ASSERT_EQ(covers.size(), c.covers ? 1u : 0u) << c.what;
    if (!c.covers) continue;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(covers[0][i], c.rect[i], 1e-3f) << c.what << " side " << i;
  }
}

// With a margin of 0 just the half pixel remains, so left sides of 0.5 and 1000.5 identify the two
// boxes. The label between them spans the whole layout and must add no entry.
TEST(OpaqueCovers, LabelsCoverNothingAndBoxesKeepTheirOrder) {
  UiDrawList list;
  list.Add(Box({0, 0}, {400, 400}));
  UiLabel label;
  label.text = "KILLS";
  label.min = {0, 0};
  label.max = {1920, 1080};
  list.Add(label);
  list.Add(Box({1000, 500}, {1400, 900}));
  const std::vector<glm::vec4> covers = OpaqueCovers(list, {1920, 1080}, 0.0f, 8.0f);
  ASSERT_EQ(covers.size(), 2u);
  EXPECT_FLOAT_EQ(covers[0].x, 0.5f);
  EXPECT_FLOAT_EQ(covers[1].x, 1000.5f);
}

}  // namespace
}  // namespace hr::render
