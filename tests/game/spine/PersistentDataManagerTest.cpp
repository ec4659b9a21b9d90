/*
 * Follows the two saved records, GameData and GA, between the shared objects in memory and their
 * texts in the preferences store. Starting a PersistentDataManager loads both; its save calls and
 * quitting the game write them back. A test that feeds in a text must set it before StartStore,
 * because the load happens there. SpineWorld::Restart begins a second run on the same data
 * directory with the records back at their shipped values, so what is read after it came from the
 * store. The later tests feed in damaged texts and check what is loaded, what is logged and which
 * copies are put aside.
 */
#include "game/PersistentDataManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <optional>

#include "engine/core/GameObject.h"
#include "game/SaveCodec.h"
#include "game/spine/SpineWorld.h"

namespace {

using spinetest::CountLog;
using spinetest::HasLog;
using spinetest::LogLines;
using spinetest::ReadText;
using spinetest::SpineWorld;

// Compared as exact text, so the order of the members counts as well as their values. Of the four
// bulls the first alone starts unlocked.
const std::string kShippedGameData =
    R"({"AttackLevelCompleted":0,"SurvivalLevelCompleted":0,"TotalScores":0,"Coins":0,"FirstTime":true,)"
    R"("bulls":[{"isUnlocked":true},{"isUnlocked":false},{"isUnlocked":false},{"isUnlocked":false}]})";
const std::string kShippedGA =
    R"({"FirstLoading":false,"MainMenu":false,"LevelSelection":false,"CharacterSelection":false,)"
    R"("GarageSelection":false,"ModeSelection":false})";

// The frame is what makes the manager load, so on return the shared records hold the outcome and
// the log holds the lines about it.
PersistentDataManager& StartStore(SpineWorld& w) {
  auto& store = hr::GameObject::Create("PersistentDataManager").AddComponent<PersistentDataManager>();
  w.Frames(1);
  return store;
}

// Flattens the list so that a test can compare the unlocks at once, in the order of the bulls.
std::vector<bool> Unlocks(const GameData& d) {
  std::vector<bool> out;
  for (const auto& b : d.bulls) out.push_back(b.isUnlocked);
  return out;
}

TEST(PersistentDataManager, FreshInstallationLogsBothNotFoundLinesAndKeepsTheShippedRecords) {
  SpineWorld w;
  StartStore(w);
  EXPECT_EQ(CountLog("No GameData Found"), 1);
  EXPECT_EQ(CountLog("No GameAnalyticsData Found"), 1);
  // Written from memory through the codec, since the store has no text to compare at this point.
  EXPECT_EQ(savecodec::WriteGameData(GameData::Shared()), kShippedGameData);
  EXPECT_EQ(savecodec::WriteGA(GA::Shared()), kShippedGA);
  // Nothing is written back until a save point.
  EXPECT_FALSE(hr::Prefs::HasKey("GameData"));
  EXPECT_FALSE(hr::Prefs::HasKey("GameAnalytics"));
}

TEST(PersistentDataManager, SavesTheRecordsOwnMembersInOrderAndLogsTheTextReadBack) {
  SpineWorld w;
  auto& store = StartStore(w);
  GameData& d = GameData::Shared();
  d.AttackLevelCompleted = 3;
  d.SurvivalLevelCompleted = -1;
  // The largest 32-bit value, next to a negative level above, shows that numbers are written as
  // they are, without clamping.
  d.TotalScores = 2147483647;
  d.Coins = 40;
  d.FirstTime = false;
  d.bulls[2].isUnlocked = true;
  GA::Shared().MainMenu = true;
  // Saved twice with no change in between: the text must come out the same, and the second save
  // must log again.
  store.SaveGameData();
  store.SaveGameData();
  store.SaveGameAnalyticsData();

  const std::string want =
      R"({"AttackLevelCompleted":3,"SurvivalLevelCompleted":-1,"TotalScores":2147483647,"Coins":40,)"
      R"("FirstTime":false,"bulls":[{"isUnlocked":true},{"isUnlocked":false},{"isUnlocked":true},{"isUnlocked":false}]})";
  EXPECT_EQ(hr::Prefs::GetString("GameData"), want);
  EXPECT_EQ(hr::Prefs::GetString("GameAnalytics"),
            R"({"FirstLoading":false,"MainMenu":true,"LevelSelection":false,"CharacterSelection":false,)"
            R"("GarageSelection":false,"ModeSelection":false})");
  // Two saves in a row write the same text, each logged with what the store holds.
  const auto info = LogLines(hr::LogLevel::Info);
  // Counts whole lines equal to this one, so the logged text must match the stored one to the last
  // character.
  EXPECT_EQ(std::count(info.begin(), info.end(), "save store: GameData saved in the preferences store: " + want), 2);
  EXPECT_TRUE(HasLog("GameAnalyticsData saved in the preferences store: {\"FirstLoading\":false,"));
  // Written through to the file at once.
  EXPECT_NE(ReadText(w.dir() / "prefs.json").find("TotalScores"), std::string::npos);
}

TEST(PersistentDataManager, QuittingWritesBothRecordsAndTheNextRunLoadsThem) {
  SpineWorld w;
  StartStore(w);
  GameData::Shared().Coins = 77;
  GameData::Shared().FirstTime = false;
  GameData::Shared().bulls[1].isUnlocked = true;
  GA::Shared().FirstLoading = true;
  // No save call comes before this, so whatever the next run loads was written by quitting.
  w.Quit();
  ASSERT_TRUE(w.world().quitRequested());

  w.Restart();
  // Proves that the restart dropped the 77 from memory; otherwise the check after the load would
  // pass even if nothing had been loaded.
  ASSERT_EQ(GameData::Shared().Coins, 0);  // shipped again before the load
  StartStore(w);
  EXPECT_TRUE(HasLog("GameData loaded from the preferences store"));
  EXPECT_TRUE(HasLog("GameAnalyticsData loaded from the preferences store"));
  EXPECT_EQ(GameData::Shared().Coins, 77);
  EXPECT_FALSE(GameData::Shared().FirstTime);
  EXPECT_EQ(Unlocks(GameData::Shared()), (std::vector<bool>{true, true, false, false}));
  EXPECT_TRUE(GA::Shared().FirstLoading);
  EXPECT_TRUE(LogLines(hr::LogLevel::Error).empty());
}

// Every member of both records, walked through the records' own field lists so that a member
// added later is covered too, saved at each edge value to prefs.json and read back by a second run.
TEST(PersistentDataManager, EveryMemberAtItsEdgeValuesSurvivesASaveAndASecondRun) {
  // Both ends of the 32-bit range, and zero with its neighbours, where a wrong sign or a narrower
  // type would show.
  const std::int64_t wholeNumbers[] = {std::numeric_limits<std::int32_t>::min(), -1, 0, 1,
                                       std::numeric_limits<std::int32_t>::max()};
  // Each step sets one member (or one bull's flag) of one record to one value.
  struct Step {
    bool gameData;
    std::string member;
    std::optional<std::size_t> bull;
    hr::Json value;
  };
  // A step keeps a member's name and not a pointer to its field, because each step runs in a world
  // of its own and looks the field up again there.
  std::vector<Step> steps;
  for (bool gameData : {true, false}) {
    hr::FieldList fields;
    if (gameData) GameData::Shared().Fields(fields);
    else GA::Shared().Fields(fields);
    for (const hr::Field& f : fields.fields()) {
      // A field with an element accessor is a list, here the bulls. It gives a true and a false
      // step for each of its entries instead of one for the whole list.
      if (f.element) {
        for (std::size_t i = 0; i < GameData::kBullCount; ++i)
          for (bool v : {true, false}) steps.push_back({gameData, f.name, i, v});
      } else if (f.get().is_boolean()) {
        for (bool v : {true, false}) steps.push_back({gameData, f.name, std::nullopt, v});
      } else {
        for (std::int64_t v : wholeNumbers) steps.push_back({gameData, f.name, std::nullopt, v});
      }
    }
  }
  // Guards against a loop that quietly covers too little: 4 numbers * 5 values + 2 for FirstTime +
  // 4 bulls * 2 + 6 GA flags * 2 = 42 steps. A member added later raises the count, which still
  // passes.
  ASSERT_GE(steps.size(), 5u * 4 + 2 + 4 * 2 + 6 * 2);
  for (const Step& step : steps) {
    SpineWorld w;
    StartStore(w);
    // The two records have different types, so one side is cast to the common base to let the
    // conditional yield a single reference.
    hr::Inspectable& record = step.gameData ? static_cast<hr::Inspectable&>(GameData::Shared()) : GA::Shared();
    hr::FieldList fields;
    record.Fields(fields);
    // The result points into fields, which therefore has to stay alive as long as f is used.
    const hr::Field* f = fields.Find(step.member);
    ASSERT_NE(f, nullptr);
    std::string error;
    if (step.bull) {
      hr::FieldList entry;
      f->element(*step.bull)->Fields(entry);
      // An entry of the list has a field list of its own, and its first field is the flag.
      ASSERT_TRUE(entry.fields().front().set(step.value, error)) << error;
    } else {
      ASSERT_TRUE(f->set(step.value, error)) << error;
    }
    // Taken as a whole record, so the comparison after the restart also catches a step that
    // disturbs some other member.
    const hr::Json saved = hr::InspectToJson(record);
    w.Quit();
    const std::string onDisk = ReadText(w.dir() / "prefs.json");
    EXPECT_NE(onDisk.find(step.value.dump()), std::string::npos) << step.member;

    w.Restart();
    // Loads in the second run; before this line the record holds shipped values, and a step that
    // sets a different one would fail.
    StartStore(w);
    EXPECT_EQ(hr::InspectToJson(step.gameData ? static_cast<hr::Inspectable&>(GameData::Shared()) : GA::Shared()),
              saved)
        << step.member << " " << step.value;
    EXPECT_TRUE(LogLines(hr::LogLevel::Error).empty()) << step.member;
  }
}

// A prefs.json as earlier versions wrote it loads member for member.
TEST(PersistentDataManager, AFileWrittenByAnEarlierVersionStillLoads) {
  SpineWorld w;
  w.world().Frame();
  // The store is closed before its file is replaced by hand, and the restart below then opens the
  // new content.
  hr::Prefs::Close();
  {
    // The inner block ends the stream's life, which flushes and closes the file before the restart
    // reads it.
    std::ofstream out(w.dir() / "prefs.json", std::ios::binary | std::ios::trunc);
    // Each record is a JSON text held as a string inside the outer JSON, hence the escaped quotes.
    // The sounds key belongs to neither record and must not disturb the load.
    out << R"({"GameAnalytics":"{\"FirstLoading\":true,\"MainMenu\":true,\"LevelSelection\":false,)"
           R"(\"CharacterSelection\":true,\"GarageSelection\":false,\"ModeSelection\":true}",)"
           R"("GameData":"{\"AttackLevelCompleted\":7,\"SurvivalLevelCompleted\":10,\"TotalScores\":90840,)"
           R"(\"Coins\":1234,\"FirstTime\":false,\"bulls\":[{\"isUnlocked\":true},{\"isUnlocked\":true},)"
           R"({\"isUnlocked\":false},{\"isUnlocked\":true}]}","sounds_settings_key":"True"})";
  }
  w.Restart();
  StartStore(w);
  const GameData& d = GameData::Shared();
  EXPECT_EQ(d.AttackLevelCompleted, 7);
  EXPECT_EQ(d.SurvivalLevelCompleted, 10);
  EXPECT_EQ(d.TotalScores, 90840);
  EXPECT_EQ(d.Coins, 1234);
  EXPECT_FALSE(d.FirstTime);
  EXPECT_EQ(Unlocks(d), (std::vector<bool>{true, true, false, true}));
  const GA& ga = GA::Shared();
  EXPECT_TRUE(ga.FirstLoading && ga.MainMenu && ga.CharacterSelection && ga.ModeSelection);
  EXPECT_FALSE(ga.LevelSelection || ga.GarageSelection);
  EXPECT_TRUE(LogLines(hr::LogLevel::Error).empty());
}

