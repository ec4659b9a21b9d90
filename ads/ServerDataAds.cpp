/*
 * Turns the downloaded ads text into the numbers and switches of MonetizationData in two steps.
 * ReadServerDataAds parses the body and copies its string values into a ServerDataAds through the
 * key table of Members(); ApplyServerDataAds then sends the text of each converted field through
 * one of three small converters, which also decide what absence means. A value that is not
 * understood costs only its own field, while a body that is not a JSON object ends the first step
 * and leaves no record to apply.
 */
#include "ads/ServerDataAds.h"

#include <nlohmann/json.hpp>

// Pairs each JSON key with a pointer to the member it fills, so the reader can loop instead of
// naming fields. A new member needs an entry here, or it is never read, and the size 66 must grow
// with it: surplus entries do not compile, but missing ones would leave null names and null member
// pointers at the end.
const std::array<ServerDataAds::Member, 66>& ServerDataAds::Members() {
  static const std::array<Member, 66> members = {{
      {"isTesting", &ServerDataAds::isTesting},
      {"PI1", &ServerDataAds::PI1},
      {"PI2", &ServerDataAds::PI2},
      {"PI3", &ServerDataAds::PI3},
      {"PI4", &ServerDataAds::PI4},
      {"PI5", &ServerDataAds::PI5},
      {"PI6", &ServerDataAds::PI6},
      {"PI7", &ServerDataAds::PI7},
      {"PB1", &ServerDataAds::PB1},
      {"PB2", &ServerDataAds::PB2},
      {"PB3", &ServerDataAds::PB3},
      {"PB4", &ServerDataAds::PB4},
      {"PB5", &ServerDataAds::PB5},
      {"PB6", &ServerDataAds::PB6},
      {"PR1", &ServerDataAds::PR1},
      {"PR2", &ServerDataAds::PR2},
      {"PR3", &ServerDataAds::PR3},
      {"PR4", &ServerDataAds::PR4},
      {"PR5", &ServerDataAds::PR5},
      {"PR6", &ServerDataAds::PR6},
      {"PR7", &ServerDataAds::PR7},
      {"PBB1", &ServerDataAds::PBB1},
      {"PBB2", &ServerDataAds::PBB2},
      {"PBB3", &ServerDataAds::PBB3},
      {"PBB4", &ServerDataAds::PBB4},
      {"PBB5", &ServerDataAds::PBB5},
      {"PBB6", &ServerDataAds::PBB6},
      {"PlayBtnInt", &ServerDataAds::PlayBtnInt},
      {"LevelBtnInt", &ServerDataAds::LevelBtnInt},
      {"CompleteInt", &ServerDataAds::CompleteInt},
      {"FailInt", &ServerDataAds::FailInt},
      {"PauseBtnInt", &ServerDataAds::PauseBtnInt},
      {"HomeBtnInt", &ServerDataAds::HomeBtnInt},
      {"ExitBtnInt", &ServerDataAds::ExitBtnInt},
      {"RewardedVideo", &ServerDataAds::RewardedVideo},
      {"AppOpen", &ServerDataAds::AppOpen},
      {"FirstSceneB", &ServerDataAds::FirstSceneB},
      {"MainMenuB", &ServerDataAds::MainMenuB},
      {"SettingB", &ServerDataAds::SettingB},
      {"InfoB", &ServerDataAds::InfoB},
      {"ExitB", &ServerDataAds::ExitB},
      {"LoadingB", &ServerDataAds::LoadingB},
      {"LevelSelectionB", &ServerDataAds::LevelSelectionB},
      {"ModeSelectionB", &ServerDataAds::ModeSelectionB},
      {"CharacterSelectionB", &ServerDataAds::CharacterSelectionB},
      {"GarageSelectionB", &ServerDataAds::GarageSelectionB},
      {"GamePlayB", &ServerDataAds::GamePlayB},
      {"PauseB", &ServerDataAds::PauseB},
      {"CompleteB", &ServerDataAds::CompleteB},
      {"FailB", &ServerDataAds::FailB},
      {"WatchVideoB", &ServerDataAds::WatchVideoB},
      {"OtherSceneB", &ServerDataAds::OtherSceneB},
      {"FirstSceneBB", &ServerDataAds::FirstSceneBB},
      {"SettingBB", &ServerDataAds::SettingBB},
      {"InfoBB", &ServerDataAds::InfoBB},
      {"ExitBB", &ServerDataAds::ExitBB},
      {"LoadingBB", &ServerDataAds::LoadingBB},
      {"LevelSelectionBB", &ServerDataAds::LevelSelectionBB},
      {"ModeSelectionBB", &ServerDataAds::ModeSelectionBB},
      {"CharacterSelectionBB", &ServerDataAds::CharacterSelectionBB},
      {"GarageSelectionBB", &ServerDataAds::GarageSelectionBB},
      {"PauseBB", &ServerDataAds::PauseBB},
      {"CompleteBB", &ServerDataAds::CompleteBB},
      {"FailBB", &ServerDataAds::FailBB},
      {"WatchVideoBB", &ServerDataAds::WatchVideoBB},
      {"OtherSceneBB", &ServerDataAds::OtherSceneBB},
  }};
  return members;
}

