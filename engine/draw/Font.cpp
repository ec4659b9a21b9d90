/*
 * Bakes a fixed set of characters from a font file into one distance-field atlas and places text
 * with the resulting metrics. Font::Load does all the rasterising and stores glyph metrics in
 * pixels at the bake size; the layout functions only read them and scale by size / bakeSize. Text
 * is decoded to code points first, then BreakLines splits it at the bake size, and LayoutText
 * aligns the lines and emits one quad per visible glyph. Advance is shared by breaking, measuring
 * and placing, so their widths agree.
 */
#include "engine/draw/Font.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace hr::render {

namespace {

constexpr float kBakeSize = 40;
constexpr std::uintmax_t kMaxFontBytes = 64u << 20;
// Margin in pixels around each outline, which gives the distance field room to fall off.
constexpr int kPadding = 5;
constexpr unsigned char kOnEdge = 128;
// 25.6 values per pixel: from 128 on the outline the field reaches 0 at 5 pixels outside, just
// where the padding ends.
constexpr float kDistanceScale = 128.0f / kPadding;  // atlas value units per pixel of distance

// Shared by all fonts and never reset; Load raises it once per glyph it asks stb_truetype for,
// space included.
long long gGlyphsBaked = 0;

// Printable ASCII, the upper part of Latin-1 and some punctuation, arrows and symbols. A character
// outside this set is drawn as '?' even if the font file has it, so new symbols must be added
// here.
std::vector<char32_t> Repertoire() {
  std::vector<char32_t> set;
  for (char32_t c = 32; c < 127; ++c) set.push_back(c);
  for (char32_t c = 160; c < 256; ++c) set.push_back(c);
  for (char32_t c : std::initializer_list<char32_t>{0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026,
                                                    0x20AC, 0x2190, 0x2191, 0x2192, 0x2193, 0x2605, 0x2606, 0x2665,
                                                    0x2713, 0x2715, 0x25B6, 0x23F8, 0x221E, 0xFFFD}) {
    set.push_back(c);
  }
  return set;
}

}  // namespace

// The file bytes live beside info because stb_truetype keeps a pointer into them and reads them
// again for each kerning lookup; they must last as long as the font.
struct Font::Impl {
  std::vector<unsigned char> file;
  stbtt_fontinfo info{};
  float scale = 1;
};

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const std::string& path, std::string& error) {
  std::error_code ec;
  // Anything but a regular file, such as a directory or a missing path, counts as 0 bytes and is
  // refused below together with an empty file.
  const auto bytes = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
  std::ifstream in(path, std::ios::binary);
  if (ec || bytes == 0 || !in) {
    error = "font " + path + " cannot be read";
    return nullptr;
  }
  if (bytes > kMaxFontBytes) {
    error = "font " + path + " is too large";
    return nullptr;
  }
  std::unique_ptr<Font> font(new Font());
  font->impl_ = std::make_unique<Impl>();
  Impl& impl = *font->impl_;
  impl.file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The length test must come first, since the stb_truetype calls read header bytes without being
  // told how long the data is. For a font collection, index 0 picks its first font.
  if (impl.file.size() < 12 || stbtt_GetNumberOfFonts(impl.file.data()) < 1 ||
      !stbtt_InitFont(&impl.info, impl.file.data(), stbtt_GetFontOffsetForIndex(impl.file.data(), 0))) {
    error = "font " + path + " is not a TrueType font";
    return nullptr;
  }
  impl.scale = stbtt_ScaleForMappingEmToPixels(&impl.info, kBakeSize);
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&impl.info, &ascent, &descent, &gap);
  font->bakeSize_ = kBakeSize;
  // The atlas holds values 0 to 255, so the whole range spans 255 / 25.6, about 9.96 pixels.
  font->distanceRange_ = 255.0f / kDistanceScale;
  font->ascent_ = static_cast<float>(ascent) * impl.scale;
  // stb_truetype gives the descent as a negative number below the baseline; it is stored positive
  // here.
  font->descent_ = static_cast<float>(-descent) * impl.scale;
  font->lineHeight_ = static_cast<float>(ascent - descent + gap) * impl.scale;

  // Shelf packing into a fixed-width atlas; the height grows to what the glyphs need.
  struct Bitmap {
    char32_t cp;
    unsigned char* data;
    int w, h, xoff, yoff;
  };
  std::vector<Bitmap> bitmaps;
  const int atlasWidth = 1024;
  // Packing starts at 1 and leaves one texel between glyphs and rows, so that filtered sampling
  // does not pick up a neighbour.
  int x = 1, y = 1, shelf = 0;
  std::vector<glm::ivec2> positions;
  for (char32_t cp : Repertoire()) {
    int glyphIndex = stbtt_FindGlyphIndex(&impl.info, static_cast<int>(cp));
    // Index 0 means the font lacks the character. Space is kept regardless, so that text always
    // has an advance for it.
    if (glyphIndex == 0 && cp != U' ') continue;
    // A glyph without an outline, such as a space, returns null and leaves these at 0, so nothing
    // is copied for it but its metrics are still stored.
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* data =
        stbtt_GetGlyphSDF(&impl.info, impl.scale, glyphIndex, kPadding, kOnEdge, kDistanceScale, &w, &h, &xoff, &yoff);
    ++gGlyphsBaked;
    // With x = 1000 and a glyph 30 wide, 1031 exceeds 1024, so a new row starts below the tallest
    // glyph of the current one.
    if (x + w + 1 > atlasWidth) {
      x = 1;
      y += shelf + 1;
      shelf = 0;
    }
    positions.push_back({x, y});
    bitmaps.push_back({cp, data, w, h, xoff, yoff});
    x += w + 1;
    shelf = std::max(shelf, h);
  }
  // Rounds up to a power of two: a need of 300 rows gives 512. The uv values divide by this
  // height, so it must be settled before the glyphs are stored.
  int atlasHeight = 1;
  while (atlasHeight < y + shelf + 1) atlasHeight *= 2;
  font->atlasWidth_ = atlasWidth;
  font->atlasHeight_ = atlasHeight;
  // 0 reads as far outside any outline, so the gaps between glyphs stay empty.
  font->atlas_.assign(static_cast<size_t>(atlasWidth) * static_cast<size_t>(atlasHeight), 0);
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    const Bitmap& b = bitmaps[i];
    glm::ivec2 at = positions[i];
    for (int row = 0; row < b.h; ++row) {
      std::copy_n(b.data + static_cast<size_t>(row) * static_cast<size_t>(b.w), b.w,
                  font->atlas_.begin() + static_cast<std::ptrdiff_t>(at.y + row) * atlasWidth + at.x);
    }
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&impl.info, static_cast<int>(b.cp), &advance, &bearing);
    Glyph g;
    g.advance = static_cast<float>(advance) * impl.scale;
    // Offset and size include the padding, so a quad is larger than the visible shape, while the
    // advance is not affected.
    g.offset = glm::vec2(static_cast<float>(b.xoff), static_cast<float>(b.yoff));
    g.size = glm::vec2(static_cast<float>(b.w), static_cast<float>(b.h));
    g.uv0 =
        glm::vec2(static_cast<float>(at.x) / atlasWidth, static_cast<float>(at.y) / static_cast<float>(atlasHeight));
    g.uv1 = glm::vec2(static_cast<float>(at.x + b.w) / atlasWidth,
                      static_cast<float>(at.y + b.h) / static_cast<float>(atlasHeight));
    font->glyphs_[b.cp] = g;
    if (b.data != nullptr) stbtt_FreeSDF(b.data, nullptr);
  }
  // GlyphFor falls back to '?' with at(), which would throw if it were absent, so such a font is
  // refused. The bitmaps are already freed by now.
  if (font->glyphs_.count(U'?') == 0) {
    error = "font " + path + " has no '?' glyph";
    return nullptr;
  }
  return font;
}

