// Building blocks of the menu scenes: a canvas, panels, labels and buttons placed in the
// 1920 x 1080 reference frame, with the menus' colours. Each helper names the object it makes;
// a button's label is a child named after it ("PlayButton" holds "PlayButtonLabel").
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Widgets.h"

namespace hr::game::menu {

namespace colors {
inline constexpr glm::vec4 kBackdrop{0.16f, 0.07f, 0.05f, 1.0f};
inline constexpr glm::vec4 kPanel{0.30f, 0.12f, 0.08f, 1.0f};
inline constexpr glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
inline constexpr glm::vec4 kPrimary{0.93f, 0.62f, 0.11f, 1.0f};
inline constexpr glm::vec4 kSecondary{0.55f, 0.22f, 0.12f, 1.0f};
inline constexpr glm::vec4 kConfirm{0.22f, 0.60f, 0.25f, 1.0f};
inline constexpr glm::vec4 kDanger{0.75f, 0.16f, 0.12f, 1.0f};
inline constexpr glm::vec4 kLocked{0.32f, 0.30f, 0.30f, 1.0f};
inline constexpr glm::vec4 kText{1.0f, 0.96f, 0.88f, 1.0f};
inline constexpr glm::vec4 kGold{1.0f, 0.84f, 0.25f, 1.0f};
}  // namespace colors

/// Where the game places its ads, as the ads manager's position indices: the banner at the top
/// centre, the big banner at the bottom left. Every screen keeps its content out of both.
inline constexpr int kBannerPosition = 1;
inline constexpr int kBigBannerPosition = 2;
/// The big banner's corner: 600 x 500 layout units at the bottom left. Content that reaches
/// that low starts right of this.
inline constexpr float kBigBannerRight = 620.0f;
/// Screen titles sit under the banner's 100 units.
inline constexpr float kTitleY = 190.0f;

struct Place {
  /// Fraction of the parent rect, (0,0) top left.
  glm::vec2 anchor{0.5f, 0.5f};
  /// Reference pixels from the anchor to the centre.
  glm::vec2 offset{0.0f};
  glm::vec2 size{100.0f, 100.0f};
};

/// A sprite with rounded corners (reference pixels) and a tint.
SpriteRef Rounded(const std::string& name, glm::vec2 size, float corner, glm::vec4 tint = glm::vec4(1.0f));
/// A root object with a Canvas covering the reference frame.
GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0);
/// A full-size image behind everything of parent that also stops the pointer.
Image& MakeBackdrop(const std::string& name, GameObject& parent, glm::vec4 color);
/// A rounded panel image.
Image& MakePanel(const std::string& name, GameObject& parent, const Place& at, glm::vec4 color = colors::kPanel);
/// A text label.
Text& MakeText(const std::string& name, GameObject& parent, const std::string& text, const Place& at,
               float fontSize = 40, glm::vec4 color = colors::kText, bool bold = false);
/// A button with a rounded image and a centred label; onClick runs on each click.
Button& MakeButton(const std::string& name, GameObject& parent, const std::string& label, const Place& at,
                   glm::vec4 color, std::function<void()> onClick, float fontSize = 44);
/// An image-only round button (the switches); the sprite name says what it shows.
Button& MakeIconButton(const std::string& name, GameObject& parent, const std::string& sprite, const Place& at,
                       glm::vec4 color, std::function<void()> onClick);

}  // namespace hr::game::menu
