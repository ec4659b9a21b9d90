// The menu screens' sound requests: button clicks, panel openings, the menu and level-selection music and the two
// switches of the settings panel, sent to the sound manager with clips from the scene's clip
// library. A missing manager or library (at shutdown, or in a bare test scene) plays nothing.
#pragma once

namespace MenuSounds {

/// GenericButtonClip as an effect.
void Click();
/// PanelOpening as an effect.
void PanelOpening();
/// MainMenuClip as the looping background music, from its beginning.
void MainMenuMusic();
/// LevelSelectionClip as the looping background music, from its beginning.
void LevelSelectionMusic();
/// The sound manager's music switch.
void SetMusicEnabled(bool on);
/// The sound manager's effects switch.
void SetEffectsEnabled(bool on);

}  // namespace MenuSounds