// Saved texts that parse: each member is taken, or counts as missing (0 / false) when its value
// is of the wrong type or out of the 32-bit range, with an error line naming it.
struct LoadCase {
  // The four numbers, firstTime and bulls are what the live record must hold after the load.
  // errorsNaming lists the paths of members that are present but unusable; a member that is simply
  // missing logs no error.
  const char* name;
  std::string text;
  std::int32_t attack, survival, scores, coins;
  bool firstTime;
  std::vector<bool> bulls;
  std::vector<std::string> errorsNaming;  // one error line naming each
};

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class GameDataLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(GameDataLoad, CopiesWhatTheTextHoldsAndCountsBadMembersAsMissing) {
  const LoadCase& c = GetParam();
  SpineWorld w;
  // The live list before the load: shipped, except entry 3 open, to see which entries are reached.
  GameData::Shared().bulls[3].isUnlocked = true;
  hr::Prefs::SetString("GameData", c.text);
  StartStore(w);
  const GameData& d = GameData::Shared();
  EXPECT_EQ(d.AttackLevelCompleted, c.attack);
  EXPECT_EQ(d.SurvivalLevelCompleted, c.survival);
  EXPECT_EQ(d.TotalScores, c.scores);
  EXPECT_EQ(d.Coins, c.coins);
  EXPECT_EQ(d.FirstTime, c.firstTime);
  EXPECT_EQ(Unlocks(d), c.bulls);
  const auto errors = LogLines(hr::LogLevel::Error);
  // Together with the search for each key below, the equal count rules out a second line for the
  // same member and errors about members not listed.
  EXPECT_EQ(errors.size(), c.errorsNaming.size());
  for (const auto& key : c.errorsNaming)
    EXPECT_TRUE(HasLog("\"GameData\" member \"" + key + "\"")) << "no error line naming " << key;
  EXPECT_TRUE(HasLog("GameData loaded from the preferences store"));
  // The GA load still runs.
  EXPECT_TRUE(HasLog("No GameAnalyticsData Found"));
}

