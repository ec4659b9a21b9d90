// Draws the world's effects (engine/fx): particles as shapes of the 3D frame, flying coins as
// discs of the interface, beneath the canvases as the world bars are.
#pragma once
#include <glm/glm.hpp>

#include "engine/core/World.h"
#include "engine/draw/SceneFrame.h"
#include "engine/draw/UiDrawList.h"

namespace hr::render {

/// Appends a draw item for every live particle.
void CollectEffects(World& world, SceneFrame& frame);

/// Puts the flying coins beneath the canvases' widgets of `list`, placed through `viewProjection`.
void AddFlyingCoins(World& world, const glm::mat4& viewProjection, UiDrawList& list);

}  // namespace hr::render
