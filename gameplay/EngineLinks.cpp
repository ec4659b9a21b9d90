#include "gameplay/EngineLinks.h"

#include "engine/core/GameObject.h"

namespace gameplay {

namespace {
// Full health until the first hit; a new level resets it when the character starts.
float gPlayerHealth = 100.0f;
}  // namespace

void AnimTrigger(hr::GameObject&, std::string_view) {}
void AnimFloat(hr::GameObject&, std::string_view, float) {}
void AnimSpeed(hr::GameObject&, float) {}

void SetMainCameraFov(float) {}
void SetSkyRotation(float) {}

float SharedPlayerHealth() { return gPlayerHealth; }
void SetSharedPlayerHealth(float health) { gPlayerHealth = health; }

void EnableKitCharacter(hr::GameObject&, bool) {}

void PlayGameplayMusic() {}
void PlayButtonClip() {}
void PlayLevelSuccessClip() {}
void PlayLevelFailedClip() {}
void PlayBullShout() {}
void SetSoundsEnabled(bool) {}

}  // namespace gameplay
