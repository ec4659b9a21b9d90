// Every screen at every window shape, through the runner in this process: no widget the player
// sees lies under a shown banner or big banner, nothing leaves the screen, square tiles stay
// square, the modal boxes (settings, how to play, exit, pause, results) sit in the middle wherever that clears the
// big banner, and no box or text of a screen covers another unless it sits on it. The script walks the game as a
// player would and dumps the runner's paths at each stop.
#include "app/App.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/store/Prefs.h"
#include "support/TempDir.h"

namespace {

// Each stop: STATE NAME ADS, where ADS says which of banner and big banner must be shown
// (1 shown, 0 hidden, - either), then the widgets and both banners' rects.
constexpr const char* kStop =
    "dump ui.widgets\n"
    "dump sdk.banner.rect\n"
    "dump sdk.bigbanner.rect\n";

std::string Walk() {
  std::string s;
  auto stop = [&](const char* name, const char* ads) {
    s += std::string("echo STATE ") + name + " " + ads + "\n" + kStop;
  };
  // From a paused level: resume, then each result panel of the mode.
  auto results = [&](const char* complete, const char* failed) {
    s += "press Resume\nframes 5\ncall UIManager.OnLevelComplete\nwait 6 until object.LevelCompletePannel.active == "
         "true\nframes 3\n";
    stop(complete, "01");
    s += "echo BOX LevelCompletePannelBox\ndump object.LevelCompletePannelBox.rect\n";
    s += "load GamePlay\nwait 10 until object.OkButton.active == true\npress OkButton\nframes 5\n"
         "call UIManager.OnLevelFailedEvent\nwait 4 until object.LevelFailedPannel.active == true\nframes 3\n";
    stop(failed, "01");
    s += "echo BOX LevelFailedPannelBox\ndump object.LevelFailedPannelBox.rect\n";
  };
  s += "wait 3.2\n";
  stop("Splash", "11");
  s += "wait 10 until scene == MainMenu\nframes 5\n";
  stop("MainMenu", "10");
  s += "press SettingButton\nframes 2\n";
  stop("MainMenuSettings", "11");
  s += "echo BOX SettingPanel\ndump object.SettingPanel.rect\n";
  s += "press SettingButton\npress InfoBtn\nframes 2\n";
  stop("MainMenuInfo", "11");
  s += "echo BOX InfoBox\ndump object.InfoBox.rect\n";
  s += "press InfoClose\nframes 2\npress ExitButton\nframes 2\n";
  stop("MainMenuExit", "01");
  s += "echo BOX ExitBox\ndump object.ExitBox.rect\n";
  s += "press ExitNo\nframes 2\npress PlayButton\nframes 5\n";
  stop("Loading", "01");
  s += "wait 6 until scene == ModeSelection\nframes 5\n";
  stop("ModeSelection", "10");
  s += "press ModeFight\nwait 6 until scene == LevelSelection\nframes 5\n";
  stop("LevelSelection", "10");
  s += "dump object.AttackLevel0.rect\n";
  s += "press AttackLevel0\nwait 6 until scene == BullSelection\nframes 5\n";
  stop("BullSelection", "10");
  // A locked bull: its price beside the stage, and the word that the coins do not pay for it.
  s += "press Bull2\nframes 2\npress Buy\nframes 2\n";
  stop("BullSelectionLocked", "10");
  s += "press UnlockBtn\nframes 2\n";
  stop("BullSelectionRewards", "--");
  s += "press CloseVideoPanel\nframes 2\npress Bull0\nframes 2\n";
  s += "press Play\nwait 4 until scene == GamePlay\nframes 5\n";
  stop("Objective", "--");
  s += "wait 10 until object.OkButton.active == true\npress OkButton\nframes 10\n";
  stop("AttackPlaying", "10");
  s += "touch down 0 960 300\nframes 2\ntouch up 0\nframes 2\n";
  stop("AttackPlayingTouch", "10");
  s += "press PauseButton\nwait 1\n";
  stop("Pause", "01");
  s += "echo BOX PausePannelBox\ndump object.PausePannelBox.rect\n";
  results("LevelComplete", "LevelFailed");
  s += "call GameManager.isGamePaused false\nset GameManager.GameMode 1\nload GamePlay\nwait 10 until "
       "object.OkButton.active == true\npress OkButton\n"
       "frames 5\n";
  stop("SurvivalPlaying", "10");
  s += "press PauseButton\nwait 1\n";
  stop("SurvivalPause", "01");
  // The Survival panels say more than the Attack ones: the time and health beside the score.
  results("SurvivalComplete", "SurvivalFailed");
  return s;
}

struct Aspect {
  int width, height;
  /// Whether the screen is wide enough for a modal box to sit in the middle clear of the big
  /// banner's corner; where it is not, the box starts just right of the corner.
  bool roomToCentre;
};
void PrintTo(const Aspect& a, std::ostream* os) { *os << a.width << "x" << a.height; }

bool Overlap(const hr::Json& a, const hr::Json& b) {
  constexpr double kEdge = 0.5;  // touching edges do not count
  const double ax = a[0], ay = a[1], aw = a[2], ah = a[3];
  const double bx = b[0], by = b[1], bw = b[2], bh = b[3];
  return ax + kEdge < bx + bw && bx + kEdge < ax + aw && ay + kEdge < by + bh && by + kEdge < ay + ah;
}

// Whether inner lies within outer, touching edges included.
bool Inside(const hr::Json& inner, const hr::Json& outer) {
  constexpr double kEdge = 0.5;
  const double ix = inner[0], iy = inner[1], iw = inner[2], ih = inner[3];
  const double ox = outer[0], oy = outer[1], ow = outer[2], oh = outer[3];
  return ix + kEdge >= ox && iy + kEdge >= oy && ix + iw <= ox + ow + kEdge && iy + ih <= oy + oh + kEdge;
}

/// Drawings made of images laid over each other on purpose: a part is named after its drawing,
/// the drawing's number and the part ("BullModel0Leg2" on the stage "BullModel0").
constexpr const char* kDrawings[] = {"BullModel"};

/// The drawing a part belongs to ("BullModel0"), or nothing for a widget that is no part.
std::string DrawingOf(const hr::Json& widget) {
  if (widget["kind"] != "image") return {};
  const std::string name = widget["name"];
  for (const std::string prefix : kDrawings) {
    if (name.rfind(prefix, 0) != 0) continue;
    std::size_t end = prefix.size();
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    if (end > prefix.size() && end < name.size()) return name.substr(0, end);
  }
  return {};
}

bool PartsOfOneDrawing(const hr::Json& a, const hr::Json& b) {
  const std::string drawing = DrawingOf(a);
  return !drawing.empty() && drawing == DrawingOf(b);
}

class ScreenLayout : public ::testing::TestWithParam<Aspect> {
 protected:
  void TearDown() override { hr::Prefs::Close(); }
  /// The walk's output at the parameter's window shape.
  std::string RunWalk() {
    const Aspect a = GetParam();
    std::istringstream in(Walk());
    std::ostringstream out, err;
    int code = -1;
    {
      hr::app::App app;
      code = app.Run({"--data-dir", (dir.path() / "data").string(), "--seed", "5", "--fps", "60", "--size",
                      std::to_string(a.width) + "x" + std::to_string(a.height), "--script", "-"},
                     in, out, err, [](const char*) { return std::string(); });
    }
    EXPECT_EQ(code, 0) << err.str();
    return out.str();
  }
  hrtest::TempDir dir;
};

TEST_P(ScreenLayout, NoWidgetUnderAShownBannerNothingOffScreenAndSquareTilesStaySquare) {
  const Aspect a = GetParam();
  const std::string walked = RunWalk();
  ASSERT_FALSE(HasFailure());

  std::istringstream lines(walked);
  std::string line;
  int stops = 0, boxes = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("BOX ", 0) == 0) {
      std::string dumped;
      ASSERT_TRUE(std::getline(lines, dumped)) << line;
      const hr::Json box = hr::Json::parse(dumped, nullptr, false);
      ASSERT_TRUE(box.is_array() && box.size() == 4) << line << ": " << dumped;
      // In layout units, where the big banner's corner is 600 wide whatever the shape.
      const double layoutWidth = 1080.0 * a.width / a.height < 1920.0 ? 1920.0 : 1080.0 * a.width / a.height;
      const double toLayout = layoutWidth / 1920.0;
      const double left = box[0].get<double>() * toLayout;
      const double centre = (box[0].get<double>() + box[2].get<double>() / 2) * toLayout;
      if (a.roomToCentre) {
        EXPECT_NEAR(centre, layoutWidth / 2, 0.5) << line << " " << dumped;
      } else {
        EXPECT_NEAR(left, 620.0, 0.5) << line << " " << dumped;
      }
      ++boxes;
      continue;
    }
    if (line.rfind("STATE ", 0) != 0) {
      // The level tile: square on screen, so its reference-frame sides scale with the window's.
      const hr::Json tile = hr::Json::parse(line, nullptr, false);
      if (tile.is_array() && tile.size() == 4) {
        const double pxW = tile[2].get<double>() * a.width / 1920.0;
        const double pxH = tile[3].get<double>() * a.height / 1080.0;
        EXPECT_NEAR(pxW, pxH, 0.01) << "AttackLevel0 " << tile.dump();
      }
      continue;
    }
    std::istringstream head(line.substr(6));
    std::string name, ads;
    head >> name >> ads;
    std::string w, b, bb;
    ASSERT_TRUE(std::getline(lines, w) && std::getline(lines, b) && std::getline(lines, bb)) << name;
    const hr::Json widgets = hr::Json::parse(w, nullptr, false);
    const hr::Json banners[] = {hr::Json::parse(b, nullptr, false), hr::Json::parse(bb, nullptr, false)};
    ASSERT_TRUE(widgets.is_array()) << name << ": " << w;
    EXPECT_FALSE(widgets.empty()) << name;
    for (int i = 0; i < 2; ++i) {
      if (ads[i] == '1') {
        EXPECT_TRUE(banners[i].is_array()) << name << (i ? ": big banner" : ": banner") << " not shown";
      }
      if (ads[i] == '0') {
        EXPECT_TRUE(banners[i].is_null()) << name << (i ? ": big banner" : ": banner") << " shown";
      }
    }
    for (const hr::Json& widget : widgets) {
      const hr::Json& r = widget["rect"];
      for (int i = 0; i < 2; ++i) {
        if (banners[i].is_array()) {
          EXPECT_FALSE(Overlap(r, banners[i]))
              << name << ": " << widget.dump() << " under the " << (i ? "big banner " : "banner ") << banners[i].dump();
        }
      }
      EXPECT_GE(r[0].get<double>(), -0.5) << name << ": " << widget.dump();
      EXPECT_GE(r[1].get<double>(), -0.5) << name << ": " << widget.dump();
      EXPECT_LE(r[0].get<double>() + r[2].get<double>(), 1920.5) << name << ": " << widget.dump();
      EXPECT_LE(r[1].get<double>() + r[3].get<double>(), 1080.5) << name << ": " << widget.dump();
    }
    ++stops;
  }
  EXPECT_EQ(stops, 21);
  EXPECT_EQ(boxes, 8);
}