long long Font::GlyphsBaked() { return gGlyphsBaked; }

const Glyph& Font::GlyphFor(char32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  return glyphs_.at(U'?');
}

float Font::Kerning(char32_t left, char32_t right) const {
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right))) *
         impl_->scale;
}

// Each bad sequence costs one U+FFFD and a step of one byte, so decoding resumes at the next byte.
// E2 82 AC gives 2, then 0x82, then 0x20AC; E2 82 alone at the end gives two U+FFFD.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    if (i + static_cast<size_t>(extra) >= text.size()) {  // cut short at the end
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin is indexed by the number of continuation bytes: C0 80 decodes to 0, below the 0x80 that
    // a two-byte form needs, and is refused.
    if (!ok || cp < kMin[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

namespace {

struct Line {
  size_t begin, end;  // code point range, end exclusive, trailing spaces dropped
  float width;
};

float Advance(const Font& font, const std::u32string& text, size_t i) {
  float a = font.GlyphFor(text[i]).advance;
  if (i + 1 < text.size()) a += font.Kerning(text[i], text[i + 1]);
  return a;
}

// Breaks into lines measured at the bake size.
std::vector<Line> BreakLines(const Font& font, const std::u32string& text, float maxWidth, bool wrap) {
  std::vector<Line> lines;
  size_t lineStart = 0;
  float width = 0;
  size_t lastSpace = std::u32string::npos;
  float widthAtSpace = 0;
  // Runs one step past the end to close the last line. Empty text therefore still gives one empty
  // line, which LayoutText relies on when it takes lines.size() - 1.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == U'\n') {
      lines.push_back({lineStart, i, width});
      lineStart = i + 1;
      width = 0;
      lastSpace = std::u32string::npos;
      continue;
    }
    float a = Advance(font, text, i);
    if (text[i] == U' ') {
      lastSpace = i;
      widthAtSpace = width;
    }
    // A space never forces a break, it may hang over the edge. The test on lineStart keeps at
    // least one character per line when the box is narrower than a glyph.
    if (wrap && width + a > maxWidth && i > lineStart && text[i] != U' ') {
      if (lastSpace != std::u32string::npos && lastSpace > lineStart) {
        // With characters 10 wide and a box of 35, "ab cd" breaks at c, as 30 + 10 > 35: the first
        // line is "ab" with width 20, and the next starts at c.
        lines.push_back({lineStart, lastSpace, widthAtSpace});
        lineStart = lastSpace + 1;
        width = 0;
        for (size_t k = lineStart; k < i; ++k) width += Advance(font, text, k);
      } else {
        // One word longer than the box: break inside it.
        lines.push_back({lineStart, i, width});
        lineStart = i;
        width = 0;
      }
      lastSpace = std::u32string::npos;
    }
    width += a;
  }
  // Trailing spaces do not count towards alignment.
  for (Line& line : lines) {
    while (line.end > line.begin && text[line.end - 1] == U' ') {
      --line.end;
      line.width -= font.GlyphFor(U' ').advance;
    }
    // Only the plain advance of a space is taken off, so kerning or rounding could leave a small
    // negative width.
    line.width = std::max(line.width, 0.0f);
  }
  return lines;
}

}  // namespace

