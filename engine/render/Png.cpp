/*
 * Reads pixels from an RGBA8 image and writes the image out as a PNG. WritePng checks that size
 * and buffer agree before the encoder sees them, then writes a temporary file and renames it into
 * place.
 */
#include "engine/render/Png.h"

#include <cassert>
#include <cstdio>
#include <filesystem>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace hr::render {

PixelImage::Pixel PixelImage::At(int x, int y) const {
  assert(x >= 0 && y >= 0 && x < width && y < height);
  // Widened before multiplying, so a large image does not overflow int. In an image 4 wide, pixel
  // (1, 2) starts at (2 * 4 + 1) * 4 = 36.
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool WritePng(const PixelImage& image, const std::string& path, std::string& error) {
  if (image.width <= 0 || image.height <= 0) {
    error = "image is empty";
    return false;
  }
  const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
  // The encoder trusts the dimensions and reads that many bytes, so a shorter buffer would be read
  // past its end.
  if (image.rgba.size() != expected) {
    error = "image holds " + std::to_string(image.rgba.size()) + " bytes, expected " + std::to_string(expected);
    return false;
  }
  // A side of 32768 still passes.
  if (image.width > (1 << 15) || image.height > (1 << 15)) {
    error = "image is too large";
    return false;
  }
  // Write beside the target and rename, so a failed write never leaves a torn file at `path`.
  const std::string temp = path + ".part";
  // The last argument is the row stride in bytes: rows are packed without padding.
  if (!stbi_write_png(temp.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    std::remove(temp.c_str());
    error = "cannot write " + path;
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    error = "cannot write " + path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace hr::render
