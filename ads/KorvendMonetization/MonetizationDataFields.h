// Name tables of MonetizationData's fields, for code that reads or lists them by name.
#pragma once

#include <array>
#include <cstdint>

#include "ads/KorvendMonetization/MonetizationData.h"

namespace KorvendMonetization {

// Pairs a field's name with a pointer to the member, so one table serves any MonetizationData
// object: `data.*entry.field` reads or writes the field in that object.
struct MonetizationIntField {
  const char* name;
  // An offset-like handle without an object of its own; it has to be applied to a record before
  // there is a value.
  std::int32_t MonetizationData::*field;
};
// A separate type from the integer entry because a pointer to a bool member cannot be stored as a
// pointer to an int32 member.
struct MonetizationBoolField {
  const char* name;
  bool MonetizationData::*field;
};

// The 26 entries are 7 PI, 6 PB, 7 PR and 6 PBB fields, in declaration order. The size is written
// out, so a new field needs a new entry and a higher count: too many entries do not compile, while
// too few leave null names and null member pointers at the end.
inline constexpr std::array<MonetizationIntField, 26> kMonetizationIntFields = {{
    {"PI1", &MonetizationData::PI1},   {"PI2", &MonetizationData::PI2},   {"PI3", &MonetizationData::PI3},
    {"PI4", &MonetizationData::PI4},   {"PI5", &MonetizationData::PI5},   {"PI6", &MonetizationData::PI6},
    {"PI7", &MonetizationData::PI7},   {"PB1", &MonetizationData::PB1},   {"PB2", &MonetizationData::PB2},
    {"PB3", &MonetizationData::PB3},   {"PB4", &MonetizationData::PB4},   {"PB5", &MonetizationData::PB5},
    {"PB6", &MonetizationData::PB6},   {"PR1", &MonetizationData::PR1},   {"PR2", &MonetizationData::PR2},
    {"PR3", &MonetizationData::PR3},   {"PR4", &MonetizationData::PR4},   {"PR5", &MonetizationData::PR5},
    {"PR6", &MonetizationData::PR6},   {"PR7", &MonetizationData::PR7},   {"PBB1", &MonetizationData::PBB1},
    {"PBB2", &MonetizationData::PBB2}, {"PBB3", &MonetizationData::PBB3}, {"PBB4", &MonetizationData::PBB4},
    {"PBB5", &MonetizationData::PBB5}, {"PBB6", &MonetizationData::PBB6},
}};

// The 40 entries are isTesting, 7 interstitial, 16 banner, RewardedVideo, AppOpen and 14
// big-banner switches. isTesting has to stay first, because MonetizationDataView lists entry 0
// ahead of the integers and the rest after them. The count follows the same rule as in the integer
// table.
inline constexpr std::array<MonetizationBoolField, 40> kMonetizationBoolFields = {{
    {"isTesting", &MonetizationData::isTesting},
    {"PlayBtnInt", &MonetizationData::PlayBtnInt},
    {"LevelBtnInt", &MonetizationData::LevelBtnInt},
    {"CompleteInt", &MonetizationData::CompleteInt},
    {"FailInt", &MonetizationData::FailInt},
    {"PauseBtnInt", &MonetizationData::PauseBtnInt},
    {"HomeBtnInt", &MonetizationData::HomeBtnInt},
    {"ExitBtnInt", &MonetizationData::ExitBtnInt},
    {"FirstSceneB", &MonetizationData::FirstSceneB},
    {"MainMenuB", &MonetizationData::MainMenuB},
    {"SettingB", &MonetizationData::SettingB},
    {"InfoB", &MonetizationData::InfoB},
    {"ExitB", &MonetizationData::ExitB},
    {"LoadingB", &MonetizationData::LoadingB},
    {"LevelSelectionB", &MonetizationData::LevelSelectionB},
    {"ModeSelectionB", &MonetizationData::ModeSelectionB},
    {"CharacterSelectionB", &MonetizationData::CharacterSelectionB},
    {"GarageSelectionB", &MonetizationData::GarageSelectionB},
    {"GamePlayB", &MonetizationData::GamePlayB},
    {"PauseB", &MonetizationData::PauseB},
    {"CompleteB", &MonetizationData::CompleteB},
    {"FailB", &MonetizationData::FailB},
    {"WatchVideoB", &MonetizationData::WatchVideoB},
    {"OtherSceneB", &MonetizationData::OtherSceneB},
    {"RewardedVideo", &MonetizationData::RewardedVideo},
    {"AppOpen", &MonetizationData::AppOpen},
    {"FirstSceneBB", &MonetizationData::FirstSceneBB},
    {"SettingBB", &MonetizationData::SettingBB},
    {"InfoBB", &MonetizationData::InfoBB},
    {"ExitBB", &MonetizationData::ExitBB},
    {"LoadingBB", &MonetizationData::LoadingBB},
    {"LevelSelectionBB", &MonetizationData::LevelSelectionBB},
    {"ModeSelectionBB", &MonetizationData::ModeSelectionBB},
    {"CharacterSelectionBB", &MonetizationData::CharacterSelectionBB},
    {"GarageSelectionBB", &MonetizationData::GarageSelectionBB},
    {"PauseBB", &MonetizationData::PauseBB},
    {"CompleteBB", &MonetizationData::CompleteBB},
    {"FailBB", &MonetizationData::FailBB},
    {"WatchVideoBB", &MonetizationData::WatchVideoBB},
    {"OtherSceneBB", &MonetizationData::OtherSceneBB},
}};

}  // namespace KorvendMonetization
