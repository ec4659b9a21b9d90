// Smooth edges where there are no samples per pixel (a software rasteriser, a driver without
// multisampling): the scene is drawn into a texture of the window's size, then full-screen passes
// blend each pixel that sits on a strong edge with its neighbours along the edge, before the
// interface goes on top. A software rasteriser runs both sides of a shader's branch, so the
// costly blend is a second pass that the depth test keeps to the pixels the first pass marked as
// edges. Textures, sampler objects, renderbuffers and depth output, as GLES 3.0 and WebGL 2 have.
#pragma once
#include <memory>
#include <string>

#include "engine/render/GlObjects.h"

namespace hr::render {

class Fxaa {
 public:
  /// Builds the passes' programs; null with the reason in `error` on failure.
  static std::unique_ptr<Fxaa> Create(std::string& error);
  /// Makes the target at this size (again after a resize); false when the driver will not have
  /// it, from then on.
  bool Prepare(int width, int height);
  /// Binds the target for the scene.
  void BindTarget();
  /// Draws the smoothed scene into the window's framebuffer (its depth buffer is used up) and
  /// leaves that bound.
  void Draw();

 private:
  Fxaa() = default;
  bool usable_ = true;
  int width_ = 0, height_ = 0;
  GlProgram mark_;   ///< copies the scene and marks its edges in the depth buffer
  GlProgram blend_;  ///< smooths the marked pixels
  GLint blendTexel_ = -1;
  GlVertexArray vao_;
  GlSampler texels_;  ///< nearest, for the edge test's lookups
  GlFramebuffer framebuffer_;
  GlTexture colour_;
  GlRenderbuffer depth_;
};

}  // namespace hr::render