// The bulls as the test sets them up before the load: the shipped first one and the reopened last
// one. Cases that expect this list are those where the text offers no usable list.
const std::vector<bool> kLive{true, false, false, true};
// Deep(2) is "[[]]": arrays nested n levels, built without recursion.
std::string Deep(std::size_t n) { return std::string(n, '[') + std::string(n, ']'); }
// A missing number counts as 0, but a missing list leaves the live one alone. Lists are copied
// entry by entry: [false, true] over the live true, false, false, true gives false, true, false,
// true. Of six entries the first four are taken, and an empty entry there locks its bull, so the
// last one closes. Numbers are judged by value: 1e3 is 1000, while 2147483648 is one past the
// limit and becomes 0 with an error.
INSTANTIATE_TEST_SUITE_P(
    Texts, GameDataLoad,
    ::testing::Values(
        LoadCase{
            "AllMembers",
            R"({"AttackLevelCompleted":4,"SurvivalLevelCompleted":2,"TotalScores":900,"Coins":15,"FirstTime":false,)"
            R"("bulls":[{"isUnlocked":true},{"isUnlocked":true},{"isUnlocked":false},{"isUnlocked":false}]})",
            4,
            2,
            900,
            15,
            false,
            {true, true, false, false},
            {}},
        LoadCase{
            "MissingCoinsCountsAsZero", R"({"AttackLevelCompleted":1,"FirstTime":true})", 1, 0, 0, 0, true, kLive, {}},
        LoadCase{"EngineObjectMembersAndUnknownOnesAreIgnored",
                 R"({"Coins":5,"Extra":[1,2],"FirstTime":false,"name":"GameData","hideFlags":0})",
                 0,
                 0,
                 0,
                 5,
                 false,
                 kLive,
                 {}},
        LoadCase{"ShorterListLeavesTheRestAlone",
                 R"({"bulls":[{"isUnlocked":false},{"isUnlocked":true}]})",
                 0,
                 0,
                 0,
                 0,
                 false,
                 {false, true, false, true},
                 {}},
        LoadCase{"LongerListIsCutToTheLiveLength",
                 R"({"bulls":[{},{"isUnlocked":true},{},{},{"isUnlocked":true},{"isUnlocked":true}]})",
                 0,
                 0,
                 0,
                 0,
                 false,
                 {false, true, false, false},
                 {}},
        LoadCase{"Int32LimitsAreKept",
                 R"({"TotalScores":2147483647,"Coins":-2147483648})",
                 0,
                 0,
                 2147483647,
                 -2147483648,
                 false,
                 kLive,
                 {}},
        LoadCase{"WholeNumberWrittenAsFractionIsThatNumber",
                 R"({"Coins":7.0,"TotalScores":1e3})",
                 0,
                 0,
                 1000,
                 7,
                 false,
                 kLive,
                 {}},
        LoadCase{"AboveInt32IsMissing",
                 R"({"Coins":2147483648,"TotalScores":99999999999999999999,"AttackLevelCompleted":3})",
                 3,
                 0,
                 0,
                 0,
                 false,
                 kLive,
                 {"Coins", "TotalScores"}},
        LoadCase{"BelowInt32IsMissing",
                 R"({"Coins":-2147483649,"SurvivalLevelCompleted":-9223372036854775808})",
                 0,
                 0,
                 0,
                 0,
                 false,
                 kLive,
                 {"Coins", "SurvivalLevelCompleted"}},
        LoadCase{
            "WrongTypesAreMissing",
            R"({"Coins":"12","TotalScores":3.5,"AttackLevelCompleted":true,"SurvivalLevelCompleted":null,"FirstTime":1})",
            0,
            0,
            0,
            0,
            false,
            kLive,
            {"Coins", "TotalScores", "AttackLevelCompleted", "SurvivalLevelCompleted", "FirstTime"}},
        LoadCase{"ListOfTheWrongTypeIsAbsent",
                 R"({"Coins":2,"bulls":{"isUnlocked":true}})",
                 0,
                 0,
                 0,
                 2,
                 false,
                 kLive,
                 {"bulls"}},
        LoadCase{"BadEntriesCountAsLocked",
                 R"({"bulls":[5,{"isUnlocked":"yes"},{"isUnlocked":true}]})",
                 0,
                 0,
                 0,
                 0,
                 false,
                 {false, false, true, true},
                 {"bulls.0", "bulls.1.isUnlocked"}},
        // Deeper than a recursive print of the value has stack for.
        LoadCase{"DeeplyNestedValuesAreMissing",
                 R"({"Coins":)" + Deep(200000) + R"(,"FirstTime":{"a":)" + Deep(200000) + R"(},"bulls":[)" +
                     Deep(200000) + R"(,{"isUnlocked":)" + Deep(200000) + R"(}],"TotalScores":8})",
                 0,
                 0,
                 8,
                 0,
                 false,
                 {false, false, false, true},
                 {"Coins", "FirstTime", "bulls.0", "bulls.1.isUnlocked"}}),
    [](const auto& test) { return std::string(test.param.name); });

