// The clip library: named clip slots filled by each scene, reached as AudioClipsSource::Instance.
// It lives with its scene; the next scene's library takes over once it is gone.
// AudioManager adds a small clip player with two run-wide switches (sound, music) for buttons.
#pragma once
#include <initializer_list>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Sprite.h"

namespace hr {
class Button;
}

class AudioClipsSource : public hr::Component {
  HR_COMPONENT(AudioClipsSource)

 public:
  static inline hr::Ref<AudioClipsSource> Instance;

  hr::ClipRef MainMenuClip;
  hr::ClipRef LevelSelectionClip;
  hr::ClipRef GamePlayClip;
  hr::ClipRef PlayButtonClick;
  hr::ClipRef CloseButtonClip;
  hr::ClipRef GenericButtonClip;
  hr::ClipRef LevelFailedClip;
  hr::ClipRef LevelSuccessClip;
  hr::ClipRef AchievementUnlockedClip;
  hr::ClipRef JumpScars;
  hr::ClipRef typewritterEfect;
  hr::ClipRef grab;
  hr::ClipRef CarEngine;
  hr::ClipRef BullShout;
  hr::ClipRef PanelOpening;

  /// Fills every slot but those named from the game's clip bank (what a scene builder does; a
  /// scene leaves out the themes of other screens, so that it does not wait for them).
  void FillFromClipBank(std::initializer_list<std::string_view> leftEmpty = {});
  /// The slot of that name, null when unknown or empty.
  hr::ClipRef Slot(std::string_view slot);

  void Awake() override;
  bool WantsUpdates() const override { return false; }
  void Fields(hr::FieldList& fields) override;

 protected:
  /// The slots in declaration order, for inspection and lookup.
  void SlotFields(hr::FieldList& fields);
};

class AudioManager : public AudioClipsSource {
  HR_COMPONENT(AudioManager)

 public:
  static inline hr::Ref<AudioManager> Instance;

  hr::SpriteRef SoundBtnEnabledImage;
  hr::SpriteRef SoundBtnDisabledImage;
  hr::SpriteRef MusicBtnEnabledImage;
  hr::SpriteRef MusicBtnDisabledImage;
  hr::Ref<hr::AudioSource> SfxSource;
  hr::Ref<hr::AudioSource> SoundSource;

  /// Run-wide switches shared by every player; never stored.
  static inline bool IsSoundOn = true;
  static inline bool IsMusicOn = true;

  void PlaySingleBg(const hr::ClipRef& clip, float v, bool loop);
  void PlaySingleSfx(const hr::ClipRef& clip, float v);
  /// Plays source (created under the player when null) if sound is on and it is idle.
  void PlayOnShot(const hr::ClipRef& clip, float v, hr::AudioSource* source);
  void StopSingle();
  void StopSFx();
  void StopExtraSFx(hr::AudioSource* source);
  void ResumeBgSound();
  void SoundToggling(hr::Button& button);
  void MusicToggling(hr::Button& button);

  void Awake() override;
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  hr::AudioSource* CheckNullAudioSource(hr::AudioSource* audio, bool is3D);
  void setAudioPref(hr::AudioSource& source, const hr::ClipRef& clip, bool loop, float volume);
  static void ShowOnButton(hr::Button& button, const hr::SpriteRef& sprite);
};
