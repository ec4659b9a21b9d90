/*
 * Writes small images with WritePng and checks both the result, decoded by stb_image, and what is
 * left on disk after success or failure.
 */
#include "engine/render/Png.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "support/TempDir.h"

namespace hr::render {
namespace {

TEST(Png, WritesPixelsThatReadBackTopRowFirst) {
  PixelImage img;
  img.width = 3;
  img.height = 2;
  img.rgba = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255,  // top row
              10,  20, 30, 255, 40, 50,  60, 255, 70, 80, 90,  255};
  hrtest::TempDir dir;
  const std::string path = (dir.path() / "a.png").string();
  std::string error;
  ASSERT_TRUE(WritePng(img, path, error)) << error;
  int w = 0, h = 0, n = 0;
  // The last argument asks for four channels, so the data is 3 * 2 * 4 = 24 bytes whatever the
  // file stores.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + 24), img.rgba);
  stbi_image_free(data);
  // Column 2 of row 1 starts at byte (1 * 3 + 2) * 4 = 20, so its blue is byte 22, which is 90.
  EXPECT_EQ(img.At(2, 1).b, 90);
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST(Png, BadImagesAndPathsFailWithAReasonAndLeaveTheOldFile) {
  hrtest::TempDir dir;
  const std::string path = (dir.path() / "keep.png").string();
  PixelImage good{1, 1, {1, 2, 3, 255}};
  std::string error;
  ASSERT_TRUE(WritePng(good, path, error));
  const auto before = std::filesystem::file_size(path);
  struct Case {
    PixelImage image;
    std::string path;
    const char* says;
  };
  // The second row needs 2 * 2 * 4 = 16 bytes but has 3. The last names a directory as the file.
  const Case cases[] = {
      {PixelImage{}, path, "empty"},
      {PixelImage{2, 2, {1, 2, 3}}, path, "expected 16"},
      {PixelImage{-1, 4, {}}, path, "empty"},
      {good, (dir.path() / "missing" / "x.png").string(), "cannot write"},
      {good, dir.path().string(), "cannot write"},
  };
  for (const Case& c : cases) {
    error.clear();
    EXPECT_FALSE(WritePng(c.image, c.path, error)) << c.says;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
  // Three of the cases aimed at this file, so an unchanged size shows that they did not replace or
  // cut it.
  EXPECT_EQ(std::filesystem::file_size(path), before);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

}  // namespace
}  // namespace hr::render
