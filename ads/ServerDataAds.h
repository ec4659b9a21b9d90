// The ads configuration document and its conversion into MonetizationData.
// The document is one JSON object of text values named like the members below; a member that is
// missing, or whose value is not a JSON string, counts as absent. Pure functions, no engine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ads/KorvendMonetization/MonetizationData.h"

struct ServerDataAds {
  using Text = std::optional<std::string>;

  Text isTesting;
  Text PI1;
  Text PI2;
  Text PI3;
  Text PI4;
  Text PI5;
  Text PI6;
  Text PI7;
  Text PB1;
  Text PB2;
  Text PB3;
  Text PB4;
  Text PB5;
  Text PB6;
  Text PR1;
  Text PR2;
  Text PR3;
  Text PR4;
  Text PR5;
  Text PR6;
  Text PR7;
  Text PBB1;
  Text PBB2;
  Text PBB3;
  Text PBB4;
  Text PBB5;
  Text PBB6;
  Text PlayBtnInt;
  Text LevelBtnInt;
  Text CompleteInt;
  Text FailInt;
  Text PauseBtnInt;
  Text HomeBtnInt;
  Text ExitBtnInt;
  Text RewardedVideo;
  Text AppOpen;
  Text FirstSceneB;
  Text MainMenuB;
  Text SettingB;
  Text InfoB;
  Text ExitB;
  Text LoadingB;
  Text LevelSelectionB;
  Text ModeSelectionB;
  Text CharacterSelectionB;
  Text GarageSelectionB;
  Text GamePlayB;
  Text PauseB;
  Text CompleteB;
  Text FailB;
  Text WatchVideoB;
  Text OtherSceneB;
  Text FirstSceneBB;
  Text SettingBB;
  Text InfoBB;
  Text ExitBB;
  Text LoadingBB;
  Text LevelSelectionBB;
  Text ModeSelectionBB;
  Text CharacterSelectionBB;
  Text GarageSelectionBB;
  Text PauseBB;
  Text CompleteBB;
  Text FailBB;
  Text WatchVideoBB;
  Text OtherSceneBB;

  struct Member {
    const char* name;
    Text ServerDataAds::*field;
  };
  /// Every member in declaration order, for reading and writing the record by key.
  static const std::array<Member, 66>& Members();
};

/// "true" turns testing on; anything else, absence included, leaves it off.
[[nodiscard]] bool IsTestingCheckSetFromServer(const ServerDataAds::Text& ServerData);
/// Priority word to network code, or `value` when the text is not one of the seven words.
[[nodiscard]] std::int32_t PrioritySetFromServer(const ServerDataAds::Text& ServerData, std::int32_t value);
/// "false" turns a switch off; anything else, absence included, leaves it on.
[[nodiscard]] bool ChecksSetFromServer(const ServerDataAds::Text& ServerData);

/// Reads a downloaded body. Empty text gives a record with every member absent; text that is not
/// a JSON object (malformed, null, an array, ...) gives nothing and a one-line reason in `error`.
[[nodiscard]] std::optional<ServerDataAds> ReadServerDataAds(std::string_view body, std::string& error);

/// Writes every converted field of `target`, in the fixed order; PI3-PI7, PB2-PB6, PR3-PR7 and
/// PBB2-PBB6 are never touched.
void ApplyServerDataAds(const ServerDataAds& data, KorvendMonetization::MonetizationData& target);
