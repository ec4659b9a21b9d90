/*
 * Passes an earned reward on as one OnWatchVideoSuccess call.
 */
#include "ads/RewardBridge.h"

#include "game/GameManager.h"

namespace MonetizationKorvend {

void RunRewardedFunc() {
  if (GameManager* gm = GameManager::instance.get()) gm->OnWatchVideoSuccess();
}

}  // namespace MonetizationKorvend