// Texts that are not a JSON object: nothing is copied, the text is kept aside before any save.
class UnparsableGameData : public ::testing::TestWithParam<std::string> {};

// One damaged record must cost neither the other record nor the damaged text itself. The GA record
// is given a good text here to show that its load goes ahead after the failure.
TEST_P(UnparsableGameData, KeepsTheShippedRecordAndACopyOfTheText) {
  const std::string& text = GetParam();
  SpineWorld w;
  hr::Prefs::SetString("GameData", text);
  hr::Prefs::SetString("GameAnalytics", R"({"FirstLoading":true})");
  auto& store = StartStore(w);

  EXPECT_EQ(savecodec::WriteGameData(GameData::Shared()), kShippedGameData);
  EXPECT_TRUE(GA::Shared().FirstLoading) << "the GA load still runs";
  const auto errors = LogLines(hr::LogLevel::Error);
  // One error in total, which has to name both the key and the file that received the copy.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"GameData\""), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("kept as GameData.corrupt"), std::string::npos) << errors[0];
  // The copy is the text byte for byte, so nothing the parser rejected is lost.
  EXPECT_EQ(ReadText(w.dir() / "GameData.corrupt"), text);

  // The next save replaces the key, the copy stays.
  store.SaveGameData();
  // Saving is allowed again because the copy exists. Without one the save is refused, as a later
  // test shows.
  EXPECT_EQ(hr::Prefs::GetString("GameData"), kShippedGameData);
  EXPECT_EQ(ReadText(w.dir() / "GameData.corrupt"), text);
}

