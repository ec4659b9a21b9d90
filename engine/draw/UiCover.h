// Where the interface hides the 3D scene completely: the inside of its opaque boxes, in window
// pixels, so that the scene does not shade what nobody will see. Plain data in and out.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/draw/UiDrawList.h"

namespace hr::render {

/// Rectangles (x0, y0, x1, y1; window pixels from the top left) that the opaque boxes of `list`
/// cover completely when drawn over `viewport` pixels: each box less its rounded corners, soft
/// edge and border, and less `margin` pixels more on every side. Rectangles narrower than
/// `minSide` pixels are left out; so are translucent and partly filled boxes, and gradients to
/// a translucent colour.
std::vector<glm::vec4> OpaqueCovers(const UiDrawList& list, glm::ivec2 viewport, float margin, float minSide);

}  // namespace hr::render
