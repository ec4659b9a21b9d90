// One shader source for both GLs: sources start with "#version 330 core" and keep bodies that
// GLSL ES 3.00 accepts too; the build's own first line replaces it when a shader is compiled.
#pragma once
#include <string>
#include <string_view>

namespace hr::render {

#ifdef __EMSCRIPTEN__
inline constexpr std::string_view kGlslFirstLines =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;";
#else
inline constexpr std::string_view kGlslFirstLines = "#version 330 core";
#endif

/// `source` with its leading #version line replaced by `firstLines` (added when it has none).
std::string WithVersionLine(std::string_view source, std::string_view firstLines = kGlslFirstLines);

}  // namespace hr::render
