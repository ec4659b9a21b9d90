/*
 * Turns elapsed time and focus changes into callbacks for the game. Work enters through After,
 * Present and the subscriptions, waits here, and is posted by PreFrame to the dispatcher, which
 * runs later in the same frame because its Order is higher. At most one presentation exists at a
 * time: in a window the player closes it, while headless a queued step ends it, following the
 * reward setting for rewarded ones.
 */
#include "sdk/SdkState.h"

#include <algorithm>

#include "engine/platform/Platform.h"
#include "engine/time/Time.h"
#include "sdk/MainThreadDispatcher.h"
#include "sdk/SdkOverlay.h"

namespace hr::sdk {
namespace {
// Frame steps add up with rounding; an answer due "now" must not slip a frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

SdkState& SdkState::Get() {
  World& world = World::Current();
  world.GetSystem<MainThreadDispatcher>();
  return world.GetSystem<SdkState>();
}

void SdkState::After(double seconds, std::function<void()> fn) {
  if (!fn) return;
  // The deadline is absolute and negative delays count as zero, so even a zero delay waits for a
  // PreFrame; seq_ records queueing order for ties.
  timeline_.push_back(Pending{Time::unscaledTime + std::max(0.0, seconds), seq_++, std::move(fn)});
}

void SdkState::PreFrame() {
  auto& dispatcher = MainThreadDispatcher::Get();
  // The window shows banners and full-screen ads; headless runs have nothing to draw.
  if (!Platform::headless()) World::Current().GetSystem<SdkOverlay>();

  // Application-state changes, as the banner network reports them.
  const bool focused = World::Current().focused();
  if (focused != lastFocused_) {
    // Remembering the new value makes a change go out once; the starting value is true, so a world
    // that opens focused sends nothing.
    lastFocused_ = focused;
    for (const auto& [token, fn] : appState_) {
      dispatcher.Post([fn = fn, focused] { fn(focused); });
    }
  }

  // A rewarded overlay grants its reward when its countdown ends.
  if (current_ && current_->rewardSeconds >= 0 && !current_->rewardGiven &&
      Time::unscaledTime - current_->startedAt + kTimeEpsilon >= current_->rewardSeconds) {
    // Set before posting so that later frames do not grant the reward again.
    current_->rewardGiven = true;
    if (current_->onReward) dispatcher.Post(current_->onReward);
  }

  // Answers due by now go out in the order they were queued.
  std::vector<Pending> due;
  // Puts answers still waiting at the front and due ones from split onwards.
  auto split =
      std::stable_partition(timeline_.begin(), timeline_.end(),
                            [now = Time::unscaledTime + kTimeEpsilon](const Pending& p) { return p.due > now; });
  std::move(split, timeline_.end(), std::back_inserter(due));
  timeline_.erase(split, timeline_.end());
  // The earlier deadline goes first and seq decides only equal ones: due 0.5 with seq 7 precedes
  // due 1.0 with seq 4.
  std::sort(due.begin(), due.end(),
            [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (auto& p : due) dispatcher.Post(std::move(p.fn));
}

bool SdkState::Present(std::string label, double rewardSeconds, std::function<void()> onReward,
                       std::function<void(PresentationEnd)> onEnd) {
  if (current_) return false;
  current_ =
      Presentation{std::move(label), rewardSeconds, Time::unscaledTime, false, std::move(onReward), std::move(onEnd)};
  if (Platform::headless()) {
    const bool rewarded = rewardSeconds >= 0;
    // Deferred so that Present returns true before onEnd can run.
    After(0, [this, rewarded] {
      if (!current_) return;
      if (!rewarded) return EndPresentation(PresentationEnd::Completed);
      switch (settings.reward) {
        case RewardOutcome::Earn:
          current_->rewardGiven = true;
          if (current_->onReward) current_->onReward();
          return EndPresentation(PresentationEnd::Completed);
        case RewardOutcome::Skip: return EndPresentation(PresentationEnd::Skipped);
        case RewardOutcome::Close: return EndPresentation(PresentationEnd::Closed);
      }
    });
  }
  return true;
}

const std::string& SdkState::presentingLabel() const {
  static const std::string none;
  return current_ ? current_->label : none;
}

double SdkState::rewardCountdownLeft() const {
  if (!current_ || current_->rewardSeconds < 0 || current_->rewardGiven) return 0;
  return std::max(0.0, current_->rewardSeconds - (Time::unscaledTime - current_->startedAt));
}

void SdkState::ClosePresentation() {
  if (!current_) return;
  const bool rewarded = current_->rewardSeconds >= 0;
  // A rewarded video closed before its reward, say 3 seconds into 5, ends as Closed; after the
  // reward, or without one, it is Completed.
  const PresentationEnd end = !rewarded || current_->rewardGiven ? PresentationEnd::Completed : PresentationEnd::Closed;
  // The player's close reaches the game like every other notification.
  auto onEnd = std::move(current_->onEnd);
  current_.reset();
  if (onEnd) MainThreadDispatcher::Get().Post([onEnd = std::move(onEnd), end] { onEnd(end); });
}

void SdkState::EndPresentation(PresentationEnd end) {
  if (!current_) return;
  auto onEnd = std::move(current_->onEnd);
  // Emptying the slot before the callback lets onEnd start the next presentation.
  current_.reset();
  if (onEnd) onEnd(end);
}

int SdkState::SubscribeAppState(std::function<void(bool)> fn) {
  const int token = nextToken_++;
  appState_[token] = std::move(fn);
  return token;
}

void SdkState::UnsubscribeAppState(int token) { appState_.erase(token); }

SdkState::Clock::time_point SdkState::Now() const { return frozen_.value_or(Clock::now()) + clockOffset_; }

int SdkState::AddBannerSlot(BannerSlot slot) {
  const int token = nextToken_++;
  banners_[token] = std::move(slot);
  return token;
}

void SdkState::RemoveBannerSlot(int token) { banners_.erase(token); }

std::vector<BannerViewInfo> SdkState::VisibleBanners() const {
  std::vector<BannerViewInfo> out;
  // Map order is token order, so views come out in the order they registered; a slot may answer
  // with nothing and is then left out.
  for (const auto& [token, slot] : banners_)
    if (slot.visible)
      if (auto info = slot.visible()) out.push_back(*info);
  return out;
}

}  // namespace hr::sdk
