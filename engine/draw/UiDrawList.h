// Plain data for one frame of interface: boxes and labels in the 1920 x 1080 reference frame
// (origin top left, y down), drawn in the order added. The renderer stretches the frame over the
// viewport; text keeps its shape and scales with the smaller of the two axes.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <variant>
#include <vector>

#include "engine/draw/Font.h"
#include "engine/draw/SceneFrame.h"

namespace hr::render {

struct UiBox {
  glm::vec2 min{0}, max{0};
  Rgba colour;
  Rgba colourBottom{-1, -1, -1, -1};  ///< r < 0: same as colour (no gradient)
  float radius = 0;                   ///< corner radius in reference units
  float softness = 0;                 ///< edge blur in reference units (shadows, glows)
  float outline = 0;                  ///< inner border width in reference units
  Rgba outlineColour{0, 0, 0, 1};
  /// Share of the box drawn [0, 1]; the shape is cut, not squeezed.
  float fill = 1;
  bool fillVertical = false;  ///< cut from the bottom up instead of left to right
};

struct UiLabel {
  std::string text;  ///< UTF-8
  glm::vec2 min{0}, max{0};
  Rgba colour;
  bool bold = false;
  TextLayoutOptions layout;
  Rgba shadow{0, 0, 0, 0};  ///< alpha 0: no shadow
  glm::vec2 shadowOffset{2, 3};
};

struct UiDrawList {
  glm::vec2 reference{1920, 1080};
  std::vector<std::variant<UiBox, UiLabel>> commands;

  void Add(const UiBox& box) { commands.emplace_back(box); }
  void Add(const UiLabel& label) { commands.emplace_back(label); }
  void Clear() { commands.clear(); }
};

}  // namespace hr::render
