// Sprite: a named picture the UI draws. Pictures are made by the game (solid shapes, icons drawn
// by the renderer from the name), so a sprite is a name, a size and a tint.
#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/inspect/Fields.h"

namespace hr {

struct Sprite {
  std::string name;
  /// Natural size in reference pixels.
  glm::vec2 size{100.0f, 100.0f};
  /// Colour the renderer multiplies with the image's colour.
  glm::vec4 tint{1.0f};
  /// Corner rounding in reference pixels (0: square).
  float cornerRadius = 0;
};

using SpriteRef = std::shared_ptr<const Sprite>;

inline SpriteRef MakeSprite(std::string name, glm::vec2 size = {100.0f, 100.0f}, glm::vec4 tint = glm::vec4(1.0f)) {
  return std::make_shared<const Sprite>(Sprite{std::move(name), size, tint, 0});
}

template <>
struct FieldTraits<SpriteRef> {
  static Json Get(const SpriteRef& s) { return s ? Json(s->name) : Json(nullptr); }
  static bool Set(SpriteRef& s, const Json& j, std::string& err) {
    if (j.is_null()) {
      s.reset();
      return true;
    }
    if (!j.is_string()) {
      err = "expected a sprite name or null";
      return false;
    }
    s = MakeSprite(j.get<std::string>());
    return true;
  }
};

}  // namespace hr
