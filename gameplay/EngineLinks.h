// What gameplay asks of the cameras, the sky, the sound manager and the on-foot character kit,
// in one place. Each call does nothing when its piece is not in the scene (no main camera, no
// sky, an empty clip slot), so a level without a renderer or sounds still plays.
#pragma once

#include "engine/core/Object.h"

namespace hr {
class Camera;
class GameObject;
class Skybox;
}  // namespace hr

namespace gameplay {

/// The scene's main camera's field of view. [degrees] The camera found is kept in `cache` and
/// looked up again only once it stops being the main one (the lookup walks the whole scene).
void SetMainCameraFov(float degrees, hr::Ref<hr::Camera>& cache);

/// The sky material's "_Rotation" property. [degrees] The sky found is kept in `cache` as above.
void SetSkyRotation(float degrees, hr::Ref<hr::Skybox>& cache);

/// The on-foot character's health, shared by every character of the kit (read and written by
/// the player's damage and read by the enemy bulls).
float SharedPlayerHealth();
void SetSharedPlayerHealth(float health);

/// Enables (or disables) the on-foot character's controller, input, ragdoll and action handler.
void EnableKitCharacter(hr::GameObject& player, bool enabled);

// Sound requests, through the sound manager with the scene's clip library. Each does nothing
// while the sound is off or the clip slot is empty. The effects return the clip's length in
// seconds (0 when nothing was asked for), so that a caller can let it be heard out.
void PlayGameplayMusic();
float PlayButtonClip();
float PlayLevelSuccessClip();
float PlayLevelFailedClip();
void PlayBullShout();
/// Hooves at a gallop under the charge.
void PlayHooves();
/// A person hit: the thud and the crowd's screams and running feet.
void PlayPersonHit();
/// One key of the objective's typewriter.
void PlayTypewriterKey();
void SetSoundsEnabled(bool enabled);
/// Music off at once, effects still sounding (no new ones start): the first half of switching
/// the sound off while a last effect plays out; SetSoundsEnabled(false) completes it.
void SetMusicOffEffectsSounding();

}  // namespace gameplay
