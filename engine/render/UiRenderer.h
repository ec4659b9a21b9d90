// Draws a UiDrawList over the current frame: rounded, gradient, outlined and filled boxes through
// one distance-field shader, and text from the fonts' distance atlases. Needs the GL context.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/draw/Font.h"
#include "engine/render/GlObjects.h"
#include "engine/draw/UiDrawList.h"

namespace hr::render {

class UiRenderer {
 public:
  /// Loads the regular and bold fonts and builds the shader; null with the reason on failure.
  static std::unique_ptr<UiRenderer> Create(std::string& error, const std::string& regularFont = kDefaultFontPath,
                                            const std::string& boldFont = kDefaultBoldFontPath);
  ~UiRenderer();

  void Draw(const UiDrawList& list, int viewportWidth, int viewportHeight);

  const Font& font(bool bold) const { return bold ? *bold_ : *regular_; }
  /// Draw calls issued by the last Draw.
  int lastDrawCalls() const { return drawCalls_; }

 private:
  UiRenderer() = default;
  struct Vertex;
  void AddBox(const UiBox& b, glm::vec2 scale);
  void AddLabel(const UiLabel& t, glm::vec2 scale);
  void AddGlyphs(const UiLabel& t, glm::vec2 scale, glm::vec2 offset, const Rgba& colour);
  void Use(GLuint texture);
  void Flush();

  std::unique_ptr<Font> regular_;
  std::unique_ptr<Font> bold_;
  GlTexture regularAtlas_;
  GlTexture boldAtlas_;
  GlProgram program_;
  GlVertexArray vao_;
  GlBuffer buffer_;
  size_t capacity_ = 0;
  std::vector<Vertex> vertices_;
  GLuint boundTexture_ = 0;
  GLint uViewport_ = -1, uAtlas_ = -1;
  int drawCalls_ = 0;
};

}  // namespace hr::render
