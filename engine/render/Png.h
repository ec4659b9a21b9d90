// RGBA8 images in memory and their PNG files (stb_image_write). Rows run top to bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hr::render {

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes, first row is the top of the image

  struct Pixel {
    std::uint8_t r, g, b, a;
  };
  /// The pixel at column x, row y (0,0 is the top left); x, y must be inside the image.
  Pixel At(int x, int y) const;
};

/// Writes `image` as a PNG file. Fails (false, reason in `error`) on an empty or inconsistent
/// image or a file that cannot be written; a failed write leaves no partial file behind.
[[nodiscard]] bool WritePng(const PixelImage& image, const std::string& path, std::string& error);

}  // namespace hr::render
