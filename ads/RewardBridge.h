// How an ad network adapter hands an earned reward to the game: it runs the reward action that
// the game manager stored for the last rewarded request. The game manager installs the runner, so
// the ads side needs no game header; with none installed a reward runs nothing.
#pragma once
#include <functional>

namespace MonetizationKorvend {

/// Installs how the stored reward action is run (the game manager's OnWatchVideoSuccess).
void SetRewardedFuncRunner(std::function<void()> runner);
/// Runs the stored reward action, if any.
void RunRewardedFunc();

}  // namespace MonetizationKorvend
