/*
 * Checks that analytics events reach the service, its file and the list for the current run, and
 * that screen events go out once per installation. A test builds a SpineWorld before it starts any
 * manager in it. Events are asked for either on the analytics manager itself or through
 * GameManager's hooks, which find it by way of ServiceRequests. What suppresses a repeat is a flag
 * in the shared GA record, saved to the preferences store and loaded again after a restart. The
 * last two tests call the service directly, with no manager.
 */
#include "analytics/GameAnalyticsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "engine/core/GameObject.h"
#include "game/GameManager.h"
#include "game/PersistentDataManager.h"
#include "game/ServiceRequests.h"
#include "game/spine/SpineWorld.h"
#include "sdk/analytics/AnalyticsService.h"

namespace {

using GameAnalyticsTalvorin::GameAnalyticsManager;
using spinetest::HasLog;
using spinetest::ReadText;
using spinetest::SpineWorld;
using Lines = std::vector<std::string>;

struct Managers {
  GameManager& gm;
  GameAnalyticsManager& analytics;
};

// Runs one frame after creating the three objects, so the saved GA flags are loaded and the
// service is initialised before a test asks for an event. The references point at components in
// the world, so they must not be used after w.Restart() or after their object is destroyed.
Managers StartManagers(SpineWorld& w) {
  auto& gm = hr::GameObject::Create("GameManager").AddComponent<GameManager>();
  hr::GameObject::Create("PersistentDataManager").AddComponent<PersistentDataManager>();
  auto& ga = hr::GameObject::Create("GameAnalyticsManager").AddComponent<GameAnalyticsManager>();
  w.Frames(1);
  return {gm, ga};
}

// An empty text gives an empty list, and the newline that ends the last event adds no empty entry,
// so the size is the number of events in the file.
Lines FileLines(const std::filesystem::path& p) {
  Lines out;
  std::string text = ReadText(p), line;
  std::istringstream in(text);
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

TEST(GameAnalyticsManager, InitialisesTheServiceOnStart) {
  SpineWorld w;
  ASSERT_FALSE(sdk::AnalyticsService::initialized());
  StartManagers(w);
  EXPECT_TRUE(sdk::AnalyticsService::initialized());
}

// The member pointers let one test body call a different method and check a different flag per
// case. flagName repeats the flag as text because the saved JSON is searched for it.
struct ScreenCase {
  const char* name;
  void (GameAnalyticsManager::*op)();
  bool GA::*flag;
  const char* flagName;
};
// GoogleTest finds this overload by argument lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ScreenEvent : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenEvent, GoesOutOnceAndIsSavedAtOnce) {
  const ScreenCase& c = GetParam();
  SpineWorld w;
  auto m = StartManagers(w);
  (m.analytics.*c.op)();
  (m.analytics.*c.op)();
  // For Main_Menu the expected line is {"status":"start","progression":["Main_Menu"]}.
  const std::string line = std::string(R"({"status":"start","progression":[")") + c.name + "\"]}";
  EXPECT_EQ(FileLines(w.dir() / "analytics.jsonl"), Lines{line});
  EXPECT_EQ(sdk::AnalyticsService::SentThisRun(), Lines{std::string("start:") + c.name});
  EXPECT_TRUE(GA::Shared().*c.flag);
  // The flag is in the store at once.
  const std::string saved = hr::Prefs::GetString("GameAnalytics");
  EXPECT_NE(saved.find(std::string("\"") + c.flagName + "\":true"), std::string::npos) << saved;
  // The first and last match coincide when there is a single one. They also coincide when there is
  // none, so this check relies on the one above having found the flag.
  EXPECT_EQ(saved.find(":true"), saved.rfind(":true")) << "exactly one flag set: " << saved;

  // A second run on the same installation sends nothing again.
  w.Restart();
  auto again = StartManagers(w);
  // The restart resets the record in memory, so a set flag here was loaded from the store. Without
  // it the silence checked below would prove nothing.
  ASSERT_TRUE(GA::Shared().*c.flag);
  (again.analytics.*c.op)();
  EXPECT_TRUE(sdk::AnalyticsService::SentThisRun().empty());
  // The list of sent events starts anew with each run while the file carries over, so the single
  // line is the one from the first run.
  EXPECT_EQ(FileLines(w.dir() / "analytics.jsonl").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenEvent,
    ::testing::Values(
        ScreenCase{"First_Loading", &GameAnalyticsManager::GA_FirstLoading, &GA::FirstLoading, "FirstLoading"},
        ScreenCase{"Main_Menu", &GameAnalyticsManager::GA_MainMenu, &GA::MainMenu, "MainMenu"},
        ScreenCase{"Mode_Selection", &GameAnalyticsManager::GA_ModeSelection, &GA::ModeSelection, "ModeSelection"},
        ScreenCase{"Level_Selection", &GameAnalyticsManager::GA_LevelSelection, &GA::LevelSelection, "LevelSelection"},
        ScreenCase{"Character_Selection", &GameAnalyticsManager::GA_CharacterSelection, &GA::CharacterSelection,
                   "CharacterSelection"},
        ScreenCase{"Garage_Selection", &GameAnalyticsManager::GA_GarageSelection, &GA::GarageSelection,
                   "GarageSelection"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(GameAnalyticsManager, AFlagThatIsAlreadySetSuppressesItsEvent) {
  SpineWorld w;
  // Set before the managers start. With no saved record in the store the load leaves the shared
  // one as it is, so the flag is still set when the hook is called.
  GA::Shared().MainMenu = true;
  auto m = StartManagers(w);
  m.gm.MainMenuGA();
  EXPECT_TRUE(sdk::AnalyticsService::SentThisRun().empty());
  EXPECT_FALSE(std::filesystem::exists(w.dir() / "analytics.jsonl"));
  EXPECT_FALSE(hr::Prefs::HasKey("GameAnalytics")) << "nothing to save";
}

TEST(GameAnalyticsManager, TheFirstManagerAnswersTheGameAndASecondOneDoesNot) {
  SpineWorld w;
  auto m = StartManagers(w);
  // The cast converts to the base subobject that was registered, so both sides have the same
  // pointer type.
  EXPECT_EQ(ServiceRequests::Analytics(), static_cast<AnalyticsRequests*>(&m.analytics));
  hr::GameObject::Create("GameAnalyticsManager").AddComponent<GameAnalyticsManager>();
  w.Frames(1);
  EXPECT_EQ(ServiceRequests::Analytics(), static_cast<AnalyticsRequests*>(&m.analytics));
  m.gm.MainMenuGA();
  EXPECT_EQ(sdk::AnalyticsService::SentThisRun(), (Lines{"start:Main_Menu"}));
}

TEST(GameAnalyticsManager, RequestsOnceTheManagerIsGoneDoNothing) {
  SpineWorld w;
  auto m = StartManagers(w);
  hr::GameObject::Destroy(&m.analytics.gameObject());
  // The destruction takes effect during this frame; until then the manager could still answer.
  w.Frames(1);
  EXPECT_EQ(ServiceRequests::Analytics(), nullptr);
  m.gm.MainMenuGA();
  m.gm.GamePlayGA();
  EXPECT_TRUE(sdk::AnalyticsService::SentThisRun().empty());
  // A flag set without an event would suppress that event for good, as a set flag does in the test
  // above.
  EXPECT_FALSE(GA::Shared().MainMenu) << "no service, no flag set";
}

// Mode 0 takes its level from attackLevel and mode 1 from survivalLevel; the cases give the two
// different values where it matters, so a mix-up shows in the text.
struct LevelCase {
  std::int32_t mode, attackLevel, survivalLevel;
  std::function<void(GameManager&)> hook;
  std::string expected;  // file line; empty: nothing sent
};

class LevelEvent : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelEvent, NamesTheModeAndTheLevelWithTheDigitOneAppended) {
  const LevelCase& c = GetParam();
  SpineWorld w;
  auto m = StartManagers(w);
  m.gm.GameMode = c.mode;
  m.gm.AttackLevelSelected = c.attackLevel;
  m.gm.SurvivalLevelSelected = c.survivalLevel;
  c.hook(m.gm);
  c.hook(m.gm);  // every time, not once
  const Lines lines = FileLines(w.dir() / "analytics.jsonl");
  if (c.expected.empty()) {
    EXPECT_TRUE(lines.empty());
  } else {
    EXPECT_EQ(lines, (Lines{c.expected, c.expected}));
  }
  EXPECT_FALSE(hr::Prefs::HasKey("GameAnalytics")) << "level events keep no state";
}

// The level is followed by a literal 1, not increased by one: mode 1 with survival level 4 gives
// "Level41Completed" and ignores attack level 2, while level 0 gives "01". Modes 2 and -1 have no
// name to send, so nothing goes out.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelEvent,
    ::testing::Values(LevelCase{0, 0, 5, [](GameManager& g) { g.GamePlayGA(); },
                                R"({"status":"start","progression":["Mode Fight","GameplayStartWithLevel01"]})"},
                      LevelCase{1, 2, 4, [](GameManager& g) { g.LevelCompleteGA(); },
                                R"({"status":"complete","progression":["Mode Survival","Level41Completed"]})"},
                      LevelCase{0, 9, 0, [](GameManager& g) { g.LevelFailGA(); },
                                R"({"status":"fail","progression":["Mode Fight","Level91Failed"]})"},
                      LevelCase{1, 7, 0, [](GameManager& g) { g.GamePlayGA(); },
                                R"({"status":"start","progression":["Mode Survival","GameplayStartWithLevel01"]})"},
                      LevelCase{2, 1, 1, [](GameManager& g) { g.LevelCompleteGA(); }, ""},
                      LevelCase{-1, 1, 1, [](GameManager& g) { g.LevelFailGA(); }, ""}));

// Two events but one warning: the second must not repeat it. The list joins the status and the
// parts with colons, so it holds one part for a screen and two for a level.
TEST(AnalyticsService, WithoutADataDirectoryKeepsEventsInMemoryWithOneWarning) {
  SpineWorld w(/*withDataDir=*/false);
  sdk::AnalyticsService::AddProgressionEvent(sdk::ProgressionStatus::Start, "First_Loading");
  sdk::AnalyticsService::AddProgressionEvent(sdk::ProgressionStatus::Complete, "Mode Fight", "Level01Completed");
  EXPECT_EQ(sdk::AnalyticsService::SentThisRun(),
            (Lines{"start:First_Loading", "complete:Mode Fight:Level01Completed"}));
  EXPECT_EQ(spinetest::CountLog("events are kept in memory only"), 1);
}

TEST(AnalyticsService, AnUnwritableFileIsAnErrorAndTheEventIsKeptInMemory) {
  SpineWorld w;
  // Opening a directory for appending fails without any change to file permissions, which a
  // privileged user could bypass.
  std::filesystem::create_directory(w.dir() / "analytics.jsonl");  // a directory where the file should be
  sdk::AnalyticsService::AddProgressionEvent(sdk::ProgressionStatus::Fail, "Mode Fight", "Level01Failed");
  EXPECT_TRUE(HasLog("analytics: cannot append to"));
  EXPECT_EQ(sdk::AnalyticsService::SentThisRun(), Lines{"fail:Mode Fight:Level01Failed"});
}

}  // namespace