// Covers texts cut short, valid JSON that is not an object, an object followed by more text, and
// 200000 open brackets, which would exhaust the stack of a recursive parser. The names use the
// index because GoogleTest allows no punctuation or spaces in them.
INSTANTIATE_TEST_SUITE_P(Texts, UnparsableGameData,
                         ::testing::Values("{", "not json", R"({"Coins":5,"FirstTime":fa)", "[1,2]", "42", "\"text\"",
                                           "null", R"({"Coins":5} trailing)", std::string(200000, '[')),
                         [](const auto& test) { return "Text" + std::to_string(test.index); });

// White space alone is treated like a missing key, not like a damaged text: the usual line is
// logged and no copy is made.
TEST(PersistentDataManager, ABlankTextIsNoSavedRecord) {
  SpineWorld w;
  hr::Prefs::SetString("GameData", " \n\t");
  StartStore(w);
  EXPECT_EQ(CountLog("No GameData Found"), 1);
  EXPECT_FALSE(std::filesystem::exists(w.dir() / "GameData.corrupt"));
}

// Three runs on one directory. The first text goes to GameAnalytics.corrupt, a different one to
// GameAnalytics.corrupt.2, and the third run finds its text already kept there, so it names that
// file and adds none.
TEST(PersistentDataManager, AnEarlierDifferentCopyIsNeverOverwritten) {
  SpineWorld w;
  hr::Prefs::SetString("GameAnalytics", "{broken");
  StartStore(w);
  EXPECT_EQ(ReadText(w.dir() / "GameAnalytics.corrupt"), "{broken");
  EXPECT_FALSE(GA::Shared().FirstLoading);

  w.Restart();
  // Set after the restart and before StartStore, so the second run's load meets the new text.
  hr::Prefs::SetString("GameAnalytics", "{broken again");
  StartStore(w);
  EXPECT_EQ(ReadText(w.dir() / "GameAnalytics.corrupt"), "{broken");
  EXPECT_EQ(ReadText(w.dir() / "GameAnalytics.corrupt.2"), "{broken again");

  // The same text again needs no new copy.
  w.Restart();
  hr::Prefs::SetString("GameAnalytics", "{broken again");
  StartStore(w);
  EXPECT_FALSE(std::filesystem::exists(w.dir() / "GameAnalytics.corrupt.3"));
  EXPECT_TRUE(HasLog("kept as GameAnalytics.corrupt.2"));
}