// Widgets are listed back to front. A later one may lie wholly on an earlier one (a label on its
// button, a title or a line on its panel, the bar in its frame), and a box may hide a widget
// wholly (a modal box over the screen under its shade). Anything else cuts across what the player
// reads: a box across a counter or a logo, a label bigger than its button, two lines running into
// each other.
TEST_P(ScreenLayout, NoBoxOrTextCoversAnotherUnlessItSitsOnIt) {
  const std::string walked = RunWalk();
  ASSERT_FALSE(HasFailure());

  std::istringstream lines(walked);
  std::string line;
  int stops = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("STATE ", 0) != 0) continue;
    std::istringstream head(line.substr(6));
    std::string name;
    head >> name;
    std::string dumped;
    ASSERT_TRUE(std::getline(lines, dumped)) << name;
    const hr::Json widgets = hr::Json::parse(dumped, nullptr, false);
    ASSERT_TRUE(widgets.is_array()) << name << ": " << dumped;
    // A widget wholly under a later box or button is out of sight: what else covers it matters not.
    std::vector<bool> hidden(widgets.size(), false);
    for (std::size_t i = 0; i < widgets.size(); ++i)
      for (std::size_t j = i + 1; j < widgets.size() && !hidden[i]; ++j)
        hidden[i] = widgets[j]["kind"] != "text" && Inside(widgets[i]["rect"], widgets[j]["rect"]) &&
                    !Inside(widgets[j]["rect"], widgets[i]["rect"]);
    for (std::size_t below = 0; below < widgets.size(); ++below) {
      for (std::size_t above = below + 1; above < widgets.size(); ++above) {
        if (hidden[below] || hidden[above]) continue;
        const hr::Json& lower = widgets[below];
        const hr::Json& upper = widgets[above];
        if (!Overlap(lower["rect"], upper["rect"]) || Inside(upper["rect"], lower["rect"])) continue;
        if (PartsOfOneDrawing(lower, upper)) continue;
        ADD_FAILURE() << name << ": " << upper.dump() << " covers part of " << lower.dump();
      }
    }
    ++stops;
  }
  EXPECT_EQ(stops, 21);
}

INSTANTIATE_TEST_SUITE_P(Aspects, ScreenLayout,
                         ::testing::Values(Aspect{1280, 720, false}, Aspect{800, 600, false}, Aspect{1920, 1200, false},
                                           Aspect{2520, 1080, true}),
                         [](const auto& test) {
                           return std::to_string(test.param.width) + "x" + std::to_string(test.param.height);
                         });

}  // namespace
