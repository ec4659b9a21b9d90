/*
 * Checks how the server's ads document becomes a MonetizationData record. ReadServerDataAds parses
 * the text into optional strings, one for each known key, and ApplyServerDataAds turns those into
 * numbers and switches through three small rules, which are tested first on their own. Absent,
 * misspelt and non-string values do not fail; they give the defaults. Only text that is not a JSON
 * object is an error, with the empty body as the exception.
 */
#include "ads/ServerDataAds.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/KorvendMonetization/MonetizationDataFields.h"

namespace {

using KorvendMonetization::kMonetizationBoolFields;
using KorvendMonetization::kMonetizationIntFields;
using KorvendMonetization::MonetizationData;
using Text = ServerDataAds::Text;

// An empty optional means the key is absent, which is not the same input as an empty string even
// where both give the same result.
struct TextCase {
  Text text;
  bool expected;
};

// Comparison is exact, with no trimming or case folding, so anything unexpected leaves testing
// off.
TEST(IsTestingCheckSetFromServer, OnlyTheExactLowerCaseTrueTurnsTestingOn) {
  const TextCase cases[] = {
      {std::nullopt, false}, {"true", true}, {"True", false}, {"TRUE", false}, {" true", false},
      {"true ", false},      {"1", false},   {"", false},     {"yes", false},  {"false", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsTestingCheckSetFromServer(c.text), c.expected) << c.text.value_or("(absent)");
  }
}

// The mirror image of the testing rule: a switch is on unless the text is exactly "false", so "0",
// "no" and "off" all leave it on.
TEST(ChecksSetFromServer, OnlyTheExactLowerCaseFalseTurnsASwitchOff) {
  const TextCase cases[] = {
      {std::nullopt, true}, {"false", false}, {"true", true}, {"False", true}, {"FALSE", true},
      {"0", true},          {"no", true},     {"", true},     {"off", true},   {"false ", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChecksSetFromServer(c.text), c.expected) << c.text.value_or("(absent)");
  }
}

// The codes run from 0 for "Pexal" to 6 for "SimpleLow". Where the word is unknown the fallback
// comes back as given, even a negative one: "Medium" with -3 gives -3. Fallbacks differ from the
// word's code, so a match cannot be mistaken for the default.
TEST(PrioritySetFromServer, EachWordGivesItsCodeAndAnythingElseTheDefault) {
  const struct {
    Text text;
    std::int32_t fallback;
    std::int32_t expected;
  } cases[] = {
      {"Pexal", 1, 0},      {"UltraHigh", 0, 1},  {"SuperHigh", 0, 2},  {"SimpleHigh", 0, 3}, {"SuperMed", 0, 4},
      {"SimpleMed", 0, 5},  {"SimpleLow", 0, 6},  {std::nullopt, 1, 1}, {std::nullopt, 0, 0}, {"pexal", 1, 1},
      {"ultrahigh", 0, 0},  {"ULTRAHIGH", 0, 0},  {"", 1, 1},           {"UltraHigh ", 0, 0}, {"0", 1, 1},
      {"Ultra High", 0, 0}, {"SimpleLow", 42, 6}, {"Medium", -3, -3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrioritySetFromServer(c.text, c.fallback), c.expected)
        << c.text.value_or("(absent)") << " default " << c.fallback;
  }
}

// Parses and converts in one step, into a record that starts all zero. It uses EXPECT because
// gtest's ASSERT macros need a function returning void; after a parse failure the case goes on
// with the zero record.
MonetizationData Convert(const std::string& body) {
  std::string error;
  const auto data = ReadServerDataAds(body, error);
  EXPECT_TRUE(data.has_value()) << error;
  MonetizationData m;
  if (data) ApplyServerDataAds(*data, m);
  return m;
}

void ExpectDefaults(const MonetizationData& m) {
  EXPECT_FALSE(m.isTesting);
  EXPECT_EQ(m.PI1, 1);
  EXPECT_EQ(m.PI2, 0);
  EXPECT_EQ(m.PB1, 1);
  EXPECT_EQ(m.PR1, 1);
  EXPECT_EQ(m.PR2, 0);
  EXPECT_EQ(m.PBB1, 1);
  for (const auto& f : kMonetizationIntFields) {
    const std::string name = f.name;
    // The remaining numbers must be 0, which is what a new record holds, so this shows that the
    // conversion leaves them alone.
    if (name == "PI1" || name == "PI2" || name == "PB1" || name == "PR1" || name == "PR2" || name == "PBB1") continue;
    EXPECT_EQ(m.*f.field, 0) << name;
  }
  for (const auto& f : kMonetizationBoolFields) {
    if (std::string(f.name) == "isTesting") continue;
    EXPECT_TRUE(m.*f.field) << f.name;
  }
}

TEST(ServerDataAds, AnEmptyObjectGivesExactlyTheDefaults) { ExpectDefaults(Convert("{}")); }

// An empty body counts as an empty document, while a single space is an error, as the list of bad
// texts further down shows.
TEST(ServerDataAds, AnEmptyBodyGivesExactlyTheDefaults) { ExpectDefaults(Convert("")); }

TEST(ServerDataAds, AFullDocumentSetsEveryConvertedField) {
  // Each converted key gets a value that differs from its default, for instance 0 for PI1 instead
  // of 1 and 2 for PI2 instead of 0, so a key that is skipped cannot go unnoticed.
  nlohmann::json doc = nlohmann::json::object();
  doc["isTesting"] = "true";
  doc["PI1"] = "Pexal";
  doc["PI2"] = "SuperHigh";
  doc["PB1"] = "SimpleHigh";
  doc["PR1"] = "SuperMed";
  doc["PR2"] = "SimpleMed";
  doc["PBB1"] = "SimpleLow";
  for (const auto& f : kMonetizationBoolFields) {
    if (std::string(f.name) != "isTesting") doc[f.name] = "false";
  }
  // Declared but never converted.
  for (const char* k : {"PI3", "PI7", "PB2", "PB6", "PR3", "PR7", "PBB2", "PBB6"}) doc[k] = "UltraHigh";
  doc["SomethingElse"] = "false";

  const MonetizationData m = Convert(doc.dump());
  EXPECT_TRUE(m.isTesting);
  EXPECT_EQ(m.PI1, 0);
  EXPECT_EQ(m.PI2, 2);
  EXPECT_EQ(m.PB1, 3);
  EXPECT_EQ(m.PR1, 4);
  EXPECT_EQ(m.PR2, 5);
  EXPECT_EQ(m.PBB1, 6);
  for (const auto& f : kMonetizationBoolFields) {
    if (std::string(f.name) != "isTesting") {
      EXPECT_FALSE(m.*f.field) << f.name;
    }
  }
  // Covers all the unconverted priorities, including those the document left out. The ones set to
  // "UltraHigh" would read 1 if they were converted.
  for (const char* k : {"PI3", "PI4", "PI5", "PI6", "PI7", "PB2",  "PB3",  "PB4",  "PB5",  "PB6",
                        "PR3", "PR4", "PR5", "PR6", "PR7", "PBB2", "PBB3", "PBB4", "PBB5", "PBB6"}) {
    for (const auto& f : kMonetizationIntFields) {
      if (std::string(f.name) == k) {
        EXPECT_EQ(m.*f.field, 0) << k;
      }
    }
  }
}

TEST(ServerDataAds, EachSwitchIsReadFromItsOwnKey) {
  for (const auto& target : kMonetizationBoolFields) {
    const std::string name = target.name;
    // Skipped because its rule is reversed: "false" is already its default and would prove
    // nothing.
    if (name == "isTesting") continue;
    const MonetizationData m = Convert(nlohmann::json{{name, "false"}}.dump());
    for (const auto& f : kMonetizationBoolFields) {
      if (std::string(f.name) == "isTesting") continue;
      // The switch named in the document is the only one expected to be off. The comparison is by
      // text, since name is a std::string.
      EXPECT_EQ(m.*f.field, f.name != name) << "document sets " << name << ", checking " << f.name;
    }
  }
}

TEST(ServerDataAds, EachPriorityIsReadFromItsOwnKey) {
  for (const char* key : {"PI1", "PI2", "PB1", "PR1", "PR2", "PBB1"}) {
    const MonetizationData m = Convert(nlohmann::json{{key, "SimpleLow"}}.dump());
    const std::pair<const char*, std::int32_t> fields[] = {{"PI1", m.PI1}, {"PI2", m.PI2}, {"PB1", m.PB1},
                                                           {"PR1", m.PR1}, {"PR2", m.PR2}, {"PBB1", m.PBB1}};
    for (const auto& [name, value] : fields) {
      // The second choices default to 0, the video network, and the others to 1, the banner
      // network. The 6 written by the document equals neither, so a value landing in the wrong
      // field is seen.
      const std::int32_t fallback = (std::string(name) == "PI2" || std::string(name) == "PR2") ? 0 : 1;
      EXPECT_EQ(value, std::string(name) == key ? 6 : fallback) << "document sets " << key << ", checking " << name;
    }
  }
}

// A single capital letter leaves isTesting off, and the manager then gives the banner network
// adapter its BannerNet ids instead of the sample ones.
TEST(ServerDataAds, CapitalisedTestingMeansLiveUnits) {
  EXPECT_FALSE(Convert(R"({"isTesting":"True"})").isTesting);
  EXPECT_TRUE(Convert(R"({"isTesting":"true"})").isTesting);
}

// Equal choices are passed on as they are. The manager then has no other network to fall back to.
TEST(ServerDataAds, BothInterstitialChoicesMayNameTheBannerNetwork) {
  const MonetizationData m = Convert(R"({"PI1":"UltraHigh","PI2":"UltraHigh"})");
  EXPECT_EQ(m.PI1, 1);
  EXPECT_EQ(m.PI2, 1);
}

// The code 2 is not replaced by the default here; it is the manager that finds no network for it
// and moves on to PR2.
TEST(ServerDataAds, AWordForNoNetworkIsKept) {
  const MonetizationData m = Convert(R"({"PR1":"SuperHigh"})");
  EXPECT_EQ(m.PR1, 2);
  EXPECT_EQ(m.PR2, 0);
}

// Each value here would change the result if it were converted by its meaning: JSON true for
// isTesting, 0 for PI1, false for RewardedVideo. Only strings count, so the defaults stand, and
// the document as a whole is still accepted.
TEST(ServerDataAds, AMemberThatIsNotAStringCountsAsAbsent) {
  const MonetizationData m =
      Convert(R"({"isTesting":true,"PI1":0,"PR2":1,"RewardedVideo":false,"AppOpen":0,"PauseB":null,"FailBB":["false"],)"
              R"("ExitB":{"v":"false"}})");
  EXPECT_FALSE(m.isTesting);
  EXPECT_EQ(m.PI1, 1);
  EXPECT_EQ(m.PR2, 0);
  EXPECT_TRUE(m.RewardedVideo);
  EXPECT_TRUE(m.AppOpen);
  EXPECT_TRUE(m.PauseB);
  EXPECT_TRUE(m.FailBB);
  EXPECT_TRUE(m.ExitB);
}

TEST(ServerDataAds, KeysAreCaseSensitive) {
  const MonetizationData m = Convert(R"({"pi1":"Pexal","rewardedvideo":"false","ISTESTING":"true"})");
  EXPECT_EQ(m.PI1, 1);
  EXPECT_TRUE(m.RewardedVideo);
  EXPECT_FALSE(m.isTesting);
}

TEST(ServerDataAds, ReadingKeepsTheTextsAsGiven) {
  std::string error;
  const auto data = ReadServerDataAds(R"({"PI1":"Pexal","PI3":"UltraHigh","ExitBB":"","Unknown":"x"})", error);
  ASSERT_TRUE(data);
  EXPECT_EQ(data->PI1, Text{"Pexal"});
  EXPECT_EQ(data->PI3, Text{"UltraHigh"});
  EXPECT_EQ(data->ExitBB, Text{""});
  EXPECT_EQ(data->PI2, std::nullopt);
  int present = 0;
  // Three are present: PI1, PI3 and ExitBB, whose empty string counts as given. PI3 is kept at
  // this stage although it is never converted, and the unknown key leaves no trace.
  for (const auto& member : ServerDataAds::Members()) present += (*data.*member.field).has_value();
  EXPECT_EQ(present, 3);
}

TEST(ServerDataAds, TheMemberTableNamesEachMemberOnceInOrder) {
  const auto& members = ServerDataAds::Members();
  EXPECT_STREQ(members.front().name, "isTesting");
  EXPECT_STREQ(members.back().name, "OtherSceneBB");
  // Two checks for each entry. Filling one member must show under one name, so no two entries
  // share a member, and a document using the entry's name as its key must fill that same member.
  for (std::size_t i = 0; i < members.size(); ++i) {
    ServerDataAds d;
    (d.*members[i].field).emplace(1, 'x');
    int present = 0;
    for (const auto& m : members) present += (d.*m.field).has_value();
    EXPECT_EQ(present, 1) << members[i].name;
    const nlohmann::json doc{{members[i].name, "v"}};
    std::string error;
    const auto read = ReadServerDataAds(doc.dump(), error);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read.*members[i].field, Text{"v"}) << members[i].name;
  }
}

// Covers valid JSON of the wrong kind, broken JSON, and a good object followed by more text.
// Besides the empty result, the caller must get a message in error.
TEST(ServerDataAds, TextThatIsNotAJsonObjectIsAnError) {
  for (const char* body : {"null", "[]", "[{}]", "\"text\"", "42", "true", "{", "{\"PI1\":}", "not json",
                           "{\"PI1\":\"Pexal\"} trailing", " "}) {
    SCOPED_TRACE(body);
    std::string error;
    EXPECT_FALSE(ReadServerDataAds(body, error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

TEST(ServerDataAds, DeepNestingIsAnErrorNotACrash) {
  // A parser that calls itself for each level would run out of stack at 200000 levels. This text
  // is well formed, but it is an array and so is refused.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  std::string error;
  EXPECT_FALSE(ReadServerDataAds(deep, error).has_value());
  // The same depth under an unknown key inside an object is accepted, and PI1 next to it must
  // still be read.
  const std::string deepInside = R"({"PI1":"Pexal","x":)" + std::string(200000, '[') + std::string(200000, ']') + "}";
  const auto read = ReadServerDataAds(deepInside, error);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->PI1, Text{"Pexal"});
}

}  // namespace
