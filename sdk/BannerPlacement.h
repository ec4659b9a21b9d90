// Where a banner view sits on screen: anchored at its position's corner or edge of the layout
// rect, two layout units per banner size unit. The overlay draws it there and the runner reports
// it, so both agree at every window shape.
#pragma once
#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace hr::sdk {

/// Layout units per banner size unit.
inline constexpr float kBannerScale = 2.0f;

/// The anchor (and pivot) of a banner network position value; unknown values sit bottom centre.
glm::vec2 BannerAnchor(int position);
/// The banner's rect in layout units.
UiRect BannerLayoutRect(int position, int width, int height);

}  // namespace hr::sdk
