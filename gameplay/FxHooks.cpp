/*
 * Turns hits and coins into effects in the current world: a burst a little above the hit, and
 * coins sent from a place in the level to a point on the screen.
 */
#include "gameplay/FxHooks.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/fx/Effects.h"
#include "engine/ui/RectTransform.h"
#include "screens/LevelEnd.h"

namespace gameplay {

namespace {
constexpr glm::vec4 kHitColour{0.95f, 0.4f, 0.2f, 1.0f};
constexpr int kMostCoinsShown = 10;
}  // namespace

void ShowHit(glm::vec3 at) {
  hr::fx::Effects::Of(hr::World::Current()).Burst(at + glm::vec3(0.0f, 1.1f, 0.0f), kHitColour);
}

glm::vec2 CoinCounterPoint() {
  LevelEnd* ui = LevelEnd::Instance.get();
  hr::Text* counter = ui != nullptr ? ui->KillsTxt.get() : nullptr;
  if (counter != nullptr && counter->gameObject().activeInHierarchy()) {
    // A missing or hidden counter falls through to a fixed point at half the layout width.
    if (const auto* rect = counter->gameObject().GetComponent<hr::RectTransform>()) return rect->WorldRect().center();
  }
  return {hr::UiScreen::LayoutSize().x / 2, 60.0f};
}

void ShowCoins(glm::vec3 from, int count) {
  auto& fx = hr::fx::Effects::Of(hr::World::Current());
  const glm::vec2 to = CoinCounterPoint();
  // A count of 25 sends 10 coins; zero or less sends none.
  for (int i = 0; i < std::min(count, kMostCoinsShown); ++i) fx.Coin(from + glm::vec3(0.0f, 1.5f, 0.0f), to);
}

}  // namespace gameplay
