/*
 * Covers the comparisons that script checks rest on: a found Json value on the left, an operator,
 * and a value written as script text on the right. The tests go from the number tolerance through
 * the operators and the counting of list elements to JsonLine, which prints values for messages.
 * The value texts pass through the real SplitWords and ParseValue, so quoting and number syntax
 * are tested along the way.
 */
#include "app/Compare.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace hr::app {
namespace {

// Parses words as a script line would. The leading "v" is a dummy word 0, so that ParseValue
// starts at word 1. A parse failure is reported but does not stop the test, and v is still
// returned.
ScriptValue Value(const std::string& words) {
  std::string error;
  auto w = SplitWords("v " + words, error);
  ScriptValue v;
  EXPECT_TRUE(w && ParseValue(*w, 1, v, error)) << words << ": " << error;
  return v;
}

TEST(CompareNumbers, EqualWithinTheLargerOfAbsoluteAndRelativeTolerance) {
  struct Case {
    double a, b;
    bool equal;
  };
  // Near 0 the absolute limit of 1e-6 decides; for larger numbers it is about one part in 10000.
  // So 100000 allows a difference of 10 but not of 11, and 1 allows 0.0001 but not 0.00011.
  const Case cases[] = {
      {0, 0, true},           {0, 1e-6, true},
      {0, 1.1e-6, false},     {0, 0.0001, false},  // 0.0001 is not 0: pause's time scale must read as such
      {1, 1.0001, true},      {1, 1.00011, false},
      {100000, 100010, true}, {100000, 100011, false},
      {-5, 5, false},         {-100000, -100010, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumbersEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
    // The order of the two numbers must not matter.
    EXPECT_EQ(NumbersEqual(c.b, c.a), c.equal) << c.b << " vs " << c.a;
  }
}

TEST(CompareValues, OperatorsOverNumbersTextsListsAndNull) {
  struct Case {
    Json found;
    const char* op;
    const char* value;
    bool holds;
  };
  // Tolerance counts for the ordering operators too: 3 and 3.0000001 are equal, so "<" fails and
  // "<=" holds. For "has", a text is searched for a part, and so are the texts in a list, but
  // numbers in a list must match whole: 12 does not have 2. An object in a list is found by its
  // key.
  const Case cases[] = {
      {Json(3), "==", "3", true},
      {Json(3.0000001), "==", "3", true},
      {Json(3), "!=", "4", true},
      {Json(0.0001f), "==", "0.0001", true},
      {Json(0.0001f), "!=", "0", true},
      {Json("MainMenu"), "==", "MainMenu", true},
      {Json("MainMenu"), "==", "Splash", false},
      {Json("5"), "==", "5", true},  // preferences hold texts
      {Json("True"), "==", "True", true},
      {Json("5"), "==", "\"5\"", true},
      {Json(5), "==", "\"5\"", false},  // quoted means text
      {Json(true), "==", "true", true},
      {Json(true), "==", "1", false},
      {Json(nullptr), "==", "null", true},
      {Json(nullptr), "==", "0", false},
      {Json::array({4, 0, 12}), "==", "[4,0,12.0000001]", true},
      {Json::array({4, 0, 12}), "==", "[4,0]", false},
      {Json(2), "<", "3", true},
      {Json(3), "<", "3", false},
      {Json(3), "<", "3.0000001", false},
      {Json(3), "<=", "3.0000001", true},
      {Json(3.0000001), ">=", "3", true},
      {Json(4), ">", "3", true},
      {Json("12"), ">", "3", true},  // numeric text compares as a number
      {Json("abc"), ">", "3", false},
      {Json(nullptr), "<", "3", false},
      {Json("Loading complete"), "has", "complete", true},
      {Json("Loading complete"), "lacks", "fail", true},
      {Json::array({"start:First_Loading", "complete:Mode Survival:Level41Completed"}), "has", "Level41", true},
      {Json::array({"start:First_Loading"}), "lacks", "MainMenu", true},
      {Json::array({1, 2, 3}), "has", "2", true},
      {Json::array({1, 2, 3}), "has", "4", false},
      {Json::array({12}), "has", "2", false},
      {Json::array({Json::array({1, 2})}), "has", "[1,2]", true},
      {Json::array({Json::object({{"isUnlocked", true}})}), "has", "isUnlocked", true},
      {Json::array({}), "lacks", "x", true},
      {Json(nullptr), "has", "x", false},
      {Json(nullptr), "lacks", "x", false},  // nothing there: neither holds, so a typo cannot pass
  };
  for (const auto& c : cases) {
    const auto op = ParseCompareOp(c.op);
    // Must stop the test on failure, because op is dereferenced next.
    ASSERT_TRUE(op) << c.op;
    EXPECT_EQ(Compare(c.found, *op, Value(c.value)).holds, c.holds)
        << JsonLine(c.found) << " " << c.op << " " << c.value;
  }
}

TEST(CompareValues, ExplainWhyValuesCannotBeCompared) {
  // The note tells a comparison that makes no sense from one that is merely false.
  EXPECT_EQ(Compare(Json("abc"), CompareOp::Lt, Value("3")).note, "not a number");
  EXPECT_EQ(Compare(Json(3), CompareOp::Has, Value("3")).note, "neither a text nor a list");
  EXPECT_FALSE(ParseCompareOp("=~"));
}

// Counts elements, not occurrences. An empty list gives 0, while something that is not a list
// gives no count at all.
TEST(CompareCounts, CountElementsContainingText) {
  const Json events = Json::array({"start:First_Loading", "start:MainMenu", "complete:First_Loading"});
  EXPECT_EQ(CountContaining(events, "First_Loading"), 2);
  EXPECT_EQ(CountContaining(events, "start:"), 2);
  EXPECT_EQ(CountContaining(events, "fail"), 0);
  EXPECT_EQ(CountContaining(Json::array(), "x"), 0);
  EXPECT_FALSE(CountContaining(Json("start:First_Loading"), "start"));
  EXPECT_TRUE(CompareCount(2, CompareOp::Eq, 2));
  EXPECT_TRUE(CompareCount(2, CompareOp::Lt, 3));
  EXPECT_FALSE(CompareCount(3, CompareOp::Lt, 3));
  EXPECT_TRUE(CompareCount(3, CompareOp::Ge, 3));
}

// Json stores a float as a double, and 0.1f widened to a double would print as
// 0.10000000149011612. JsonLine has to notice that the value came from a float and print the short
// form.
TEST(CompareValues, JsonLinePrintsFloatFieldsInTheirShortForm) {
  EXPECT_EQ(JsonLine(Json(0.5104662f)), "0.5104662");
  EXPECT_EQ(JsonLine(Json::array({0.1f, 1.0f, 0.0001f})), "[0.1,1.0,0.0001]");
  // A double that is no float keeps every digit.
  EXPECT_EQ(JsonLine(Json(0.1)), "0.1");
  EXPECT_EQ(JsonLine(Json(1.0 / 3.0)), "0.3333333333333333");
  EXPECT_EQ(JsonLine(Json::object({{"n", 3}, {"t", "x"}})), R"({"n":3,"t":"x"})");
}

TEST(CompareValues, JsonLineSurvivesInvalidUtf8) {
  // The byte ff never occurs in valid UTF-8, and by default the JSON library throws on it when
  // printing. The literal is split because "b" is a hex digit and would be read as part of the
  // escape.
  const std::string bad =
      "a\xff"
      "b";
  EXPECT_NO_THROW({
    const std::string line = JsonLine(Json(bad));
    EXPECT_EQ(line.front(), '"');
  });
}

}  // namespace
}  // namespace hr::app
