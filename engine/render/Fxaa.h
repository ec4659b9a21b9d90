// Smooth edges where there are no samples per pixel (a software rasteriser, a driver without
// multisampling): the scene is drawn into a texture of the window's size, then a full-screen pass
// blends each pixel that sits on a strong edge with its neighbours along the edge, before the
// interface goes on top. Reading a picture the rasteriser is still drawing would make it finish
// first, so the window shows the last frame's scene, smoothed while this one is drawn into the
// other of two targets. Textures, renderbuffers and one program, as GLES 3.0 and WebGL 2 have.
#pragma once
#include <memory>
#include <string>

#include "engine/render/GlObjects.h"

namespace hr::render {

class Fxaa {
 public:
  /// Builds the pass's program; null with the reason in `error` on failure.
  static std::unique_ptr<Fxaa> Create(std::string& error);
  /// Makes the targets at this size (again after a resize); false when the driver will not have
  /// them, from then on.
  bool Prepare(int width, int height);
  /// Binds this frame's target for the scene.
  void BindTarget();
  /// Whether the other target holds the last frame's scene at this size.
  bool hasLast() const { return hasLast_; }
  /// Draws the smoothed scene of the last frame's target (or this frame's) into the window's
  /// framebuffer and leaves that bound.
  void Draw(bool last);
  /// This frame's target becomes the last frame's.
  void Advance();

 private:
  Fxaa() = default;
  struct Target {
    GlFramebuffer framebuffer;
    GlTexture colour;
    GlRenderbuffer depth;
  };
  bool MakeTarget(Target& t);
  bool usable_ = true;
  bool hasLast_ = false;
  int current_ = 0;
  int width_ = 0, height_ = 0;
  GlProgram program_;
  GLint texel_ = -1;
  GlVertexArray vao_;
  Target targets_[2];
};

}  // namespace hr::render
