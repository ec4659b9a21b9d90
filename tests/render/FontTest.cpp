/*
 * Loads fonts from disk, decodes UTF-8 and lays text out in boxes, checking the measurements
 * instead of pixels. Loading does the costly work of baking glyphs, and a counter shows that
 * layout adds none. The layout tests share one font and reuse one options object, so each step
 * starts from the settings left by the step before.
 */
#include "engine/draw/Font.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace hr::render {
namespace {

// The font is loaded on the first call and shared by later ones. Loading moves the `GlyphsBaked`
// count, so don't call this between two readings of it.
const Font& Dejavu() {
  static std::unique_ptr<Font> font = [] {
    std::string error;
    auto f = Font::Load(kDefaultFontPath, error);
    EXPECT_TRUE(f) << error;
    return f;
  }();
  return *font;
}

TEST(FontLoad, ReadsTheSystemFontAndRejectsBadFilesWithAReason) {
  const Font& f = Dejavu();
  EXPECT_TRUE(f.HasGlyph(U'A'));
  EXPECT_TRUE(f.HasGlyph(U'é'));
  EXPECT_GT(f.lineHeight(), f.ascent());
  // Compares addresses: a character the font lacks yields the very same glyph object as '?', not a
  // copy.
  EXPECT_EQ(&f.GlyphFor(U'\U0001F600'), &f.GlyphFor(U'?')) << "missing glyphs show as '?'";

  hrtest::TempDir dir;
  const auto junk = dir.path() / "junk.ttf";
  // The temporary stream closes at the end of the statement, so the words are on disk before the
  // font loader opens the file.
  std::ofstream(junk) << "not a font at all, just some words";
  struct Case {
    std::string path;
    const char* says;
  };
  for (const Case& c : {Case{(dir.path() / "missing.ttf").string(), "cannot be read"},
                        Case{junk.string(), "not a TrueType font"}, Case{dir.path().string(), ""}}) {
    std::string error;
    // A failed load gives null and fills in the error text. A missing file, a file of plain words
    // and a directory are each refused this way.
    EXPECT_EQ(Font::Load(c.path, error), nullptr) << c.path;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(FontLoad, BakesEveryGlyphAsItLoadsAndNoneWhileLayingTextOut) {
  // The count is kept across fonts, so only the difference from this reading belongs to the font
  // loaded below.
  const long long before = Font::GlyphsBaked();
  std::string error;
  const auto font = Font::Load(kDefaultBoldFontPath, error);
  ASSERT_TRUE(font) << error;
  const long long baked = Font::GlyphsBaked();
  // Printable ASCII and Latin-1 at least, each baked once.
  EXPECT_GE(baked - before, 180);
  EXPECT_LT(baked - before, 400);
  struct Case {
    std::string text;
    TextLayoutOptions options;
  };
  TextLayoutOptions fit;
  fit.bestFit = true;
  fit.size = 90;
  TextLayoutOptions tiny;
  tiny.size = 3;
  // Sizes the atlas was not baked at, glyphs the font lacks, text that changes frame to frame.
  const Case cases[] = {{"Score 0", {}},
                        {"Score 1234567", {}},
                        {"01:59.98", tiny},
                        {"a long line that must shrink to fit", fit},
                        {"\xF0\x9F\x90\x82 \xE2\x82\xAC \xC3", {}},
                        {"", {}}};
  for (const Case& c : cases) {
    const TextLayout layout = LayoutText(*font, c.text, {0, 0}, {200, 40}, c.options);
    // Still the total read right after loading: shrinking to fit, a tiny size or an unknown
    // character must not bake anything more.
    EXPECT_EQ(Font::GlyphsBaked(), baked) << c.text;
    EXPECT_EQ(layout.glyphs.empty(), c.text.empty()) << c.text;
  }
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
  struct Case {
    std::string bytes;
    std::u32string expected;
  };
  // Each bad byte becomes one U+FFFD, and decoding resumes at the next byte. In E2 28 A1 the first
  // byte lacks its continuation, 28 is then read as a plain '(' and A1 is a stray, giving three
  // characters.
  const Case cases[] = {
      {"Ab", U"Ab"},
      {"\xC3\xA9t\xC3\xA9", U"été"},
      {"\xE2\x82\xAC", U"€"},
      {"\xF0\x9F\x90\x82", U"\U0001F402"},
      {"\xC3", U"\uFFFD"},                                // cut short
      {"\x80x", U"\uFFFDx"},                              // stray continuation
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
      {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.bytes), c.expected) << c.bytes;
}

TEST(TextLayout, AlignsWrapsAndShrinksInsideTheBox) {
  const Font& f = Dejavu();
  // The box is 400 by 200, so its middle is (300, 200).
  const glm::vec2 lo(100, 100), hi(500, 300);
  TextLayoutOptions o;
  o.size = 40;
  o.anchor = TextAlign::MiddleCenter;
  TextLayout centred = LayoutText(f, "Play", lo, hi, o);
  ASSERT_EQ(centred.lines, 1);
  EXPECT_NEAR((centred.boundsMin.x + centred.boundsMax.x) / 2, 300, 1.0f);
  EXPECT_NEAR((centred.boundsMin.y + centred.boundsMax.y) / 2, 200, 1.0f);
  EXPECT_EQ(centred.glyphs.size(), 4u);

  o.anchor = TextAlign::UpperRight;
  TextLayout right = LayoutText(f, "Play", lo, hi, o);
  EXPECT_NEAR(right.boundsMax.x, 500, 0.5f);
  // Upper means the smaller y: coordinates grow downwards, and the text's top edge meets the box
  // at 100.
  EXPECT_NEAR(right.boundsMin.y, 100, 0.5f);

  o.anchor = TextAlign::UpperLeft;
  const std::string longText = "the bull runs through the crowded street at dawn";
  TextLayout wrapped = LayoutText(f, longText, lo, hi, o);
  EXPECT_GT(wrapped.lines, 1);
  EXPECT_LE(wrapped.boundsMax.x, 500.5f);
  o.wrap = false;
  EXPECT_EQ(LayoutText(f, longText, lo, hi, o).lines, 1);

  o.wrap = true;
  // With best fit on, `size` becomes the upper limit and `minSize` the lower one; the layout picks
  // a size between them at which the text stays inside the box.
  o.bestFit = true;
  o.size = 200;
  o.minSize = 10;
  TextLayout fitted = LayoutText(f, "Level complete", lo, hi, o);
  EXPECT_LT(fitted.size, 200);
  EXPECT_GE(fitted.size, 10);
  EXPECT_LE(fitted.boundsMax.x, 500.5f);
  EXPECT_LE(fitted.boundsMax.y, 300.5f);

  // Line breaks in the text count even when best fit would have room for one line.
  EXPECT_EQ(LayoutText(f, "a\nb\nc", lo, hi, o).lines, 3);
  EXPECT_TRUE(LayoutText(f, "", lo, hi, o).glyphs.empty());
  // A zero box still lays out without dividing by zero: one glyph per line at the minimum size.
  TextLayout squeezed = LayoutText(f, "ab", lo, lo, o);
  EXPECT_EQ(squeezed.glyphs.size(), 2u);
  // Best fit stops at `minSize` when nothing can fit, so the glyphs are still laid out, beyond the
  // box.
  EXPECT_FLOAT_EQ(squeezed.size, 10);
}

TEST(TextLayout, MeasureLineGrowsWithSizeAndStopsAtTheLineBreak) {
  const Font& f = Dejavu();
  const float w = MeasureLine(f, "Hornrush", 20);
  EXPECT_GT(w, 40);
  // Width scales in proportion to size, so doubling 20 to 40 doubles the width without rounding to
  // whole pixels.
  EXPECT_NEAR(MeasureLine(f, "Hornrush", 40), 2 * w, 0.01f);
  EXPECT_FLOAT_EQ(MeasureLine(f, "Hornrush\nmore", 20), w);
}

}  // namespace
}  // namespace hr::render
