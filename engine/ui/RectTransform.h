// RectTransform: where a UI element sits, in the 1920 x 1080 reference frame measured from the
// top left (y grows downwards). Anchors are fractions of the parent's rect; the element's rect is
// the anchored area grown by sizeDelta and moved by anchoredPosition.
#pragma once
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

  /// The element's rect in the reference frame, scaled by the transforms' localScale about the
  /// pivot (tweens pulse buttons that way).
  UiRect WorldRect() const;

  /// Helpers for scene builders: a fixed-size element centred at a point of the parent.
  void Place(glm::vec2 anchor, glm::vec2 offset, glm::vec2 size);
  /// Fills the parent, inset by margin on every side.
  void Stretch(float margin = 0);

  void Fields(FieldList& fields) override;
};

}  // namespace hr
