// The automation runner's view of the ads side: the `sdk KEY VALUE` command (sdk/SdkControl.h
// lists the keys) and the `sdk.` paths: `sdk.shown` (every ad shown, "network:format"),
// `sdk.banner.visible`, `sdk.bigbanner.visible` and `sdk.consent.shown` (forms shown so far).
// MonetizationData, AdsData and MonetizationManager are registered inspectable types of their own.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/inspect/Fields.h"

namespace MonetizationKorvend {

/// Registers the command and the path root with the runner's extension table (idempotent).
void RegisterAdsAutomation();

/// The value at `sdk.REST...`, or nothing with a reason.
std::optional<hr::Json> ReadSdkPath(const std::vector<std::string>& rest, std::string& reason);

}  // namespace MonetizationKorvend
