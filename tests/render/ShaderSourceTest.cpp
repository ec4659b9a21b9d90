#include "engine/render/ShaderSource.h"

#include <gtest/gtest.h>

namespace hr::render {
namespace {

struct VersionCase {
  const char* source;
  const char* firstLines;
  const char* want;
};

TEST(ShaderSourceTest, VersionLineIsReplacedOrAdded) {
  const VersionCase cases[] = {
      // The desktop's own line: the source as written.
      {"#version 330 core\nvoid main() {}\n", "#version 330 core", "#version 330 core\nvoid main() {}\n"},
      // The browser's lines replace it; the body stays as written.
      {"#version 330 core\nin vec3 p;\n", "#version 300 es\nprecision highp float;",
       "#version 300 es\nprecision highp float;\nin vec3 p;\n"},
      // Lines a caller put after the version line (a #define) follow the new first lines.
      {"#version 330 core\n#define FOG_PER_VERTEX\nx", "#version 300 es", "#version 300 es\n#define FOG_PER_VERTEX\nx"},
      // No version line: the first lines go on top.
      {"void main() {}", "#version 300 es", "#version 300 es\nvoid main() {}"},
      // A version line and nothing else.
      {"#version 330 core", "#version 300 es", "#version 300 es\n"},
      {"", "#version 330 core", "#version 330 core\n"},
  };
  for (const VersionCase& c : cases) EXPECT_EQ(WithVersionLine(c.source, c.firstLines), c.want) << c.source;
}

TEST(ShaderSourceTest, DesktopKeepsItsVersion) { EXPECT_EQ(kGlslFirstLines, "#version 330 core"); }

}  // namespace
}  // namespace hr::render
