// UISystem: the pointer's way into the widgets. Each frame it finds the topmost graphic under the
// pointer that takes the pointer; a press on a clickable button there and a release over the same
// button click it. Further fingers on a touch screen press and click buttons the same way, each on
// its own. The draw order it computes is the renderer's too.
#pragma once
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/ui/Widgets.h"

namespace hr {

/// A widget as the runner lists it.
struct WidgetInfo {
  std::string name;
  const char* kind = "image";  ///< "text", "image" or "button"
  UiRect rect;                 ///< in the stretched reference frame
};

class UISystem final : public System {
 public:
  int Order() const override { return -100; }
  void PreFrame() override;

  /// Shown graphics, back to front: by canvas sortingOrder, then hierarchy order.
  static std::vector<Graphic*> DrawOrder();
  /// The topmost pointer-taking graphic at a reference-frame point, or null.
  static Graphic* GraphicAt(glm::vec2 referencePoint);
  /// The button that a press at this point would reach (null if the top graphic is no button's
  /// or the button is not clickable).
  static Button* ButtonAt(glm::vec2 point);
  /// Every shown text, image and button of the game's canvases, back to front: backdrops,
  /// empty texts, see-through images and external canvases are left out.
  static std::vector<WidgetInfo> VisibleWidgets();

 private:
  void RouteFingers();

  Ref<Button> pressed_;
  Ref<Button> hovered_;
  std::map<int, Ref<Button>> fingerPressed_;  // by finger id, fingers other than the pointer's
  glm::vec2 lastAt_{-1.0f, -1.0f};
  unsigned framesSinceTest_ = 0;
};

}  // namespace hr
