/*
 * Passes gameplay's requests on to the camera, sky, character kit and sound manager, checking
 * first that each scene object is there. Camera and sky are kept in a reference the caller owns,
 * while sounds go through WithClip, which pairs a slot of the clip library with the manager.
 */
#include "gameplay/EngineLinks.h"

#include "audio/AudioClipsSource.h"
#include "audio/SoundManager.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Skybox.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "kit/CharacterKit.h"

namespace gameplay {

namespace {

using Slot = hr::ClipRef AudioClipsSource::*;

// Calls play at most once and before returning, so a lambda may capture locals by reference. A
// missing library, empty slot or missing manager means no call.
template <class Play>
void WithClip(Slot slot, Play play) {
  AudioClipsSource* clips = AudioClipsSource::Instance.get();
  if (clips == nullptr || !(clips->*slot)) return;
  if (SoundManager* sound = SoundManager::Instance()) play(*sound, clips->*slot);
}

// The effect's length when the manager would sound it now, else 0.
float PlayEffectFor(Slot slot) {
  float seconds = 0;
  WithClip(slot, [&](SoundManager& s, const hr::ClipRef& c) {
    // Leaves seconds at 0 while sounds are off, so a caller does not wait for an effect nobody
    // hears.
    if (!s.EnableSounds()) return;
    s.PlayEffect(c);
    seconds = c->length();
  });
  return seconds;
}

}  // namespace

void SetMainCameraFov(float degrees, hr::Ref<hr::Camera>& cache) {
  hr::Camera* cam = cache.get();
  // Still the main camera: a tagged one stays first while it is on.
  if (cam == nullptr || !cam->isActiveAndEnabled() || !cam->gameObject().CompareTag("MainCamera")) {
    // A failed lookup stores null, so the next call searches again.
    cam = hr::Camera::main();
    cache = cam;
  }
  if (cam != nullptr) cam->fieldOfView = degrees;
}

void SetSkyRotation(float degrees, hr::Ref<hr::Skybox>& cache) {
  hr::Skybox* sky = cache.get();
  // Any sky that is switched on will do; unlike the camera, it needs no tag.
  if (sky == nullptr || !sky->isActiveAndEnabled()) {
    sky = hr::FindObjectOfType<hr::Skybox>();
    cache = sky;
  }
  if (sky != nullptr) (void)sky->material.SetFloat("_Rotation", degrees);
}

// A static member holds this, so it keeps its value until something writes it.
float SharedPlayerHealth() { return hr::CharacterHealth::currentHealth; }
void SetSharedPlayerHealth(float health) { hr::CharacterHealth::currentHealth = health; }

// Parts the player lacks are skipped, and components other than these four keep their state.
void EnableKitCharacter(hr::GameObject& player, bool enabled) {
  auto enable = [&](hr::Component* part) {
    if (part != nullptr) part->SetEnabled(enabled);
  };
  enable(player.GetComponent<hr::CharacterMotor>());
  enable(player.GetComponent<hr::CharacterInput>());
  enable(player.GetComponent<hr::CharacterRagdoll>());
  enable(player.GetComponent<hr::CharacterActions>());
}

void PlayGameplayMusic() {
  // Goes straight to the manager, without the EnableSounds test that effects get.
  WithClip(&AudioClipsSource::GamePlayClip, [](SoundManager& s, const hr::ClipRef& c) { s.PlayBackgroundMusic(c); });
}
float PlayButtonClip() { return PlayEffectFor(&AudioClipsSource::GenericButtonClip); }
float PlayLevelSuccessClip() { return PlayEffectFor(&AudioClipsSource::LevelSuccessClip); }
float PlayLevelFailedClip() { return PlayEffectFor(&AudioClipsSource::LevelFailedClip); }
void PlayBullShout() {
  WithClip(&AudioClipsSource::BullShout, [](SoundManager& s, const hr::ClipRef& c) { s.PlayVocal(c); });
}
void PlayHooves() { (void)PlayEffectFor(&AudioClipsSource::CarEngine); }
void PlayPersonHit() {
  (void)PlayEffectFor(&AudioClipsSource::grab);
  (void)PlayEffectFor(&AudioClipsSource::JumpScars);
}
void PlayTypewriterKey() { (void)PlayEffectFor(&AudioClipsSource::typewritterEfect); }
void SetSoundsEnabled(bool enabled) {
  if (SoundManager* sound = SoundManager::Instance()) sound->EnableSounds(enabled);
}
void SetMusicOffEffectsSounding() {
  if (SoundManager* sound = SoundManager::Instance()) sound->MusicEnabled(false);
}

}  // namespace gameplay
