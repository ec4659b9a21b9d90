// Smooth edges for the 3D pass: the scene is drawn into a multisampled target of the window's
// size and resolved into the window before the interface goes on top. Renderbuffers and a blit,
// as GLES 3.0 and WebGL 2 have them.
#pragma once
#include "engine/render/GlObjects.h"

namespace hr::render {

class Multisample {
 public:
  /// `samples` as asked, held to what the driver allows; 1 or less: none.
  explicit Multisample(int samples);
  /// Samples per pixel in use (1: none, drawing goes straight to the window).
  int samples() const { return samples_; }
  /// Binds the target for the scene, (re)made at this size; false (and the window bound) when
  /// there is none.
  bool Begin(int width, int height);
  /// Resolves the scene into the window's framebuffer and binds it.
  void End();

 private:
  int samples_ = 1;
  int width_ = 0, height_ = 0;
  GlFramebuffer framebuffer_;
  GlRenderbuffer colour_;
  GlRenderbuffer depth_;
};

/// True for a GL that rasterises on the CPU, where every sample costs as a pixel does.
bool SoftwareRasteriser(const char* renderer);

}  // namespace hr::render
