/*
 * Checks how a line of script text becomes words, values and commands. SplitWords cuts the line
 * and keeps a flag on quoted words. ParseValue then reads the words from a given index as one JSON
 * value, and ParseInteger and ParseNumber are tested on bare text. The table tests pass a fresh
 * error string for each line, and failing rows must leave a message in it. The last test sends
 * generated lines through CompileLine, looking for crashes and contradictory results.
 */
#include "app/Script.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace hr::app {
namespace {

// Marks quoted words with angle brackets so that one string comparison covers both the text and
// the quoted flag. An empty quoted word shows as <>, which differs from no word at all.
std::vector<std::string> Texts(const std::vector<ScriptWord>& words) {
  std::vector<std::string> out;
  for (const auto& w : words) out.push_back(w.quoted ? "<" + w.text + ">" : w.text);
  return out;
}

TEST(ScriptWords, SplitOnBlanksWithQuotesEscapesAndComments) {
  struct Case {
    const char* line;
    std::vector<std::string> words;  // quoted words shown as <text>
  };
  // A backslash escapes only a quote or another backslash, so C:\path\n keeps its letters. A #
  // starts a comment even in the middle of a word, but not inside quotes or brackets. Brackets
  // also hold blanks and nested strings together as one unquoted word.
  const Case cases[] = {
      {"frames 10", {"frames", "10"}},
      {"  \tframes\t 10  ", {"frames", "10"}},
      {"", {}},
      {"   # only a comment", {}},
      {"echo a # trailing comment", {"echo", "a"}},
      {"echo a#b", {"echo", "a"}},
      {R"(echo "two words")", {"echo", "<two words>"}},
      {R"(echo "")", {"echo", "<>"}},
      {R"(echo "# not a comment")", {"echo", "<# not a comment>"}},
      {R"(echo "say \"hi\"")", {"echo", R"(<say "hi">)"}},
      {R"(echo "back\\slash")", {"echo", R"(<back\slash>)"}},
      {R"(echo "C:\path\n")", {"echo", R"(<C:\path\n>)"}},
      {R"(set prefs.k "5")", {"set", "prefs.k", "<5>"}},
      {"set object.P.Transform.position [4,0,12]", {"set", "object.P.Transform.position", "[4,0,12]"}},
      {"frames 10\r", {"frames", "10"}},
      {"set p [4, 0, 12] # vector", {"set", "p", "[4, 0, 12]"}},
      {R"(set p ["a b", "c\"]#"])", {"set", "p", R"(["a b", "c\"]#"])"}},
      {R"(set p {"k": [1, {"n": 2}]})", {"set", "p", R"({"k": [1, {"n": 2}]})"}},
  };
  for (const auto& c : cases) {
    std::string error;
    auto words = SplitWords(c.line, error);
    ASSERT_TRUE(words.has_value()) << c.line << ": " << error;
    EXPECT_EQ(Texts(*words), c.words) << c.line;
  }
}

TEST(ScriptWords, RejectBrokenQuotingWithTheColumn) {
  struct Case {
    const char* line;
    const char* mentions;
  };
  // Columns count from 1: in echo "open the quote is the sixth character. For the nested list the
  // outer bracket at column 7 is reported, since the inner one is closed.
  const Case cases[] = {
      {R"(echo "open)", "unterminated quote starting at column 6"},
      {R"(echo "ends with escape\")", "unterminated"},
      {R"(echo "a"b)", "column 9"},
      {R"(echo a"b")", "column 7"},
      {"set p [1, [2, 3]", "unclosed '[' starting at column 7"},
      {"set p [1]x", "column 10"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(SplitWords(c.line, error).has_value()) << c.line;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.line << " -> " << error;
  }
}

TEST(ScriptValues, ReadEachKindOfValue) {
  struct Case {
    const char* line;  // words after the first are the value
    Json json;
  };
  // Quotes force text, so "5" stays a string while 5 is a number. Unquoted text that is not a
  // plain decimal number, such as 1.2.3, inf or 0x10, falls back to a string instead of failing.
  const Case cases[] = {
      {"v 5", 5},
      {"v -3", -3},
      {"v 0.25", 0.25},
      {"v 1e-4", 0.0001},
      {"v true", true},
      {"v false", false},
      {"v null", nullptr},
      {"v MainMenu", "MainMenu"},
      {R"(v "5")", "5"},
      {R"(v "true")", "true"},
      {R"(v "two words")", "two words"},
      {"v [4,0,12]", Json::array({4, 0, 12})},
      {"v [4, 0, 12]", Json::array({4, 0, 12})},
      {"v [1,0,0,1]", Json::array({1, 0, 0, 1})},
      {R"(v ["a b","c"])", Json::array({"a b", "c"})},
      {"v 1.2.3", "1.2.3"},
      {"v inf", "inf"},
      {"v 0x10", "0x10"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto words = SplitWords(c.line, error);
    ASSERT_TRUE(words);
    ScriptValue v;
    // Index 1 skips the leading v, which only stands in the place of a command.
    ASSERT_TRUE(ParseValue(*words, 1, v, error)) << c.line << ": " << error;
    EXPECT_EQ(v.json, c.json) << c.line;
  }
}

TEST(ScriptValues, RejectMissingExtraAndBrokenValues) {
  // These lines all split cleanly, since their brackets balance, so the refusal has to come from
  // ParseValue.
  for (const char* line : {"v", "v two words", "v [1,,2]", "v {1}", "v 1 2"}) {
    std::string error;
    auto words = SplitWords(line, error);
    ASSERT_TRUE(words) << line;
    ScriptValue v;
    EXPECT_FALSE(ParseValue(*words, 1, v, error)) << line;
    EXPECT_FALSE(error.empty()) << line;
  }
}

TEST(ScriptNumbers, IntegersStayInRange) {
  EXPECT_EQ(ParseInteger("42", 0, 100), 42);
  // The lower bound itself is accepted.
  EXPECT_EQ(ParseInteger("-1", -1, 1), -1);
  EXPECT_FALSE(ParseInteger("101", 0, 100));
  // Twenty digits exceed 64 bits, so this must fail rather than wrap round into the range.
  EXPECT_FALSE(ParseInteger("99999999999999999999", 0, 100));
  EXPECT_FALSE(ParseInteger("1.0", 0, 100));
  EXPECT_FALSE(ParseInteger("", 0, 100));
  EXPECT_FALSE(ParseInteger("-", 0, 100));
  EXPECT_FALSE(ParseNumber("1e999"));
  EXPECT_FALSE(ParseNumber("nan"));
  // Underflow is accepted as zero, whereas the overflow in 1e999 is refused.
  EXPECT_EQ(ParseNumber("1e-400"), 0.0);
}

}  // namespace
}  // namespace hr::app

#include "app/Runner.h"

namespace hr::app {
namespace {

TEST(ScriptLines, ArbitraryTextNeverCrashesAndIsEitherACommandOrAnError) {
  // Tricky characters, so quotes, brackets, escapes and comments meet in every order.
  const std::string alphabet = "\"\\[]{}# \t.=<>!-0123456789eEaxyz,:\xff";
  const char* starts[] = {"",      "frames ",     "wait ", "wait 1 until ", "expect ", "set ",  "call ",
                          "echo ", "pointer at ", "dump ", "axis ",         "press ",  "load ", "key "};
  // The fixed seed yields the same lines on each run, so a failure can be repeated.
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat quickly, the lowest one simply alternating, so eight
    // of them are dropped before the remainders are taken.
    return state >> 8;
  };
  int commands = 0, errors = 0;
  for (int i = 0; i < 20000; ++i) {
    std::string line = starts[next() % std::size(starts)];
    const std::size_t len = next() % 24;
    for (std::size_t k = 0; k < len; ++k) line += alphabet[next() % alphabet.size()];
    std::string error;
    const auto c = CompileLine(line, i + 1, error);
    if (c) ++commands;
    if (!error.empty()) ++errors;
    // A line may yield neither a command nor an error and still pass; only having both at once
    // fails.
    EXPECT_FALSE(c && !error.empty()) << line;
  }
  // Both outcomes occur, so the generator reaches past the tokenizer.
  EXPECT_GT(commands, 100);
  EXPECT_GT(errors, 100);
}

}  // namespace
}  // namespace hr::app
