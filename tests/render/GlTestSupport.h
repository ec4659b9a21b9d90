// One offscreen renderer shared by the GL cases of a test program (making a context costs more
// than most cases). Cases skip only when no GL context can be made on this machine at all.
#pragma once
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"

namespace hrtest {

inline hr::render::Renderer* SharedRenderer(std::string* whyNot = nullptr) {
  static std::string error;
  static std::unique_ptr<hr::render::Renderer> renderer = [] {
    hr::render::RendererOptions options;
    options.window.width = 320;
    options.window.height = 180;
    options.window.forceOffscreen = true;
    options.input = false;
    options.audio = false;
    return hr::render::Renderer::Create(options, error);
  }();
  if (whyNot) *whyNot = error;
  return renderer.get();
}

#define HR_REQUIRE_GL(var)                                          \
  std::string glWhyNot_;                                            \
  hr::render::Renderer* var = ::hrtest::SharedRenderer(&glWhyNot_); \
  if (var == nullptr) GTEST_SKIP() << "no GL context: " << glWhyNot_

}  // namespace hrtest
