/*
 * Puts the given first lines ahead of a shader body, dropping the text's own first line when it
 * begins exactly with #version.
 */
#include "engine/render/ShaderSource.h"

namespace hr::render {

std::string WithVersionLine(std::string_view source, std::string_view firstLines) {
  std::string out(firstLines);
  out += '\n';
  if (source.substr(0, 8) == "#version") {
    const std::size_t end = source.find('\n');
    source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
  }
  out += source;
  return out;
}

}  // namespace hr::render
