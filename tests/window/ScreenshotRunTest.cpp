// The screens scenario through the real executable's code: every screenshot is a drawn frame
// (not blank, different from the one before) and the result panels show over the level.
#include <algorithm>
#include <array>
#include <filesystem>
#include <set>
#include <sstream>

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "app/App.h"
#include "engine/render/Renderer.h"
#include "engine/store/Prefs.h"
#include "support/TempDir.h"

namespace {

struct Shot {
  int w = 0, h = 0;
  std::vector<unsigned char> rgba;
  bool ok() const { return w > 0; }
  std::array<int, 3> At(float fx, float fy) const {
    const int x = std::clamp(static_cast<int>(fx * static_cast<float>(w)), 0, w - 1),
              y = std::clamp(static_cast<int>(fy * static_cast<float>(h)), 0, h - 1);
    const unsigned char* p = rgba.data() + (static_cast<size_t>(y) * w + x) * 4;
    return {p[0], p[1], p[2]};
  }
};

Shot Load(const std::filesystem::path& path) {
  Shot s;
  int n = 0;
  unsigned char* data = stbi_load(path.string().c_str(), &s.w, &s.h, &n, 4);
  if (data == nullptr) return Shot{};
  s.rgba.assign(data, data + static_cast<size_t>(s.w) * s.h * 4);
  stbi_image_free(data);
  return s;
}

// Share of pixels that differ clearly between two shots of one size.
double Changed(const Shot& a, const Shot& b) {
  size_t changed = 0;
  for (size_t i = 0; i < a.rgba.size(); i += 4) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d += std::abs(int(a.rgba[i + k]) - int(b.rgba[i + k]));
    if (d > 30) ++changed;
  }
  return static_cast<double>(changed) / static_cast<double>(a.rgba.size() / 4);
}

TEST(ScreenshotRun, TheScreensScenarioDrawsEveryScreen) {
  hrtest::TempDir dir;
  const auto data = dir.path() / "data";
  hr::app::App app;
  std::istringstream in;
  std::ostringstream out, err;
  const std::string script = std::string(HORNRUSH_SOURCE_DIR) + "/tests/app/screens.script";
  const int code = app.Run({"--data-dir", data.string(), "--seed", "5", "--script", script}, in, out, err,
                           [](const char*) { return std::string(); });
  hr::Prefs::Close();
  if (code != 0 && err.str().find("no offscreen GL") != std::string::npos) GTEST_SKIP() << err.str();
  ASSERT_EQ(code, 0) << err.str();
  // The run closed its screenshot surface itself: nothing of SDL's video is left for teardown.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  const char* names[] = {"splash", "main_menu", "attack_level", "attack_result", "survival_level", "survival_result"};
  std::vector<Shot> shots;
  for (const char* name : names) {
    shots.push_back(Load(data / (std::string(name) + ".png")));
    const Shot& s = shots.back();
    ASSERT_TRUE(s.ok()) << name;
    EXPECT_EQ(s.w, 1280) << name;
    EXPECT_EQ(s.h, 720) << name;
    std::set<int> colours;
    for (size_t i = 0; i < s.rgba.size(); i += 4 * 7)
      colours.insert(s.rgba[i] << 16 | s.rgba[i + 1] << 8 | s.rgba[i + 2]);
    EXPECT_GT(colours.size(), 40u) << name << " looks blank";
  }
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_GT(Changed(shots[i - 1], shots[i]), 0.1) << names[i];
  // The result panels cover the middle of the level behind them.
  EXPECT_GT(Changed(shots[2], shots[3]), 0.3);
  EXPECT_GT(Changed(shots[4], shots[5]), 0.3);
}

}  // namespace