// Without a data directory the key holds the sole copy of the damaged text, so saving over it
// would destroy it. The refusal applies to that record alone.
TEST(PersistentDataManager, WithoutAPlaceForTheCopyTheCorruptRecordIsNotSavedOver) {
  SpineWorld w(/*withDataDir=*/false);
  hr::Prefs::SetString("GameData", "{oops");
  auto& store = StartStore(w);
  EXPECT_TRUE(HasLog("cannot be copied aside"));
  // A real change to save, so the unchanged text below shows that the save was refused, not that
  // there was nothing new to write.
  GameData::Shared().Coins = 3;
  store.SaveGameData();
  EXPECT_EQ(hr::Prefs::GetString("GameData"), "{oops");
  EXPECT_TRUE(HasLog("GameData not saved"));
  // The other record is unaffected.
  store.SaveGameAnalyticsData();
  EXPECT_EQ(hr::Prefs::GetString("GameAnalytics"), kShippedGA);
}

TEST(PersistentDataManager, GABadMembersCountAsFalse) {
  SpineWorld w;
  hr::Prefs::SetString("GameAnalytics",
                       R"({"FirstLoading":true,"MainMenu":"true","ModeSelection":1,"GarageSelection":true})");
  StartStore(w);
  const GA& ga = GA::Shared();
  EXPECT_TRUE(ga.FirstLoading);
  EXPECT_FALSE(ga.MainMenu);
  EXPECT_FALSE(ga.ModeSelection);
  EXPECT_TRUE(ga.GarageSelection);
  EXPECT_FALSE(ga.LevelSelection);
  EXPECT_TRUE(HasLog("\"GameAnalytics\" member \"MainMenu\""));
  EXPECT_TRUE(HasLog("\"GameAnalytics\" member \"ModeSelection\""));
  // Two errors and not more: the members missing from the text, such as LevelSelection, become
  // false silently.
  EXPECT_EQ(LogLines(hr::LogLevel::Error).size(), 2u);
}

