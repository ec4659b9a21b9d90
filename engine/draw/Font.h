// A TrueType font baked once into a signed-distance atlas (stb_truetype), plus text layout on
// the CPU: lines, wrapping, alignment and shrink-to-fit, in the caller's units.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hr::render {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* kDefaultBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct Glyph {
  float advance = 0;         ///< pen advance at the bake size
  glm::vec2 offset{0};       ///< top-left of the quad from the pen on the baseline (y down)
  glm::vec2 size{0};         ///< quad size at the bake size
  glm::vec2 uv0{0}, uv1{0};  ///< atlas corners
};

class Font {
 public:
  /// Reads and bakes the font file; null with the reason in `error` when it cannot.
  static std::unique_ptr<Font> Load(const std::string& path, std::string& error);
  ~Font();

  /// Pixel size (em) the atlas was baked at.
  float bakeSize() const { return bakeSize_; }
  /// Distance, in atlas pixels, that the full 0..1 range of the atlas spans.
  float distanceRange() const { return distanceRange_; }
  float ascent() const { return ascent_; }    ///< above the baseline at the bake size
  float descent() const { return descent_; }  ///< below the baseline at the bake size (> 0)
  float lineHeight() const { return lineHeight_; }
  /// The glyph for a code point; code points the font lacks give its '?'.
  const Glyph& GlyphFor(char32_t codepoint) const;
  bool HasGlyph(char32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
  /// Kerning between two code points at the bake size.
  float Kerning(char32_t left, char32_t right) const;

  /// Glyph bitmaps built so far in this process, by every font: they are built as a font loads,
  /// never while text is drawn.
  static long long GlyphsBaked();

  int atlasWidth() const { return atlasWidth_; }
  int atlasHeight() const { return atlasHeight_; }
  const std::vector<std::uint8_t>& atlas() const { return atlas_; }

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  std::vector<std::uint8_t> atlas_;
  int atlasWidth_ = 0;
  int atlasHeight_ = 0;
  float bakeSize_ = 0;
  float distanceRange_ = 0;
  float ascent_ = 0;
  float descent_ = 0;
  float lineHeight_ = 0;
};

/// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

enum class TextAlign {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct TextLayoutOptions {
  float size = 32;  ///< em size in layout units [> 0]
  TextAlign anchor = TextAlign::UpperLeft;
  bool wrap = true;      ///< break lines at spaces to stay within the box width
  bool bestFit = false;  ///< shrink (down to minSize) until the text fits the box
  float minSize = 10;
  float lineSpacing = 1;  ///< multiple of the font's line height
};

struct PlacedGlyph {
  glm::vec2 min, max;  ///< quad in layout units
  glm::vec2 uv0, uv1;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  glm::vec2 boundsMin{0}, boundsMax{0};  ///< ink-free box of the laid-out lines
  float size = 0;                        ///< em size used (after best fit)
  int lines = 0;
};

/// Lays `text` out inside the box [boxMin, boxMax] (y grows downwards).
TextLayout LayoutText(const Font& font, std::string_view text, glm::vec2 boxMin, glm::vec2 boxMax,
                      const TextLayoutOptions& options);

/// Width of one line of text at the given em size (no wrapping; stops at a line break).
float MeasureLine(const Font& font, std::string_view text, float size);

}  // namespace hr::render
