// What gameplay asks of the animator, the cameras, the sound manager and the on-foot character
// kit, in one place: each call finds the piece on the object (or the scene) and does nothing
// when it is not there, so a level without a renderer or sounds still plays.
#pragma once
#include <string_view>

namespace hr {
class GameObject;
struct AudioClip;
}  // namespace hr

namespace gameplay {

void AnimTrigger(hr::GameObject& object, std::string_view trigger);
void AnimFloat(hr::GameObject& object, std::string_view parameter, float value);
void AnimSpeed(hr::GameObject& object, float speed);

/// The scene's main camera's field of view. [degrees]
void SetMainCameraFov(float degrees);

/// The sky material's "_Rotation" property. [degrees]
void SetSkyRotation(float degrees);

/// The on-foot character's health, shared by every character of the kit (read and written by
/// the player's damage and read by the enemy bulls).
float SharedPlayerHealth();
void SetSharedPlayerHealth(float health);

/// Enables (or disables) the on-foot character's controller, input, ragdoll and action handler.
void EnableKitCharacter(hr::GameObject& player, bool enabled);

// Sound requests, through the sound manager with the scene's clip library. Each does nothing
// while the sound is off or the clip slot is empty.
void PlayGameplayMusic();
void PlayButtonClip();
void PlayLevelSuccessClip();
void PlayLevelFailedClip();
void PlayBullShout();
void SetSoundsEnabled(bool enabled);

}  // namespace gameplay