// The match is exact, so "True" counts as off, and so does a bare JSON true, which the reader
// leaves absent.
bool IsTestingCheckSetFromServer(const ServerDataAds::Text& ServerData) { return ServerData && *ServerData == "true"; }

std::int32_t PrioritySetFromServer(const ServerDataAds::Text& ServerData, std::int32_t value) {
  if (!ServerData) return value;
  // The position in this list is the returned code, so reordering it changes the meaning of every
  // document: "Pexal" gives 0, "SuperHigh" gives 2, "SimpleLow" gives 6. Case matters too;
  // "superhigh" matches nothing and gives `value`.
  static constexpr std::array<std::string_view, 7> kWords = {"Pexal",    "UltraHigh", "SuperHigh", "SimpleHigh",
                                                             "SuperMed", "SimpleMed", "SimpleLow"};
  for (std::size_t i = 0; i < kWords.size(); ++i) {
    if (*ServerData == kWords[i]) return static_cast<std::int32_t>(i);
  }
  return value;
}

// The default is the reverse of the testing flag: only the exact text "false" switches off, so
// "False", "0" and an absent value all leave the switch on.
bool ChecksSetFromServer(const ServerDataAds::Text& ServerData) { return !(ServerData && *ServerData == "false"); }

std::optional<ServerDataAds> ReadServerDataAds(std::string_view body, std::string& error) {
  ServerDataAds data;
  // Must come before the parser, which throws on empty input and would turn "nothing downloaded"
  // into an error.
  if (body.empty()) return data;
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(body);
  } catch (const nlohmann::json::exception& e) {
    error = std::string("not JSON: ") + e.what();
    return std::nullopt;
  }
  // Valid JSON need not be an object: "[]" parses without an exception and is rejected here with
  // "expected a JSON object, got array".
  if (!doc.is_object()) {
    error = std::string("expected a JSON object, got ") + doc.type_name();
    return std::nullopt;
  }
  for (const auto& member : ServerDataAds::Members()) {
    auto it = doc.find(member.name);
    // The type test keeps get<std::string>() from throwing on numbers, booleans or null. With
    // {"PI1": 0} the member stays absent, and PI1 later takes its fallback of 1. Keys outside the
    // table are ignored.
    if (it != doc.end() && it->is_string()) data.*member.field = it->get<std::string>();
  }
  return data;
}

