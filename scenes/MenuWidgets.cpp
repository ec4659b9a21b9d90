/*
 * Builds menu objects as GameObject trees: a canvas at the root, then images, texts and buttons
 * created under the parent passed in. Placed widgets go through MakeChild, which gives them their
 * RectTransform before the visual component is added; the canvas and the backdrop stretch instead.
 * Each maker returns what it built by reference, so a caller can nest more widgets under it or
 * adjust it.
 */
#include "scenes/MenuWidgets.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"

namespace hr::game::menu {
namespace {
constexpr float kCorner = 18.0f;
/// Layout units a button's label keeps from its sides, so that a long label shrunk to fit does
/// not run into the rounded edges.
constexpr float kLabelInset = 16.0f;

}  // namespace

SpriteRef Rounded(const std::string& name, glm::vec2 size, float corner, glm::vec4 tint) {
  return std::make_shared<const Sprite>(Sprite{name, size, tint, corner});
}

namespace {

// The anchor picks a point of the parent and the offset leads from there to the child's centre,
// with y growing downwards: anchor (0, 1) and offset (190, -100) in a 1920 x 1080 parent centre
// the child at (190, 980).
GameObject& MakeChild(const std::string& name, GameObject& parent, const Place& at) {
  GameObject& g = GameObject::Create(name, &parent);
  g.AddComponent<RectTransform>().Place(at.anchor, at.offset, at.size);
  return g;
}
}  // namespace

GameObject& MakeCanvas(const std::string& name, int sortingOrder) {
  GameObject& g = GameObject::Create(name);
  auto& rect = g.AddComponent<RectTransform>();
  rect.Stretch();
  g.AddComponent<Canvas>().sortingOrder = sortingOrder;
  return g;
}

Image& MakeBackdrop(const std::string& name, GameObject& parent, glm::vec4 color) {
  GameObject& g = GameObject::Create(name, &parent);
  g.AddComponent<RectTransform>().Stretch();
  auto& image = g.AddComponent<Image>();
  // Named for what it is: the renderer rounds sprites whose names say so ("...ground" would).
  image.sprite = MakeSprite("backdrop", kReferenceSize);
  image.color = color;
  image.backdrop = true;
  return image;
}

Image& MakePanel(const std::string& name, GameObject& parent, const Place& at, glm::vec4 color) {
  GameObject& g = MakeChild(name, parent, at);
  auto& image = g.AddComponent<Image>();
  image.sprite = Rounded("panel", at.size, kCorner);
  image.color = color;
  return image;
}

Text& MakeText(const std::string& name, GameObject& parent, const std::string& text, const Place& at, float fontSize,
               glm::vec4 color, bool bold) {
  GameObject& g = MakeChild(name, parent, at);
  auto& label = g.AddComponent<Text>();
  label.text = text;
  label.fontSize = fontSize;
  label.color = color;
  label.bold = bold;
  return label;
}

Button& MakeButton(const std::string& name, GameObject& parent, const std::string& label, const Place& at,
                   glm::vec4 color, std::function<void()> onClick, float fontSize) {
  GameObject& g = MakeChild(name, parent, at);
  auto& image = g.AddComponent<Image>();
  image.sprite = Rounded("button", at.size, kCorner);
  image.color = color;
  auto& button = g.AddComponent<Button>();
  button.onClick.AddListener(std::move(onClick));
  // An empty label creates no child object at all, so there is no "...Label" to look up on such a
  // button.
  if (!label.empty()) {
    // A 280 wide button leaves its label 280 - 32 = 248 units. The floor of 1 keeps the width
    // positive on buttons of 32 units or less.
    Text& text = MakeText(name + "Label", g, label,
                          Place{{0.5f, 0.5f}, {0.0f, 0.0f}, {std::max(at.size.x - 2 * kLabelInset, 1.0f), at.size.y}},
                          fontSize, colors::kText, true);
    // The label lies over the button's image; taking it out of pointer hits lets the click reach
    // the button.
    text.raycastTarget = false;
  }
  return button;
}

Button& MakeIconButton(const std::string& name, GameObject& parent, const std::string& sprite, const Place& at,
                       glm::vec4 color, std::function<void()> onClick) {
  GameObject& g = MakeChild(name, parent, at);
  auto& image = g.AddComponent<Image>();
  // Half the shorter side turns a square into a circle and anything longer into a pill: 120 x 120
  // gets a radius of 60, 200 x 100 one of 50.
  image.sprite = Rounded(sprite, at.size, std::min(at.size.x, at.size.y) * 0.5f);
  image.color = color;
  auto& button = g.AddComponent<Button>();
  button.onClick.AddListener(std::move(onClick));
  return button;
}

}  // namespace hr::game::menu
