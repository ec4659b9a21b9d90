// How an ad network adapter hands an earned reward to the game: it runs the reward action that
// the game manager stored for the last rewarded request. Nothing runs without a game manager.
#pragma once

namespace MonetizationKorvend {

/// Runs the game manager's stored reward action, if one is stored.
void RunRewardedFunc();

}  // namespace MonetizationKorvend
