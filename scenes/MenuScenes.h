// Builders of the menu scenes between the splash and a level: each creates the scene's canvas,
// panels and buttons, and the screen handler the buttons are bound to.
#pragma once

namespace hr::game {

void BuildMainMenuScene();
void BuildModeSelectionScene();
void BuildLevelSelectionScene();
void BuildBullSelectionScene();

}  // namespace hr::game
