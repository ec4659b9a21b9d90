/*
 * Pins down the text notation for music, from single pitch names to whole lines of notes. A pitch
 * that cannot be read gives an empty result. A line that cannot be read does too, and leaves its
 * reason in the caller's string.
 */
#include "music/Notation.h"

#include <gtest/gtest.h>

namespace {

TEST(Notation, PitchNamesGiveTheirMidiKeys) {
  struct Case {
    const char* name;
    int key;
  };
  // An octave is 12 keys with C4 at 60, so F#3 is 48 + 6 = 54. Cb4 drops below its own octave's C
  // to 59, and a k gives the key number outright.
  const Case cases[] = {{"C4", 60}, {"A4", 69},  {"F#3", 54}, {"Bb5", 82},
                        {"C-1", 0}, {"G9", 127}, {"k42", 42}, {"Cb4", 59}};
  for (const Case& c : cases) EXPECT_EQ(music::ParsePitch(c.name), c.key) << c.name;
}

TEST(Notation, WhatIsNotAPitchIsRefused) {
  // G#9 would be key 128, one past the top.
  for (const char* bad : {"", "H4", "C", "C10", "Ab-1x", "G#9", "k128", "k-1", "c4", "C#", "kx"})
    EXPECT_FALSE(music::ParsePitch(bad).has_value()) << bad;
}

TEST(Notation, NotesFollowOneAnotherWithTheirLengthsAndChordsShareAStart) {
  std::string error;
  // The line starts at beat 8: C4 lasts to 9, the chord to 9.5, the rest to 10, E4 to 10.5, G4 to
  // 12.5 and A4 to 14.5. The bar line takes no time.
  auto p = music::ParseNotes("C4:1 | D4+F4:.5 r:1/2 E4 G4:2! A4?", 8, 90, error);
  ASSERT_TRUE(p) << error;
  ASSERT_EQ(p->notes.size(), 6u);
  EXPECT_DOUBLE_EQ(p->notes[0].beat, 8);
  EXPECT_DOUBLE_EQ(p->notes[1].beat, 9);
  EXPECT_DOUBLE_EQ(p->notes[2].beat, 9);
  EXPECT_EQ(p->notes[2].key, 65);
  EXPECT_DOUBLE_EQ(p->notes[3].beat, 10);  // after the rest
  EXPECT_DOUBLE_EQ(p->notes[3].beats, 0.5) << "the last length carries on";
  EXPECT_EQ(p->notes[4].velocity, 115);
  EXPECT_EQ(p->notes[5].velocity, 65);
  EXPECT_DOUBLE_EQ(p->notes[5].beats, 2);
  // The length leaves out the starting beat 8 and counts the chord once: 6.5.
  EXPECT_DOUBLE_EQ(p->beats, 1 + 0.5 + 0.5 + 0.5 + 2 + 2);
}

TEST(Notation, AMistakeNamesItsToken) {
  struct Case {
    const char* text;
    const char* names;
  };
  const Case cases[] = {{"C4 X4 D4", "X4"}, {"C4:0", "C4:0"},   {"C4:-1", "C4:-1"},   {"C4:abc", "C4:abc"},
                        {"C4+", "C4+"},     {"C4:65", "C4:65"}, {"C4:1/0", "C4:1/0"}, {"!", "!"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(music::ParseNotes(c.text, 0, 90, error)) << c.text;
    EXPECT_NE(error.find(c.names), std::string::npos) << c.text << " -> " << error;
  }
}

}  // namespace
