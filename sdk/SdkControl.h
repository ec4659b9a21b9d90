// The runner's handle on the service stand-ins: `sdk KEY VALUE` settings and the state it reads
// (`sdk.shown`, `sdk.consent.shown`). Banner visibility is read through the ads side, which
// knows which view is the banner and which the big banner (ads/AdsRunnerState.h).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hr::sdk {

/// Applies one setting to the current world's stand-ins. Returns an empty text on success, else
/// one line saying what is wrong; nothing changes on an error.
///   banner.init | video.init   ok | fail | never | SECONDS (then succeeds after that long)
///   banner.fill | video.fill   on | off
///   reward                     earn | skip | close
///   consent                    required | not_required | obtained | unknown
///   consent.form               on | off
///   clock                      +H (moves the device clock H hours on)
[[nodiscard]] std::string ApplySdkSetting(std::string_view key, std::string_view value);
/// The same check without touching any world (a script is checked before it runs).
[[nodiscard]] std::string CheckSdkSetting(std::string_view key, std::string_view value);

/// Every ad shown so far as "network:format".
const std::vector<std::string>& ShownAds();
/// Consent forms shown so far.
int ConsentFormsShown();

}  // namespace hr::sdk
