/*
 * Drives the preference store and then looks at the bytes it left on disk, so that a value held
 * only in memory cannot pass for a saved one. The fixture gives each test its own directory and
 * closes the store afterwards. Reading and writing prefs.json directly lets the tests check saves
 * from outside and plant a damaged file before opening.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/store/Prefs.h"
#include "support/TempDir.h"

namespace {

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class PrefsStore : public ::testing::Test {
 protected:
  hrtest::TempDir dir;
  // The destructor body runs before dir is destroyed, so the store closes while its directory
  // object still exists.
  ~PrefsStore() override { hr::Prefs::Close(); }
};

TEST_F(PrefsStore, EverySetIsOnDiskAtOnceAndReadsBackInANewSession) {
  ASSERT_TRUE(hr::Prefs::Open(dir.path()));
  hr::Prefs::SetString("GameData", "{\"coins\":5}");
  hr::Prefs::SetString("Sound", "1");
  // Read while the store is still open, so the save cannot have been left for Close to do.
  EXPECT_EQ(*hr::Prefs::Parse(ReadFile(dir.path() / "prefs.json")),
            (std::map<std::string, std::string>{{"GameData", "{\"coins\":5}"}, {"Sound", "1"}}));
  hr::Prefs::Close();
  ASSERT_TRUE(hr::Prefs::Open(dir.path()));
  EXPECT_EQ(hr::Prefs::GetString("GameData"), "{\"coins\":5}");
  EXPECT_EQ(hr::Prefs::GetString("Missing", "fallback"), "fallback");
  hr::Prefs::DeleteKey("Sound");
  EXPECT_FALSE(hr::Prefs::HasKey("Sound"));
  EXPECT_FALSE(ReadFile(dir.path() / "prefs.json").find("Sound") != std::string::npos);
}

TEST_F(PrefsStore, AReplaceLeavesNoTemporaryFileBehind) {
  ASSERT_TRUE(hr::Prefs::Open(dir.path()));
  for (int i = 0; i < 20; ++i) hr::Prefs::SetString("k", std::to_string(i));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(PrefsParse, AcceptsOnlyAnObjectOfTexts) {
  // An empty string is a fine value, but empty text is no empty store, and the number 1 is refused
  // rather than turned into text.
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {"{}", true},
      {"{\"a\":\"1\",\"b\":\"\"}", true},
      {"", false},
      {"{\"a\":\"1\"", false},  // truncated
      {"[\"a\"]", false},
      {"{\"a\":1}", false},
      {"{\"a\":null}", false},
      {"{\"a\":{\"b\":\"c\"}}", false},
      {"null", false},
      {"\"text\"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(hr::Prefs::Parse(c.text).has_value(), c.ok) << c.text;
}

TEST_F(PrefsStore, ACorruptFileIsKeptAsideAndTheStoreStartsEmpty) {
  // The text breaks off inside the value's string: its inner quotes are escaped and do not close
  // it.
  const std::string broken = "{\"GameData\":\"{\\\"coins\\\":9";
  WriteFile(dir.path() / "prefs.json", broken);
  // Otherwise an error captured earlier could satisfy the search below.
  hr::Log::ClearCapture();
  ASSERT_TRUE(hr::Prefs::Open(dir.path()));
  EXPECT_TRUE(hr::Prefs::All().empty());
  EXPECT_EQ(ReadFile(dir.path() / "prefs.json.corrupt"), broken);
  bool logged = false;
  for (const auto& l : hr::Log::Lines())
    logged |= l.level == hr::LogLevel::Error && l.text.find("prefs.json.corrupt") != std::string::npos;
  EXPECT_TRUE(logged);
  // The next save replaces the broken file but the copy stays.
  hr::Prefs::SetString("a", "b");
  EXPECT_EQ(ReadFile(dir.path() / "prefs.json.corrupt"), broken);
  EXPECT_EQ(hr::Prefs::GetString("a"), "b");
}

TEST_F(PrefsStore, AnUnusableDirectoryFallsBackToMemory) {
  // A plain file stands where a parent directory is needed, so sub cannot be made.
  WriteFile(dir.path() / "file", "x");
  EXPECT_FALSE(hr::Prefs::Open(dir.path() / "file" / "sub"));
  hr::Prefs::SetString("a", "b");
  EXPECT_EQ(hr::Prefs::GetString("a"), "b");
}

}  // namespace
