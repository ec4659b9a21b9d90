/*
 * Puts two lookups in front of the menu sounds. Effect and Music first need the clip library and
 * then, through WithSound, the sound manager; a null at either ends the request silently. The two
 * switches carry no clip, so they go straight to WithSound and work without a library.
 */
#include "screens/MenuSounds.h"

#include "audio/AudioClipsSource.h"
#include "audio/SoundManager.h"

namespace MenuSounds {
namespace {
template <class F>
void WithSound(F&& f) {
  if (SoundManager* sound = SoundManager::Instance()) f(*sound);
}

template <class Pick>
void Effect(Pick&& pick) {
  AudioClipsSource* clips = AudioClipsSource::Instance.get();
  if (!clips) return;
  // The clip is picked inside the callback, so without a manager pick is not called at all.
  WithSound([&](SoundManager& s) { s.PlayEffect(pick(*clips)); });
}

template <class Pick>
void Music(Pick&& pick) {
  AudioClipsSource* clips = AudioClipsSource::Instance.get();
  if (!clips) return;
  WithSound([&](SoundManager& s) { s.PlayBackgroundMusic(pick(*clips)); });
}
}  // namespace

void Click() {
  Effect([](AudioClipsSource& c) { return c.GenericButtonClip; });
}

void PanelOpening() {
  Effect([](AudioClipsSource& c) { return c.PanelOpening; });
}

void MainMenuMusic() {
  Music([](AudioClipsSource& c) { return c.MainMenuClip; });
}

void LevelSelectionMusic() {
  Music([](AudioClipsSource& c) { return c.LevelSelectionClip; });
}

void SetMusicEnabled(bool on) {
  WithSound([&](SoundManager& s) { s.MusicEnabled(on); });
}

void SetEffectsEnabled(bool on) {
  WithSound([&](SoundManager& s) { s.EffectsEnabled(on); });
}

}  // namespace MenuSounds
