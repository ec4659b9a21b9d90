// The UI widgets: Canvas (a drawing and input root), Graphic (anything drawn: Image, Text) and
// Button. Widgets are components next to a RectTransform; a widget is shown when its object is
// active in the hierarchy, the widget is enabled and the nearest Canvas above it is enabled.
#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/EventList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace hr {

class Canvas final : public Component {
  HR_COMPONENT(Canvas)

 public:
  /// Canvases with a higher order draw above and take the pointer first.
  int sortingOrder = 0;
  /// Drawn for a service over the game (the ads' overlay), not the game's own interface.
  bool external = false;
  void Fields(FieldList& fields) override;
};

class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  /// Whether the pointer stops at this graphic (a panel blocks the buttons behind it).
  bool raycastTarget = true;
  /// On screen: active, enabled, and under an enabled canvas.
  bool IsShown() const;
  Canvas* canvas() const;
  void Fields(FieldList& fields) override;
};

enum class ImageFill { None, Horizontal, Vertical, Radial };

class Image final : public Graphic {
  HR_COMPONENT(Image)

 public:
  SpriteRef sprite;
  /// Drawn instead of sprite while set.
  SpriteRef overrideSprite;
  ImageFill fillMethod = ImageFill::None;
  /// Share of the image drawn when filled. [0, 1]
  float fillAmount = 1;
  /// A fill behind a screen's or a panel's content (background, shade): not content itself.
  bool backdrop = false;

  const SpriteRef& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
  void Fields(FieldList& fields) override;
};

enum class TextAnchor { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter, MiddleRight, LowerCenter };

class Text final : public Graphic {
  HR_COMPONENT(Text)

 public:
  Text() { raycastTarget = false; }
  std::string text;
  /// Reference pixels.
  float fontSize = 40;
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  void Fields(FieldList& fields) override;
};

class Button final : public Component {
  HR_COMPONENT(Button)

 public:
  bool interactable = true;
  EventList onClick;

  /// Runs onClick if the button is on screen and interactable; false otherwise.
  bool Click();
  /// Active, enabled, interactable and its graphic (if any) under an enabled canvas.
  bool IsClickable() const;

  // Pointer state, kept by the UI system for the renderer's looks.
  bool hovered = false;
  bool pressed = false;

  void Awake() override;
  void OnDisable() override;
  void Fields(FieldList& fields) override;
  void Operations(OpList& ops) override;
};

}  // namespace hr
