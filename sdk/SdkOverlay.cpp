/*
 * Mirrors SdkState on screen once per frame. Sync builds the widget tree on its first windowed
 * run, then rewrites the banner images and the full-screen panel from the current state, so the
 * widgets hold nothing that must be kept in step elsewhere. Input flows back through the close
 * button, which ends the presentation in SdkState; the panel disappears at the next Sync.
 */
#include "sdk/SdkOverlay.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"
#include "sdk/BannerNetwork.h"
#include "sdk/BannerPlacement.h"
#include "sdk/SdkState.h"

namespace hr::sdk {
namespace {

std::string LabelFor(const std::string& presenting) {
  if (presenting == "banner:interstitial" || presenting == "video:interstitial") return "Interstitial ad";
  if (presenting == "banner:rewarded" || presenting == "video:rewarded") return "Rewarded video";
  if (presenting == "banner:appopen") return "App-open ad";
  if (presenting == "consent:form") return "Consent form: your choices are saved when you close it";
  // An unlisted label is shown as it stands.
  return presenting;
}

}  // namespace

void SdkOverlay::Build() {
  GameObject& root = GameObject::Create("SdkOverlay");
  // The refs are kept across frames, so the tree has to outlive scene changes.
  GameObject::DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = kSortingOrder;
  canvas.external = true;
  root.AddComponent<RectTransform>().Stretch();
  root_ = &root;

  GameObject& full = GameObject::Create("SdkAdOverlay", &root);
  full.AddComponent<RectTransform>().Stretch();
  // A full-screen ad covers the banners too.
  auto& above = full.AddComponent<Canvas>();
  above.sortingOrder = kSortingOrder + 1;
  above.external = true;
  // Opaque, as a real network's: the game's own texts showed through and ran into the ad's.
  auto& dim = full.AddComponent<Image>();
  dim.color = {0.0f, 0.0f, 0.0f, 1.0f};
  dim.sprite = MakeSprite("SdkAdOverlay", kReferenceSize);

  GameObject& label = GameObject::Create("SdkAdLabel", &full);
  label.AddComponent<RectTransform>().Place({0.5f, 0.45f}, {0.0f, 0.0f}, {1600.0f, 200.0f});
  auto& text = label.AddComponent<Text>();
  text.fontSize = 64;
  label_ = &text;

  GameObject& close = GameObject::Create("SdkAdClose", &full);
  close.AddComponent<RectTransform>().Place({0.95f, 0.08f}, {0.0f, 0.0f}, {120.0f, 120.0f});
  auto& closeImage = close.AddComponent<Image>();
  closeImage.sprite = MakeSprite("SdkAdClose", {120.0f, 120.0f});
  closeImage.color = {0.9f, 0.9f, 0.9f, 1.0f};
  auto& button = close.AddComponent<Button>();
  button.onClick.AddListener([] { SdkState::Get().ClosePresentation(); });
  GameObject& x = GameObject::Create("SdkAdCloseLabel", &close);
  x.AddComponent<RectTransform>().Stretch();
  auto& xText = x.AddComponent<Text>();
  xText.text.assign(1, 'X');
  xText.color = {0.1f, 0.1f, 0.1f, 1.0f};
  xText.fontSize = 72;
  xText.bold = true;
  full.SetActive(false);
  fullScreen_ = &full;
}

void SdkOverlay::Sync() {
  if (Platform::headless()) {
    // A tree built while windowed is hidden rather than destroyed.
    if (root_) root_->SetActive(false);
    return;
  }
  if (!root_) Build();
  root_->SetActive(true);
  auto& state = SdkState::Get();

  // Banners: one image per visible view, reused frame to frame.
  const auto visible = state.VisibleBanners();
  // The pool grows to the largest number of banners visible at once and never shrinks; surplus
  // images are switched off below.
  while (banners_.size() < visible.size()) {
    GameObject& go = GameObject::Create("SdkBanner" + std::to_string(banners_.size()), root_.get());
    go.AddComponent<RectTransform>();
    auto& image = go.AddComponent<Image>();
    // Lets clicks on a banner reach whatever lies beneath it.
    image.raycastTarget = false;
    GameObject& caption = GameObject::Create(go.name + "Text", &go);
    caption.AddComponent<RectTransform>().Stretch();
    caption.AddComponent<Text>().color = {0.1f, 0.1f, 0.1f, 1.0f};
    banners_.emplace_back(&image);
  }
  for (std::size_t i = 0; i < banners_.size(); ++i) {
    Image* image = banners_[i].get();
    if (image == nullptr) continue;
    const bool on = i < visible.size();
    image->gameObject().SetActive(on);
    if (!on) continue;
    // Entry i may stand for a different view than last frame, so position, size, colour and
    // caption are all set again.
    const BannerViewInfo& b = visible[i];
    auto* rect = image->gameObject().GetComponent<RectTransform>();
    const glm::vec2 anchor = BannerAnchor(b.position);
    // With both anchors and the pivot on one point and no offset, the image lands where
    // BannerLayoutRect puts it: TopRight uses (1, 0), so its top right corner meets the screen's.
    rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
    rect->anchoredPosition = {0.0f, 0.0f};
    rect->sizeDelta = BannerLayoutRect(b.position, b.width, b.height).size();
    image->color = b.loaded ? glm::vec4{1.0f, 0.85f, 0.3f, 1.0f} : glm::vec4{0.6f, 0.6f, 0.6f, 1.0f};
    // A new sprite is made only when the size changes, not every frame.
    if (!image->sprite || image->sprite->size != rect->sizeDelta)
      image->sprite = MakeSprite("SdkBanner", rect->sizeDelta);
    if (auto* caption = image->gameObject().GetComponentInChildren<Text>())
      caption->text = b.loaded ? "Ad: " + b.adUnitId : "Ad loading...";
  }

  // Full-screen ads and forms.
  const bool up = state.presenting();
  fullScreen_->SetActive(up);
  if (up && label_) {
    std::string text = LabelFor(state.presentingLabel());
    const double left = state.rewardCountdownLeft();
    // Rounding up keeps the text from reading 0 while time remains: 4.2 seconds left shows 5, and
    // 0.3 shows 1.
    if (left > 0) text += " - reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
    label_->text = text;
  }
}

}  // namespace hr::sdk
