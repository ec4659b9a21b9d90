// The game's scenes: registration of the seven named scenes and the start-up bootstrap that the
// executable calls. The first scene holds the long-lived managers.
#pragma once

namespace hr::game {

inline constexpr const char* kFirstScene = "Splash";
inline constexpr const char* kSceneNames[] = {"Splash",         "MainMenu",      "Loading", "ModeSelection",
                                              "LevelSelection", "BullSelection", "GamePlay"};

/// Registers the builders of the seven scenes (screens not built yet are empty).
void RegisterGameScenes();
/// Creates the long-lived managers as the first scene does, for a start in another scene.
void CreateLongLivedManagers();
/// Puts the game's run-wide state back to a fresh start (shared records at their shipped values,
/// the singleton state, the player's switches, the analytics stand-in's run), for several runs in
/// one process. A process that runs once never needs it.
void ResetSharedState();

}  // namespace hr::game
