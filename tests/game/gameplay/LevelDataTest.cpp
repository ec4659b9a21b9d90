/*
 * Checks the level catalogue loader against the shipped JSON file and against damaged copies of
 * it. The shipped file is used twice: loaded as it stands, its counts and its rise in difficulty
 * are checked, and parsed into a JSON tree it is the valid base on which each refusal case spoils
 * one thing. The spoiled trees are dumped back to text for ParseLevelCatalogue, while
 * LoadLevelCatalogue is used where the file itself matters. Both report through an error string
 * the tests compare, so the wording of the messages is fixed here too.
 */
#include "gameplay/LevelData.h"

#include <fstream>
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "gameplay/GameplayRules.h"
#include "support/TempDir.h"

namespace gameplay {
namespace {

using Json = nlohmann::json;

// Reads the file anew on each call, so a case can change its tree without touching the next one's.
// If the file is absent or malformed, Json::parse throws and the calling test fails.
Json ShippedDocument() {
  std::ifstream in(ShippedLevelsFile());
  return Json::parse(in);
}

TEST(LevelData, ShippedCatalogueHasTenLevelsPerModeThatGrowHarder) {
  std::string error;
  auto cat = LoadLevelCatalogue(ShippedLevelsFile(), error);
  ASSERT_TRUE(cat) << error;
  ASSERT_EQ(cat->bulls.size(), 4u);
  // The sizes are asserted, not just expected, because the checks below index up to attack[9] and
  // bulls[3].
  ASSERT_EQ(cat->modes[kAttack].size(), 10u);
  ASSERT_EQ(cat->modes[kSurvival].size(), 10u);

  const auto& attack = cat->modes[kAttack];
  for (std::size_t i = 1; i < attack.size(); ++i) {
    EXPECT_GE(attack[i].crowd.size(), attack[i - 1].crowd.size()) << i;
    EXPECT_GE(attack[i].NoOfEnemiesToKill, attack[i - 1].NoOfEnemiesToKill) << i;
    // The limit may stay the same or shrink from one level to the next but may not grow, even
    // where the crowd does.
    EXPECT_LE(EscapeLimit(attack[i].crowd.size(), attack[i].NoOfEnemiesToKill),
              EscapeLimit(attack[i - 1].crowd.size(), attack[i - 1].NoOfEnemiesToKill))
        << i;
  }
  // Sizes are whole numbers, so more than 2n - 1 means at least 2n: a first crowd of 5 asks for 10
  // or more in the last level. An empty first crowd would wrap to the largest size_t and fail.
  EXPECT_GT(attack[9].crowd.size(), 2 * attack[0].crowd.size() - 1);
  EXPECT_EQ(EscapeLimit(attack[9].crowd.size(), attack[9].NoOfEnemiesToKill), 1);

  const auto& survival = cat->modes[kSurvival];
  // The length of a course is the distance along z from the player's start to the finish; both are
  // ground points, so their second component is z. Unlike the Attack checks this one is strict:
  // two courses of equal length fail.
  for (std::size_t i = 1; i < survival.size(); ++i)
    EXPECT_GT(survival[i].finish.y - survival[i].player.xz.y, survival[i - 1].finish.y - survival[i - 1].player.xz.y);
  for (const auto& level : survival) EXPECT_FALSE(level.enemies.empty());
  for (const auto& mode : cat->modes)
    for (const auto& level : mode) EXPECT_FALSE(level.objective.empty());
  // The bulls differ in how they handle.
  EXPECT_NE(cat->bulls[0].HitAmount, cat->bulls[3].HitAmount);
  // These checks compare only the first and the last bull, so the two between may share values
  // with either.
  EXPECT_NE(cat->bulls[0].MaxHealth, cat->bulls[3].MaxHealth);
  EXPECT_NE(cat->bulls[0].DamageAmount, cat->bulls[3].DamageAmount);
}

TEST(LevelData, BadDocumentsAreRefusedNamingTheFirstBadValue) {
  struct Case {
    const char* what;
    // Edits the tree in place, so it has to take it by reference.
    std::function<void(Json&)> spoil;
    // Looked for anywhere in the message, so a case may leave out the front of the path and give
    // only its end.
    const char* expected;
  };
  // Index 0 of modes is Attack and index 1 is Survival. The target 4294967296 is 2 to the 32nd,
  // which would become 0 if cut to 32 bits, so that case fails unless the range is checked on the
  // wide value.
  const Case cases[] = {
      {"too few bulls", [](Json& d) { d["bulls"].erase(3); }, "bulls: expected 4 bulls, found 3"},
      {"nine levels", [](Json& d) { d["modes"][1]["levels"].erase(9); }, "modes[1].levels: expected 10 levels"},
      {"a text crowd spot", [](Json& d) { d["modes"][0]["levels"][3]["crowd"][2] = "here"; },
       "modes[0].levels[3].crowd[2]: expected [x, z]"},
      {"an infinite-looking coordinate", [](Json& d) { d["modes"][0]["levels"][0]["route"][0][1] = 1e30; },
       "modes[0].levels[0].route[0][1]: number out of range"},
      {"a negative kill target", [](Json& d) { d["modes"][0]["levels"][1]["NoOfEnemiesToKill"] = -1; },
       "modes[0].levels[1].NoOfEnemiesToKill: number out of range"},
      {"a fractional kill target", [](Json& d) { d["modes"][0]["levels"][1]["NoOfEnemiesToKill"] = 2.5; },
       "NoOfEnemiesToKill: expected a whole number"},
      {"a target above the crowd", [](Json& d) { d["modes"][0]["levels"][0]["NoOfEnemiesToKill"] = 99; },
       "modes[0].levels[0].NoOfEnemiesToKill: exceeds the crowd size"},
      {"a kill target past 32 bits", [](Json& d) { d["modes"][0]["levels"][0]["NoOfEnemiesToKill"] = 4294967296LL; },
       "NoOfEnemiesToKill: number out of range"},
      {"an empty route", [](Json& d) { d["modes"][1]["levels"][4]["route"] = Json::array(); },
       "modes[1].levels[4].route: needs at least one marker"},
      {"a misspelt member", [](Json& d) { d["modes"][0]["levels"][2]["crwod"] = Json::array(); },
       "modes[0].levels[2]: unknown member \"crwod\""},
      {"a missing objective", [](Json& d) { d["modes"][0]["levels"][2].erase("objective"); },
       "modes[0].levels[2]: missing member \"objective\""},
      {"a finish off the ground",
       [](Json& d) {
         d["modes"][1]["levels"][0]["finish"] = Json::array({500, 0});
       },
       "modes[1].levels[0].finish: lies off the ground"},
      {"a flat hurdle", [](Json& d) { d["modes"][0]["levels"][0]["hurdles"][0]["size"][1] = 0; },
       "hurdles[0].size[1]: expected a number above 0"},
      {"a zero hit amount", [](Json& d) { d["bulls"][2]["HitAmount"] = 0; },
       "bulls[2].HitAmount: expected a number above 0"},
      {"a colour past 1", [](Json& d) { d["bulls"][0]["color"][0] = 2; },
       "bulls[0].color[0]: expected a number from 0 to 1"},
      {"an Attack level without people",
       [](Json& d) {
         // The target goes to 0 along with the crowd. Left as it was, it would exceed the empty
         // crowd, and the refusal could come from that rule instead of the one under test.
         d["modes"][0]["levels"][5]["crowd"] = Json::array();
         d["modes"][0]["levels"][5]["NoOfEnemiesToKill"] = 0;
       },
       "modes[0].levels[5].crowd: an Attack level needs a crowd"},
      {"not an object", [](Json& d) { d = Json::array(); }, "top level: expected an object"},
      {"a standing runner", [](Json& d) { d["modes"][1]["levels"][2]["runSpeed"] = 0; },
       "modes[1].levels[2].runSpeed: expected a number above 0"},
      {"a crawling runner", [](Json& d) { d["modes"][1]["levels"][2]["runSpeed"] = 0.5; },
       "modes[1].levels[2].runSpeed: expected a speed from 1 to 20"},
      {"a runner past any bull", [](Json& d) { d["modes"][1]["levels"][2]["runSpeed"] = 25; },
       "runSpeed: expected a speed from 1 to 20"},
      {"a text run speed", [](Json& d) { d["modes"][1]["levels"][2]["runSpeed"] = "fast"; },
       "runSpeed: expected a number"},
  };
  for (const Case& c : cases) {
    Json doc = ShippedDocument();
    c.spoil(doc);
    std::string error;
    EXPECT_FALSE(ParseLevelCatalogue(doc.dump(), error)) << c.what;
    // Finding the path as well as the reason shows that the refusal comes from the spoiled value
    // and not from some other rule.
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
    // rfind with position 0 can match only at the very start, so this asks that the message begin
    // with the file name.
    EXPECT_EQ(error.rfind("levels.json: ", 0), 0u) << error;
  }
}

// One level is given a speed and its neighbour loses the member, so a single parse covers both the
// value read and the default.
TEST(LevelData, TheRunnerRunsAtTheCoursesSpeedOrSixWithoutOne) {
  Json doc = ShippedDocument();
  // 5.25 is exact in binary, so neither the trip through text nor the narrowing to float can shift
  // it.
  doc["modes"][1]["levels"][4]["runSpeed"] = 5.25;
  doc["modes"][1]["levels"][5].erase("runSpeed");
  std::string error;
  auto cat = ParseLevelCatalogue(doc.dump(), error);
  ASSERT_TRUE(cat) << error;
  EXPECT_FLOAT_EQ(cat->modes[kSurvival][4].runSpeed, 5.25f);
  EXPECT_FLOAT_EQ(cat->modes[kSurvival][5].runSpeed, kDefaultRunSpeed);
  // Pins the constant itself; the line above would hold whatever the default was.
  EXPECT_FLOAT_EQ(kDefaultRunSpeed, 6.0f);
}

TEST(LevelData, UnreadableOrBrokenFilesGiveAClearError) {
  std::string error;
  // A file that can't be opened is named by its whole path, while one that opens but doesn't parse
  // is named by its file name alone.
  EXPECT_FALSE(LoadLevelCatalogue("/nonexistent/levels.json", error));
  EXPECT_EQ(error, "/nonexistent/levels.json: cannot be read");

  hrtest::TempDir dir;
  const auto file = dir.path() / "levels.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is loaded.
  std::ofstream(file) << "{\"bulls\": [";
  EXPECT_FALSE(LoadLevelCatalogue(file, error));
  // The string still held the first message before this call, so equality also shows that the old
  // text is replaced and not added to.
  EXPECT_EQ(error, "levels.json: not valid JSON");
}

}  // namespace
}  // namespace gameplay
