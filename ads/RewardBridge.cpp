#include "ads/RewardBridge.h"

namespace MonetizationKorvend {
namespace {
std::function<void()>& Runner() {
  static std::function<void()> runner;
  return runner;
}
}  // namespace

void SetRewardedFuncRunner(std::function<void()> runner) { Runner() = std::move(runner); }

void RunRewardedFunc() {
  // Copy first: the action may install another runner.
  if (auto runner = Runner()) runner();
}

}  // namespace MonetizationKorvend
