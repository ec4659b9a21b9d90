// The game played through a real renderer: menus and a level whose counters change every frame
// draw from the glyphs baked as the fonts loaded, and never bake one again.
#include <memory>
#include <set>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/draw/Font.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/WindowSystem.h"
#include "engine/time/Time.h"
#include "game/GameData.h"
#include "game/GameManager.h"
#include "gameplay/Autoplay.h"
#include "scenes/GameScenes.h"

namespace hr {
namespace {

// Every label text the frame drew, shadows counted once.
void CollectTexts(const render::UiDrawList& ui, std::set<std::string>& texts) {
  for (const auto& command : ui.commands)
    if (const auto* label = std::get_if<render::UiLabel>(&command)) texts.insert(label->text);
}

TEST(SteadyGlyphs, PlayingALevelBakesNoGlyphAfterTheFontsLoad) {
  render::RendererOptions options;
  options.window.width = 640;
  options.window.height = 360;
  options.window.forceOffscreen = true;
  options.input = false;
  options.audio = false;
  std::string error;
  const long long beforeFonts = render::Font::GlyphsBaked();
  std::unique_ptr<render::Renderer> renderer = render::Renderer::Create(options, error);
  if (!renderer) GTEST_SKIP() << "no GL context: " << error;
  const long long baked = render::Font::GlyphsBaked();
  // Two fonts of a few hundred glyphs each: the counter counts what it says.
  ASSERT_GT(baked - beforeFonts, 2 * 180);

  Log::SetEcho(false);
  Time::Reset();
  GameData::Shared().RestoreShipped();
  SceneManager::ClearRegistry();
  game::RegisterGameScenes();
  {
    World world;
    auto& ws = world.GetSystem<render::WindowSystem>();
    ws.Attach(renderer.get(), 0);
    ws.SetPacing(false);
    std::set<std::string> texts;
    world.LoadSceneNow(game::kFirstScene);
    for (int i = 0; i < 30; ++i) {
      world.Frame();
      CollectTexts(renderer->lastUi(), texts);
    }
    GameManager& gm = *GameManager::instance;
    gm.GameMode = 0;
    gm.AttackLevelSelected = 9;
    gm.BullSelected = 0;
    gameplay::StartAutoplay();
    Time::timeScale = 1;
    world.LoadSceneNow("GamePlay");
    const size_t menuTexts = texts.size();
    for (int i = 0; i < 400; ++i) {
      world.Frame();
      CollectTexts(renderer->lastUi(), texts);
      ASSERT_EQ(render::Font::GlyphsBaked(), baked) << "frame " << i << " of play baked a glyph";
    }
    gameplay::StopAutoplay();
    // The level's own texts showed, and some changed as it went (the timer, the counters).
    EXPECT_GT(texts.size(), menuTexts + 5);
    ws.Detach();
  }
  EXPECT_EQ(render::Font::GlyphsBaked(), baked);
}

}  // namespace
}  // namespace hr