// Absent members are written as well, so earlier values in these fields do not survive. An empty
// record therefore gives testing off, the fallback priorities below and every switch on.
void ApplyServerDataAds(const ServerDataAds& d, KorvendMonetization::MonetizationData& m) {
  m.isTesting = IsTestingCheckSetFromServer(d.isTesting);
  // With both texts absent the interstitial pair becomes 1 and 0, two different networks; the
  // rewarded pair PR1 and PR2 falls back the same way.
  m.PI1 = PrioritySetFromServer(d.PI1, 1);
  m.PI2 = PrioritySetFromServer(d.PI2, 0);
  m.PB1 = PrioritySetFromServer(d.PB1, 1);
  m.PR1 = PrioritySetFromServer(d.PR1, 1);
  m.PR2 = PrioritySetFromServer(d.PR2, 0);
  m.PBB1 = PrioritySetFromServer(d.PBB1, 1);
  m.PlayBtnInt = ChecksSetFromServer(d.PlayBtnInt);
  m.LevelBtnInt = ChecksSetFromServer(d.LevelBtnInt);
  m.CompleteInt = ChecksSetFromServer(d.CompleteInt);
  m.FailInt = ChecksSetFromServer(d.FailInt);
  m.PauseBtnInt = ChecksSetFromServer(d.PauseBtnInt);
  m.HomeBtnInt = ChecksSetFromServer(d.HomeBtnInt);
  m.ExitBtnInt = ChecksSetFromServer(d.ExitBtnInt);
  m.RewardedVideo = ChecksSetFromServer(d.RewardedVideo);
  m.AppOpen = ChecksSetFromServer(d.AppOpen);
  m.FirstSceneB = ChecksSetFromServer(d.FirstSceneB);
  m.MainMenuB = ChecksSetFromServer(d.MainMenuB);
  m.SettingB = ChecksSetFromServer(d.SettingB);
  m.InfoB = ChecksSetFromServer(d.InfoB);
  m.ExitB = ChecksSetFromServer(d.ExitB);
  m.LoadingB = ChecksSetFromServer(d.LoadingB);
  m.LevelSelectionB = ChecksSetFromServer(d.LevelSelectionB);
  m.ModeSelectionB = ChecksSetFromServer(d.ModeSelectionB);
  m.CharacterSelectionB = ChecksSetFromServer(d.CharacterSelectionB);
  m.GarageSelectionB = ChecksSetFromServer(d.GarageSelectionB);
  m.GamePlayB = ChecksSetFromServer(d.GamePlayB);
  m.PauseB = ChecksSetFromServer(d.PauseB);
  m.CompleteB = ChecksSetFromServer(d.CompleteB);
  m.FailB = ChecksSetFromServer(d.FailB);
  m.WatchVideoB = ChecksSetFromServer(d.WatchVideoB);
  m.OtherSceneB = ChecksSetFromServer(d.OtherSceneB);
  m.FirstSceneBB = ChecksSetFromServer(d.FirstSceneBB);
  m.SettingBB = ChecksSetFromServer(d.SettingBB);
  m.InfoBB = ChecksSetFromServer(d.InfoBB);
  m.ExitBB = ChecksSetFromServer(d.ExitBB);
  m.LoadingBB = ChecksSetFromServer(d.LoadingBB);
  m.LevelSelectionBB = ChecksSetFromServer(d.LevelSelectionBB);
  m.ModeSelectionBB = ChecksSetFromServer(d.ModeSelectionBB);
  m.CharacterSelectionBB = ChecksSetFromServer(d.CharacterSelectionBB);
  m.GarageSelectionBB = ChecksSetFromServer(d.GarageSelectionBB);
  m.PauseBB = ChecksSetFromServer(d.PauseBB);
  m.CompleteBB = ChecksSetFromServer(d.CompleteBB);
  m.FailBB = ChecksSetFromServer(d.FailBB);
  m.WatchVideoBB = ChecksSetFromServer(d.WatchVideoBB);
  m.OtherSceneBB = ChecksSetFromServer(d.OtherSceneBB);
}
