/*
 * Turns a banner position and size into a rect in layout units, using one fractional point as both
 * screen anchor and pivot.
 */
#include "sdk/BannerPlacement.h"

#include <algorithm>

#include "sdk/BannerNetwork.h"

namespace hr::sdk {

glm::vec2 BannerAnchor(int position) {
  using P = bannernet::AdPosition;
  switch (static_cast<P>(position)) {
    case P::Top: return {0.5f, 0.0f};
    case P::Bottom: return {0.5f, 1.0f};
    case P::TopLeft: return {0.0f, 0.0f};
    case P::TopRight: return {1.0f, 0.0f};
    case P::BottomLeft: return {0.0f, 1.0f};
    case P::BottomRight: return {1.0f, 1.0f};
    case P::Center: return {0.5f, 0.5f};
  }
  return {0.5f, 1.0f};
}

UiRect BannerLayoutRect(int position, int width, int height) {
  const glm::vec2 size =
      glm::vec2(static_cast<float>(std::max(width, 0)), static_cast<float>(std::max(height, 0))) * kBannerScale;
  const glm::vec2 anchor = BannerAnchor(position);
  const glm::vec2 at = anchor * UiScreen::LayoutSize();
  // Subtracting anchor * size lines the banner's own edge up with the layout's: a 320x50 Bottom
  // banner becomes 640x100, centred, with its lower edge on the bottom.
  UiRect r;
  r.min = at - anchor * size;
  r.max = r.min + size;
  return r;
}

}  // namespace hr::sdk
