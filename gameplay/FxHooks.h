// What gameplay events show: a burst where a hit lands and coins that fly to the counter. One
// call per event, so that the rules stay free of how things look.
#pragma once
#include <glm/glm.hpp>

namespace gameplay {

/// Bits fly out from a hit on a body standing at `at`.
void ShowHit(glm::vec3 at);
/// `count` coins (at most 10 shown) fly from `from` to the in-level counter.
void ShowCoins(glm::vec3 from, int count);
/// Where the coins land: the kill counter's centre in the 1920 x 1080 reference frame, or the
/// top middle of the screen while it is not shown.
glm::vec2 CoinCounterPoint();

}  // namespace gameplay
