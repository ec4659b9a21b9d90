// Turns the current world into the renderer's plain frame descriptions: the shapes of every shown
// MeshRenderer, and the interface widgets in their draw order with the buttons' looks.
#pragma once

#include "engine/core/World.h"
#include "engine/draw/SceneFrame.h"
#include "engine/draw/UiDrawList.h"

namespace hr {
class Button;
}

namespace hr::render {

/// Camera and sky from the scene: the main Camera (position, turn, field of view, clip planes)
/// and the active Skybox's material ("_Rotation", "_Exposure", "_Tint", sky colours). Without a
/// camera the view looks at the origin from behind and above; without a sky the camera's
/// background colour is the backdrop.
void FillView(World& world, SceneFrame& frame);

/// Appends a draw item for every shown MeshRenderer of the world.
void CollectMeshes(World& world, SceneFrame& frame);

/// Replaces out's commands with the world's shown widgets, back to front.
void BuildUiDrawList(UiDrawList& out);

enum class ButtonLook { Normal, Hover, Pressed, Disabled };
ButtonLook LookOf(const Button& button);
/// The colour of a button's own image in a look.
Rgba TintFor(ButtonLook look, Rgba base);

}  // namespace hr::render