// Unlike the lines of LayoutText, this counts trailing spaces.
float MeasureLine(const Font& font, std::string_view text, float size) {
  std::u32string cps = DecodeUtf8(text);
  float width = 0;
  for (size_t i = 0; i < cps.size() && cps[i] != U'\n'; ++i) width += Advance(font, cps, i);
  return width * size / font.bakeSize();
}

TextLayout LayoutText(const Font& font, std::string_view text, glm::vec2 boxMin, glm::vec2 boxMax,
                      const TextLayoutOptions& options) {
  TextLayout out;
  std::u32string cps = DecodeUtf8(text);
  glm::vec2 box = glm::max(boxMax - boxMin, glm::vec2(0));
  // The lower bounds keep the scale above 0, as the box width is divided by it, and keep the clamp
  // range of minSize valid.
  float size = std::max(options.size, 0.01f);
  const float minSize = std::clamp(options.minSize, 0.01f, size);
  const float spacing = std::max(options.lineSpacing, 0.01f);
  std::vector<Line> lines;
  // Each pass breaks the lines afresh, since smaller text fits more on a line. From 32 the sizes
  // run 29.44, 27.08 and so on; at minSize the loop ends even if the text still overflows.
  for (;;) {
    float scale = size / font.bakeSize();
    lines = BreakLines(font, cps, box.x / scale, options.wrap);
    if (!options.bestFit || size <= minSize) break;
    float widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width * scale);
    float height =
        (static_cast<float>(lines.size() - 1) * font.lineHeight() * spacing + font.ascent() + font.descent()) * scale;
    if (widest <= box.x + 0.01f && height <= box.y + 0.01f) break;
    size = std::max(minSize, size * 0.92f);
  }
  const float scale = size / font.bakeSize();
  out.size = size;
  out.lines = static_cast<int>(lines.size());
  const float lineStep = font.lineHeight() * spacing * scale;
  const float blockHeight = static_cast<float>(lines.size() - 1) * lineStep + (font.ascent() + font.descent()) * scale;
  // Relies on TextAlign listing three columns per row from top to bottom: MiddleRight is 5, so
  // column 2 and row 1.
  const int column = static_cast<int>(options.anchor) % 3;
  const int row = static_cast<int>(options.anchor) / 3;
  float top = boxMin.y;
  if (row == 1) top = boxMin.y + (box.y - blockHeight) * 0.5f;
  if (row == 2) top = boxMax.y - blockHeight;
  float baseline = top + font.ascent() * scale;
  // The horizontal bounds start swapped, so that the lines' own edges set them rather than the
  // box.
  out.boundsMin = glm::vec2(boxMax.x, top);
  out.boundsMax = glm::vec2(boxMin.x, top + blockHeight);
  for (const Line& line : lines) {
    float width = line.width * scale;
    float x = boxMin.x;
    if (column == 1) x = boxMin.x + (box.x - width) * 0.5f;
    if (column == 2) x = boxMax.x - width;
    out.boundsMin.x = std::min(out.boundsMin.x, x);
    out.boundsMax.x = std::max(out.boundsMax.x, x + width);
    for (size_t i = line.begin; i < line.end; ++i) {
      const Glyph& g = font.GlyphFor(cps[i]);
      if (g.size.x > 0 && g.size.y > 0 && cps[i] != U' ') {
        PlacedGlyph p;
        p.min = glm::vec2(x, baseline) + g.offset * scale;
        p.max = p.min + g.size * scale;
        p.uv0 = g.uv0;
        p.uv1 = g.uv1;
        out.glyphs.push_back(p);
      }
      x += Advance(font, cps, i) * scale;
    }
    baseline += lineStep;
  }
  if (out.boundsMin.x > out.boundsMax.x) out.boundsMin.x = out.boundsMax.x = boxMin.x;
  return out;
}

}  // namespace hr::render
