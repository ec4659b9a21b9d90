// The interface goes to GL in runs: one upload, then a draw per run of text in one font, with
// boxes joining whichever run is open or comes next.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GlTestSupport.h"
#include "engine/render/UiRenderer.h"

namespace hr::render {
namespace {

UiBox Box() {
  UiBox b;
  b.min = {10, 10};
  b.max = {200, 100};
  return b;
}

UiLabel Label(bool bold, Rgba shadow = {0, 0, 0, 0}) {
  UiLabel l;
  l.text = "Kills 3";
  l.min = {10, 10};
  l.max = {400, 100};
  l.bold = bold;
  l.shadow = shadow;
  return l;
}

TEST(UiBatches, OneDrawPerRunOfOneFontsText) {
  HR_REQUIRE_GL(renderer);
  renderer->window().MakeCurrent();
  UiRenderer& ui = renderer->uiRenderer();
  const UiLabel regular = Label(false), bold = Label(true), shadowed = Label(true, {0, 0, 0, 0.5f});
  UiLabel empty = Label(false);
  empty.text.clear();
  struct Case {
    const char* what;
    std::vector<std::variant<UiBox, UiLabel>> commands;
    int draws;
  };
  const Case cases[] = {
      {"nothing", {}, 0},
      {"an empty label", {empty}, 0},
      {"boxes", {Box(), Box()}, 1},
      {"boxes then bold text", {Box(), bold}, 1},
      {"bold text, a box, bold text", {bold, Box(), bold}, 1},
      {"a shadowed label", {shadowed}, 1},
      {"regular, bold, regular", {regular, bold, regular}, 3},
      {"regular, a box, bold, a box", {regular, Box(), bold, Box()}, 2},
  };
  for (const Case& c : cases) {
    UiDrawList list;
    list.commands = c.commands;
    ui.Build(list, 320, 180);
    ui.Submit();
    EXPECT_EQ(ui.lastDrawCalls(), c.draws) << c.what;
    // What was sent is gone: a second submit draws nothing.
    ui.Submit();
    EXPECT_EQ(ui.lastDrawCalls(), 0) << c.what;
  }
}

}  // namespace
}  // namespace hr::render
