/*
 * Stores the chosen mode in the game manager, where level selection reads it, and asks for the
 * next scene. Button presses arrive through the named operations and Escape through the frame
 * update; both end in a scene change requested inside a WithGameManager callback.
 */
#include "screens/GameModeHandler.h"

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "screens/MenuSounds.h"
#include "screens/ScreenServices.h"

namespace {
constexpr std::string_view kModeScreen = "mode selection";
}

void GameModeHandler::Start() {
  ScreenServices::WithGameManager(kModeScreen, [](GameManager& gm) {
    gm.ModeSelectionGA();
    gm.ModeSelectionStart();
  });
}

void GameModeHandler::Update() {
  if (hr::Input::GetKeyDown("escape")) Back();
}

void GameModeHandler::ModeSelection(int ModeNo) {
  // Level selection and the level start index their lists by the mode.
  if (ModeNo < 0 || ModeNo >= kModeCount) {
    hr::Log::Error("screens: there is no game mode " + std::to_string(ModeNo) + "; the choice is ignored");
    return;
  }
  ScreenServices::WithGameManager(kModeScreen, [&](GameManager& gm) {
    gm.GameMode = ModeNo;
    MenuSounds::Click();
    // The loading screen finds its route by this flag, so it is raised before the scene change is
    // requested.
    gm.ToLevelSelection = true;
    gm.ChangeScene("Loading");
  });
}

void GameModeHandler::Back() {
  MenuSounds::Click();
  ScreenServices::WithGameManager(kModeScreen, [](GameManager& gm) { gm.ChangeScene("MainMenu"); });
}

void GameModeHandler::Operations(hr::OpList& ops) {
  ops.Add("ModeSelection", [this](int ModeNo) { ModeSelection(ModeNo); }).Add("Back", [this] { Back(); });
}
