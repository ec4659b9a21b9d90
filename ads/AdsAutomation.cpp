/*
 * Gives automation scripts a window onto the SDK layer: one command that changes its settings and
 * a tree of read-only paths that report its state. RegisterAdsAutomation hooks both into the
 * runner under the name `sdk`; a read then arrives in ReadSdkPath with the root already removed.
 * Visibility and rectangles are taken live from the current mediation manager and its banner
 * adapter, so before either exists the answers are false and null instead of errors.
 */
#include "ads/AdsAutomation.h"

#include "ads/BannerNetworkMonetization.h"
#include "ads/MonetizationManager.h"
#include "engine/inspect/Automation.h"
#include "sdk/BannerPlacement.h"
#include "sdk/SdkControl.h"

namespace MonetizationKorvend {
namespace {

// [x, y, w, h] in the reference frame while the view is shown, else null.
hr::Json RectOf(const hr::sdk::bannernet::BannerView* view) {
  // A view that exists but is hidden gives null as well, so a non-null rectangle implies a visible
  // banner.
  if (view == nullptr || !view->visible()) return nullptr;
  const hr::UiRect r = hr::UiScreen::ToReference(
      hr::sdk::BannerLayoutRect(static_cast<int>(view->position()), view->size().width, view->size().height));
  // Corners become position plus size: min (10, 20) and max (330, 70) read as [10, 20, 320, 50].
  return hr::Json::array({r.min.x, r.min.y, r.size().x, r.size().y});
}

// Null without a manager, before the manager has created its adapter, or when the adapter is of
// another type, since dynamic_cast passes null through.
const BannerNetworkMonetization* BannerAdapter(const MonetizationManager* m) {
  return m ? dynamic_cast<const BannerNetworkMonetization*>(m->bannerNet.get()) : nullptr;
}

}  // namespace

// A JSON null is a valid answer (a hidden banner's rectangle); nullopt is kept for an unknown
// path, and only then is `reason` written.
std::optional<hr::Json> ReadSdkPath(const std::vector<std::string>& rest, std::string& reason) {
  const auto is = [&](std::initializer_list<const char*> want) {
    // Comparing lengths first keeps rest[i++] in range and rejects prefixes: {"banner"} alone
    // matches no leaf.
    if (rest.size() != want.size()) return false;
    std::size_t i = 0;
    for (const char* w : want)
      if (rest[i++] != w) return false;
    return true;
  };
  auto* m = MonetizationManager::instance.get();
  const BannerNetworkMonetization* adapter = BannerAdapter(m);
  const auto bannerRect = [&] { return RectOf(adapter ? adapter->bannerAd.get() : nullptr); };
  const auto bigBannerRect = [&] { return RectOf(adapter ? adapter->bigbannerAd.get() : nullptr); };
  // The bare root returns the whole tree in one object, with the same values as the single paths
  // below.
  if (rest.empty()) {
    return hr::Json{{"shown", hr::sdk::ShownAds()},
                    {"banner", {{"visible", m != nullptr && m->BannerVisible()}, {"rect", bannerRect()}}},
                    {"bigbanner", {{"visible", m != nullptr && m->BigBannerVisible()}, {"rect", bigBannerRect()}}},
                    {"consent", {{"shown", hr::sdk::ConsentFormsShown()}}}};
  }
  if (is({"shown"})) return hr::Json(hr::sdk::ShownAds());
  if (is({"banner", "visible"})) return hr::Json(m != nullptr && m->BannerVisible());
  if (is({"bigbanner", "visible"})) return hr::Json(m != nullptr && m->BigBannerVisible());
  if (is({"banner", "rect"})) return bannerRect();
  if (is({"bigbanner", "rect"})) return bigBannerRect();
  if (is({"consent", "shown"})) return hr::Json(hr::sdk::ConsentFormsShown());
  reason =
      "no such sdk path (sdk.shown, sdk.banner.visible, sdk.banner.rect, sdk.bigbanner.visible, sdk.bigbanner.rect, "
      "sdk.consent.shown)";
  return std::nullopt;
}

void RegisterAdsAutomation() {
  hr::AutomationCommand sdk;
  sdk.usage = "sdk KEY VALUE";
  sdk.check = [](const std::vector<hr::ScriptWord>& args) -> std::string {
    if (args.size() != 2) return "expected sdk KEY VALUE";
    return hr::sdk::CheckSdkSetting(args[0].text, args[1].text);
  };
  // Repeats the count test from `check`, so args[1] is never read out of range even if `run` is
  // called by itself.
  sdk.run = [](const std::vector<hr::ScriptWord>& args, hr::AutomationContext&) {
    hr::AutomationResult r;
    if (args.size() != 2) r.error = "expected sdk KEY VALUE";
    else r.error = hr::sdk::ApplySdkSetting(args[0].text, args[1].text);
    return r;
  };
  hr::Automation::AddCommand("sdk", std::move(sdk));
  // The root has no setter: settings change through the command, paths only read.
  hr::Automation::AddPathRoot("sdk", hr::AutomationPath{.get = ReadSdkPath, .set = {}});
}

}  // namespace MonetizationKorvend