TEST(PersistentDataManager, ABadValueIsShownByItsStartOnly) {
  SpineWorld w;
  // One value that is extremely deep and one that is extremely long, because a shortened print has
  // to limit both nesting and length.
  hr::Prefs::SetString("GameAnalytics", R"({"MainMenu":)" + Deep(200000) + R"(,"LevelSelection":")" +
                                            std::string(100000, 'x') + R"(","FirstLoading":true})");
  StartStore(w);
  EXPECT_TRUE(GA::Shared().FirstLoading);
  const auto errors = LogLines(hr::LogLevel::Error);
  ASSERT_EQ(errors.size(), 2u);
  // The bound is for the whole line, message included, however large the value was.
  for (const auto& e : errors) EXPECT_LT(e.size(), 200u) << e;
  EXPECT_TRUE(HasLog("member \"MainMenu\" holds [[...]]"));
  EXPECT_TRUE(HasLog("member \"LevelSelection\" holds \"xxxx"));
}

TEST(PersistentDataManager, ADuplicateRemovesItselfAndTakesNoPart) {
  SpineWorld w;
  auto& first = StartStore(w);
  // The first manager has already logged that nothing was found. Clearing this makes a later line
  // attributable to the duplicate.
  hr::Log::ClearCapture();
  auto& second = hr::GameObject::Create("PersistentDataManager").AddComponent<PersistentDataManager>();
  // A tracking reference that turns false once the object is destroyed. The plain reference second
  // dangles after the next frame and is not used again.
  hr::Ref<hr::GameObject> secondObject(&second.gameObject());
  w.Frames(1);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(PersistentDataManager::instance.get(), &first);
  EXPECT_FALSE(HasLog("No GameData Found")) << "the duplicate loaded";
  // The first manager's object sits in the persistent scene, out of reach of scene changes, and
  // the duplicate must not have moved it.
  EXPECT_EQ(first.gameObject().scene(), &w.world().persistentScene());
}

}  // namespace
