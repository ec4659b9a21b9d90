#include "sdk/SdkControl.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "sdk/SdkState.h"

namespace hr::sdk {
namespace {

constexpr double kMaxInitSeconds = 24 * 3600;
constexpr double kMaxClockHours = 24 * 366 * 100;

// A plain decimal number, as from_chars reads one (no sign '+', blanks or hex); strtod because the
// browser toolchain's library has no floating-point from_chars.
bool ParseNumber(std::string_view text, double& out) {
  if (text.empty() || text.front() == '+' || std::isspace(static_cast<unsigned char>(text.front()))) return false;
  if (text.find_first_of("xX") != std::string_view::npos) return false;
  // strtod needs a terminated string, which a string_view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  // strtod sets errno on overflow but does not clear it, so a stale value would reject a good
  // number.
  errno = 0;
  out = std::strtod(copy.c_str(), &end);
  // Trailing text such as "5s" stops end short of the copy's end. The finite check matters because
  // strtod accepts "nan", which would slip through the callers' range comparisons.
  return errno == 0 && end == copy.c_str() + copy.size() && std::isfinite(out);
}

std::string ParseInit(std::string_view value, InitBehaviour& out) {
  if (value == "ok") {
    // The delay returns to its default of 0.5 here, so a number of seconds set earlier does not
    // linger.
    out = InitBehaviour{InitMode::Succeed, InitBehaviour{}.delay};
  } else if (value == "fail") {
    out = InitBehaviour{InitMode::Fail, InitBehaviour{}.delay};
  } else if (value == "never") {
    out = InitBehaviour{InitMode::Never, 0};
  } else {
    double seconds = 0;
    if (!ParseNumber(value, seconds) || seconds < 0 || seconds > kMaxInitSeconds)
      return "expected ok, fail, never or seconds from 0 to 86400, got '" + std::string(value) + "'";
    out = InitBehaviour{InitMode::Succeed, seconds};
  }
  return {};
}

std::string ParseOnOff(std::string_view value, bool& out) {
  if (value == "on") out = true;
  else if (value == "off") out = false;
  else return "expected on or off, got '" + std::string(value) + "'";
  return {};
}

// Applies the setting to `next` and `clock`; an error text leaves the caller's state untouched.
std::string ApplyTo(SdkSettings& next, std::chrono::seconds& clock, std::string_view key, std::string_view value) {
  std::string error;
  if (key == "banner.init") {
    error = ParseInit(value, next.bannerInit);
  } else if (key == "video.init") {
    error = ParseInit(value, next.videoInit);
  } else if (key == "banner.fill") {
    error = ParseOnOff(value, next.bannerFill);
  } else if (key == "video.fill") {
    error = ParseOnOff(value, next.videoFill);
  } else if (key == "consent.form") {
    error = ParseOnOff(value, next.consentForm);
  } else if (key == "reward") {
    if (value == "earn") next.reward = RewardOutcome::Earn;
    else if (value == "skip") next.reward = RewardOutcome::Skip;
    else if (value == "close") next.reward = RewardOutcome::Close;
    else error = "expected earn, skip or close, got '" + std::string(value) + "'";
  } else if (key == "consent") {
    if (value == "required") next.consent = ConsentStatus::Required;
    else if (value == "not_required") next.consent = ConsentStatus::NotRequired;
    else if (value == "obtained") next.consent = ConsentStatus::Obtained;
    else if (value == "unknown") next.consent = ConsentStatus::Unknown;
    else error = "expected required, not_required, obtained or unknown, got '" + std::string(value) + "'";
  } else if (key == "clock") {
    double hours = 0;
    // The plus sign is cut off before parsing because ParseNumber refuses one; "+-2" parses as -2
    // and fails the range test.
    if (value.size() < 2 || value[0] != '+' || !ParseNumber(value.substr(1), hours) || hours < 0 ||
        hours > kMaxClockHours)
      return "expected +HOURS (a number of hours to move the device clock on), got '" + std::string(value) + "'";
    // Rounds to whole seconds: +1.5 gives 5400.
    clock = std::chrono::seconds(static_cast<long long>(std::llround(hours * 3600)));
    return {};
  } else {
    return "unknown sdk setting '" + std::string(key) +
           "' (banner.init, video.init, banner.fill, video.fill, reward, consent, consent.form, clock)";
  }
  // Clock and unknown-key errors have returned already, so this prefix is for the other keys.
  if (!error.empty()) return std::string(key) + ": " + error;
  return {};
}

}  // namespace

std::string CheckSdkSetting(std::string_view key, std::string_view value) {
  // Defaults are enough, since no key's validity depends on the current settings.
  SdkSettings scratch;
  std::chrono::seconds clock{0};
  return ApplyTo(scratch, clock, key, value);
}

std::string ApplySdkSetting(std::string_view key, std::string_view value) {
  auto& state = SdkState::Get();
  SdkSettings next = state.settings;
  std::chrono::seconds clock{0};
  std::string error = ApplyTo(next, clock, key, value);
  if (!error.empty()) return error;
  state.settings = next;
  // Clock steps add up: +2 followed by +3 leaves the clock five hours ahead. Other keys pass zero
  // here.
  state.AdvanceClock(clock);
  return {};
}

const std::vector<std::string>& ShownAds() { return SdkState::Get().shown; }
int ConsentFormsShown() { return SdkState::Get().consentFormsShown; }

}  // namespace hr::sdk
