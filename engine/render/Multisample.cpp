/*
 * Keeps a multisampled framebuffer for the scene and copies it, resolved, into the window. Begin
 * builds the target when first needed or when the size changes, and End may follow only a Begin
 * that returned true. A target the driver refuses sets the sample count to 1, which turns later
 * Begin calls away at once.
 */
#include "engine/render/Multisample.h"

#include <algorithm>
#include <string>

namespace hr::render {

// Looks for a known software renderer's name anywhere in the string, case-sensitively; null counts
// as hardware.
bool SoftwareRasteriser(const char* renderer) {
  if (renderer == nullptr) return false;
  const std::string name(renderer);
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

Multisample::Multisample(int samples) {
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  // Asking for 8 where the driver allows 4 gives 4, and 0 gives 1. The inner max keeps the clamp's
  // bounds in order should the query leave 0.
  samples_ = std::clamp(samples, 1, std::max(most, 1));
}

bool Multisample::Begin(int width, int height) {
  if (samples_ <= 1) return false;
  if (!framebuffer_ || width != width_ || height != height_) {
    framebuffer_ = GlFramebuffer([] {
      GLuint id = 0;
      glGenFramebuffers(1, &id);
      return id;
    }());
    auto make = [&](GlRenderbuffer& rb, GLenum format) {
      GLuint id = 0;
      glGenRenderbuffers(1, &id);
      rb = GlRenderbuffer(id);
      glBindRenderbuffer(GL_RENDERBUFFER, id);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, format, width, height);
    };
    make(colour_, GL_RGBA8);
    make(depth_, GL_DEPTH24_STENCIL8);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_.id());
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // The driver will not have it: drawn without from now on.
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      framebuffer_.Reset();
      samples_ = 1;
      return false;
    }
    // Recorded only once the target is complete; End takes its rectangle from these.
    width_ = width;
    height_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
  return true;
}

void Multisample::End() {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.id());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Source and destination rectangles are identical, as GLES 3.0 demands when resolving samples.
  // Only colour is copied; the scene's depth stays behind.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace hr::render
