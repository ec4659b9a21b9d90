// The sound manager: background music on one source, effects on another, and one switch that
// silences both. Reached as SoundManager::Instance(); the first request creates it on an object
// of its own that survives scene changes. Clips come from the callers (the clip library).
#pragma once
#include <optional>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "game/Singleton.h"

class SoundManager : public Singleton<SoundManager> {
  HR_COMPONENT(SoundManager)

 public:
  static constexpr const char* kSoundSettingsKey = "sounds_settings_key";

 private:
  hr::ClipRef _defaultBGClip;
  bool _soundEnabled = true;
  hr::Ref<hr::AudioSource> _BGAudioSource;
  hr::Ref<hr::AudioSource> _FGAudioSource;
  float _effectsVolume = 0;
  float _musicVolume = 0;

 public:
  bool EnableSounds() const { return _soundEnabled; }
  /// Sets the switch and enables or disables both sources, music first.
  void EnableSounds(bool v);
  bool MusicEnabled() const { return _soundEnabled; }
  /// Sets the switch and enables or disables the music source only.
  void MusicEnabled(bool v);
  bool EffectsEnabled() const { return _soundEnabled; }
  /// Sets the switch and enables or disables the effects source only.
  void EffectsEnabled(bool v);
  /// Stored raised to 0 if below; the source gets it clamped to [0, 1].
  void EffectsVolume(float v);
  void MusicVolume(float v);
  const hr::ClipRef& DefaultBGClip() const { return _defaultBGClip; }
  void DefaultBGClip(hr::ClipRef v) { _defaultBGClip = std::move(v); }

  void PlayBackgroundMusic(const hr::ClipRef& _clip);
  void PlayEffect(const hr::ClipRef& _clip);
  void PlayVocal(const hr::ClipRef& _clip);
  /// Plays on the effects source without testing the switch; status sets looping.
  void PlayEffect(const hr::ClipRef& _clip, bool status);
  void StopEffect(const hr::ClipRef& _clip);
  bool IsEffectsPlaying() const;
  void Play();
  void Pause();
  void Resume();

  hr::AudioSource* musicSource() const { return _BGAudioSource.get(); }
  hr::AudioSource* effectsSource() const { return _FGAudioSource.get(); }

  /// "True"/"False" in any letter case, blanks around ignored.
  static std::optional<bool> ParseSetting(std::string_view text);

  void Awake() override;
  bool WantsUpdates() const override { return false; }
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  void PersistSetting();
};
