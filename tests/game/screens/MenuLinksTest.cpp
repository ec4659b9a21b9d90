/*
 * Checks how the menu's outgoing links are read from JSON. The first test hands strings straight
 * to MenuLinks::Parse and counts the errors it collects. The other tests go through
 * MenuLinks::Load, where problems show up as lines in the captured log instead. That log is shared
 * state, so each of those tests clears it before loading and reads it afterwards.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/log/Log.h"
#include "screens/MenuLinks.h"
#include "support/TempDir.h"

namespace {

TEST(MenuLinks, TakesWebLinksAndDigitIdsAndReportsEverythingElse) {
  struct Case {
    const char* json;
    const char* field;  // the member looked at
    const char* kept;   // what the link becomes
    int errors;
  };
  const Case cases[] = {
      {R"({"RateUsAndriod":"https://a.example/rate"})", "RateUsAndriod", "https://a.example/rate", 0},
      {R"({"RateUsAndriod":"http://a.example"})", "RateUsAndriod", "http://a.example", 0},
      {R"({"RateUsAndriod":""})", "RateUsAndriod", "", 0},
      {R"({"RateUsAndriod":"--help"})", "RateUsAndriod", "", 1},
      {R"({"RateUsAndriod":"file:///etc/passwd"})", "RateUsAndriod", "", 1},
      {R"j({"RateUsAndriod":"javascript:alert(1)"})j", "RateUsAndriod", "", 1},
      {R"({"RateUsAndriod":"https://"})", "RateUsAndriod", "", 1},
      {R"({"RateUsAndriod":"https://a.example/x y"})", "RateUsAndriod", "", 1},
      {"{\"RateUsAndriod\":\"https://a.example/\\nx\"}", "RateUsAndriod", "", 1},
      {R"({"RateUsAndriod":42})", "RateUsAndriod", "", 1},
      {R"({"FacebookPageNumber":"12345"})", "FacebookPageNumber", "12345", 0},
      {R"({"FacebookPageNumber":"12a45"})", "FacebookPageNumber", "", 1},
      {R"({"TwitterPageId":"https://a.example"})", "TwitterPageId", "", 1},
      {R"({"YoutubeLink":"https://y.example","Unknown":"kept out"})", "YoutubeLink", "https://y.example", 0},
      {R"(["https://a.example"])", "RateUsAndriod", "", 1},
      {R"({"RateUsAndriod":"https://a.example")", "RateUsAndriod", "", 1},
      {"", "RateUsAndriod", "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::vector<std::string> errors;
    const MenuLinks links = MenuLinks::Parse(c.json, errors);
    const std::string field = c.field;
    // The last branch takes any name not listed before it, so a row for another member needs its
    // own branch or it would be compared with YoutubeLink.
    const std::string got = field == "RateUsAndriod"        ? links.RateUsAndriod
                            : field == "FacebookPageNumber" ? links.FacebookPageNumber
                            : field == "TwitterPageId"      ? links.TwitterPageId
                                                            : links.YoutubeLink;
    EXPECT_EQ(got, c.kept);
    EXPECT_EQ(static_cast<int>(errors.size()), c.errors);
  }
}

TEST(MenuLinks, TheShippedFileHasEveryWebLinkAndNoError) {
  hr::Log::ClearCapture();
  const MenuLinks links = MenuLinks::Load(MenuLinks::DefaultPath());
  for (const std::string* link : {&links.RateUsAndriod, &links.MoreAppAndriod, &links.PrivacyPolicy,
                                  &links.FacebookLink, &links.TwitterLink, &links.YoutubeLink})
    EXPECT_TRUE(MenuLink::IsWebLink(*link)) << *link;
  for (const auto& line : hr::Log::Lines()) EXPECT_NE(line.level, hr::LogLevel::Error) << line.text;
}

TEST(MenuLinks, AMissingFileGivesEmptyLinksAndOneError) {
  hrtest::TempDir dir;
  hr::Log::ClearCapture();
  const MenuLinks links = MenuLinks::Load(dir.path() / "missing.json");
  EXPECT_TRUE(links.RateUsAndriod.empty());
  EXPECT_TRUE(links.YoutubeLink.empty());
  // ASSERT ends the test here when the count is wrong, so the [0] lookups below cannot index an
  // empty log.
  ASSERT_EQ(hr::Log::Lines().size(), 1u);
  EXPECT_EQ(hr::Log::Lines()[0].level, hr::LogLevel::Error);
  EXPECT_NE(hr::Log::Lines()[0].text.find("missing.json"), std::string::npos);
}

TEST(MenuLinks, AFileWithOneBadMemberKeepsTheOthers) {
  hrtest::TempDir dir;
  const auto path = dir.path() / "links.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before Load opens it.
  std::ofstream(path) << R"({"RateUsAndriod":"rm -rf /","PrivacyPolicy":"https://p.example/privacy"})";
  hr::Log::ClearCapture();
  const MenuLinks links = MenuLinks::Load(path);
  EXPECT_TRUE(links.RateUsAndriod.empty());
  EXPECT_EQ(links.PrivacyPolicy, "https://p.example/privacy");
  ASSERT_EQ(hr::Log::Lines().size(), 1u);
  EXPECT_NE(hr::Log::Lines()[0].text.find("RateUsAndriod"), std::string::npos);
}

}  // namespace
