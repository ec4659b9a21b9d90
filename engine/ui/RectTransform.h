// RectTransform: where a UI element sits, in layout units measured from the top left (y grows
// downwards). Anchors are fractions of the parent's rect; the element's rect is the anchored area
// grown by sizeDelta and moved by anchoredPosition. The screen's layout rect is the 1920 x 1080
// reference frame widened or heightened to the window's shape (UiScreen), so one layout unit is
// square on screen at any aspect and anchored elements move apart instead of stretching.
#pragma once
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace hr {

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};
  glm::vec2 size() const { return max - min; }
  glm::vec2 center() const { return (min + max) * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

inline constexpr glm::vec2 kReferenceSize{1920.0f, 1080.0f};

/// The screen the interface lays out on. Pointer positions and the runner's rects use the
/// reference frame stretched over the window; layout uses units that are square on screen.
class UiScreen {
 public:
  /// The window's drawable size in pixels; values below 1 count as 1.
  static void SetPixelSize(int width, int height);
  static glm::ivec2 PixelSize();
  /// The layout rect's size: 1920 wide and at least 1080 high on screens narrower than 16:9,
  /// 1080 high and at least 1920 wide on wider ones.
  static glm::vec2 LayoutSize();
  /// Layout units to the stretched reference frame and back.
  static glm::vec2 ToReference(glm::vec2 layoutPoint);
  static glm::vec2 FromReference(glm::vec2 referencePoint);
  static UiRect ToReference(const UiRect& layoutRect);
};

class RectTransform final : public Component {
  HR_COMPONENT(RectTransform)

 public:
  bool WantsUpdates() const override { return false; }

  /// Fractions of the parent rect, (0,0) top left. [0, 1]
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  /// The point of the element that anchoredPosition places, as a fraction of its size. [0, 1]
  glm::vec2 pivot{0.5f, 0.5f};
  /// Reference pixels from the anchor point to the pivot.
  glm::vec2 anchoredPosition{0.0f};
  /// Reference pixels added to the anchored area's size.
  glm::vec2 sizeDelta{100.0f, 100.0f};
  /// Layout units from the parent's left edge that the rect never starts left of: it moves right
  /// instead, so a box that must clear a corner stays centred wherever the screen has room.
  std::optional<float> clearLeft;
  /// The rect is the whole screen whatever the parent's (a modal's shade under a box that moves).
  bool fillsScreen = false;

  /// The element's rect in layout units, scaled by the transforms' localScale about the pivot
  /// (tweens pulse buttons that way).
  UiRect WorldRect() const;
  /// The same rect in the stretched reference frame, where pointer positions are.
  UiRect ScreenRect() const { return UiScreen::ToReference(WorldRect()); }

  /// Helpers for scene builders: a fixed-size element centred at a point of the parent.
  void Place(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size);
  /// Fills the parent, inset by margin on every side.
  void Stretch(float margin = 0);

  void Fields(FieldList& fields) override;
};

}  // namespace hr
