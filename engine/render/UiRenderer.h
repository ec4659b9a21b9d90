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

  /// Lays the list out into vertices on the CPU alone, so that it can be done while the
  /// rasteriser is still busy; Submit then sends them.
  void Build(const UiDrawList& list, int viewportWidth, int viewportHeight);
  /// Draws what the last Build laid out over the current frame, in one upload.
  void Submit();
  void Draw(const UiDrawList& list, int viewportWidth, int viewportHeight) {
    Build(list, viewportWidth, viewportHeight);
    Submit();
  }

  const Font& font(bool bold) const { return bold ? *bold_ : *regular_; }
  /// Draw calls issued by the last Submit: one per run of text in one font, boxes joining any.
  int lastDrawCalls() const { return drawCalls_; }

 private:
  UiRenderer() = default;
  struct Vertex;
  void AddBox(const UiBox& b, glm::vec2 scale);
  void AddLabel(const UiLabel& t, glm::vec2 scale);
  void AddGlyphs(const UiLabel& t, glm::vec2 scale, glm::vec2 offset, const Rgba& colour);
  void Use(GLuint texture);

  std::unique_ptr<Font> regular_;
  std::unique_ptr<Font> bold_;
  GlTexture regularAtlas_;
  GlTexture boldAtlas_;
  GlProgram program_;
  GlVertexArray vao_;
  GlBuffer buffer_;
  size_t capacity_ = 0;
  // A run of vertices drawn with one atlas; boxes ignore the texture, so a run of boxes alone
  // takes the atlas of the text that follows.
  struct Batch {
    GLuint texture;
    size_t first;
    bool text;
  };
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  int width_ = 1, height_ = 1;
  GLint uViewport_ = -1, uAtlas_ = -1;
  int drawCalls_ = 0;
};

}  // namespace hr::render
