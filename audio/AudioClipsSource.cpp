/*
 * Keeps a library of sound clips in named slots and, on top of it, a player for music and effects.
 * One static table ties slot names to members, and listing, filling and lookup all walk it. The
 * player holds one source for music and one for effects, each made on first use, set up by
 * setAudioPref and only then started. The static flags IsMusicOn and IsSoundOn are read at each
 * play request, and the toggles change them together with a button's picture. Both types are
 * registered at the end of their code so that their fields can be inspected by name.
 */
#include "audio/AudioClipsSource.h"

#include <algorithm>

#include "audio/ClipBank.h"
#include "engine/core/LongLived.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Widgets.h"

namespace {
// A pointer to member names a slot without naming an object; this->*s.clip then picks that slot in
// whichever instance is running the code.
struct SlotEntry {
  const char* name;
  hr::ClipRef AudioClipsSource::*clip;
};
// The strings are keys: ClipBank::Get and Slot receive them exactly as spelled, so correcting a
// spelling here breaks lookups that use the old one. A clip member without a row is not listed,
// filled or found.
constexpr SlotEntry kSlots[] = {
    {"MainMenuClip", &AudioClipsSource::MainMenuClip},
    {"LevelSelectionClip", &AudioClipsSource::LevelSelectionClip},
    {"GamePlayClip", &AudioClipsSource::GamePlayClip},
    {"PlayButtonClick", &AudioClipsSource::PlayButtonClick},
    {"CloseButtonClip", &AudioClipsSource::CloseButtonClip},
    {"GenericButtonClip", &AudioClipsSource::GenericButtonClip},
    {"LevelFailedClip", &AudioClipsSource::LevelFailedClip},
    {"LevelSuccessClip", &AudioClipsSource::LevelSuccessClip},
    {"AchievementUnlockedClip", &AudioClipsSource::AchievementUnlockedClip},
    {"JumpScars", &AudioClipsSource::JumpScars},
    {"typewritterEfect", &AudioClipsSource::typewritterEfect},
    {"grab", &AudioClipsSource::grab},
    {"CarEngine", &AudioClipsSource::CarEngine},
    {"BullShout", &AudioClipsSource::BullShout},
    {"PanelOpening", &AudioClipsSource::PanelOpening},
};
}  // namespace

void AudioClipsSource::Awake() {
  if (!Instance) {
    Instance = this;
    return;
  }
  // Another library is live: this one does not take over, but its object outlives the scene.
  hr::GameObject::DontDestroyOnLoad(gameObject());
}

void AudioClipsSource::SlotFields(hr::FieldList& f) {
  for (const SlotEntry& s : kSlots) f.Add(s.name, this->*s.clip);
}

void AudioClipsSource::Fields(hr::FieldList& f) {
  Component::Fields(f);
  SlotFields(f);
}

// Overwrites every slot in the table, including ones already set. Names in leftEmpty end up null,
// and a name there that matches no slot is ignored.
void AudioClipsSource::FillFromClipBank(std::initializer_list<std::string_view> leftEmpty) {
  for (const SlotEntry& s : kSlots) {
    const bool skip = std::find(leftEmpty.begin(), leftEmpty.end(), std::string_view(s.name)) != leftEmpty.end();
    this->*s.clip = skip ? nullptr : ClipBank::Get(s.name);
  }
}

// The match is exact and case-sensitive. An unknown name returns null, just as an empty slot does,
// so the caller cannot tell the two apart.
hr::ClipRef AudioClipsSource::Slot(std::string_view slot) {
  for (const SlotEntry& s : kSlots)
    if (slot == s.name) return this->*s.clip;
  return nullptr;
}

HR_REGISTER_TYPE("AudioClipsSource",
                 {.statics = [](hr::FieldList& f) { f.Add("Instance", AudioClipsSource::Instance); },
                  .instance = [] { return static_cast<hr::Inspectable*>(AudioClipsSource::Instance.get()); }});

// ---- the clip player ----------------------------------------------------------------------------

// Its own registration; it never becomes the clip library.
void AudioManager::Awake() { hr::RegisterLongLived(Instance, *this); }

// Returns a given source untouched, in which case is3D has no effect; otherwise it builds a new
// holder object with a source on it. The result is not remembered here, so PlaySingleBg and
// PlaySingleSfx store it to reuse the same source next time.
hr::AudioSource* AudioManager::CheckNullAudioSource(hr::AudioSource* audio, bool is3D) {
  if (audio) return audio;
  hr::GameObject& holder = hr::GameObject::Create("AudioSource", &gameObject());
  auto& source = holder.AddComponent<hr::AudioSource>();
  if (is3D) source.spatialBlend = 1;
  return &source;
}

// Only prepares the source; starting it is left to the caller. The holder object takes the clip's
// name, but a null clip leaves the old name while still clearing source.clip.
void AudioManager::setAudioPref(hr::AudioSource& source, const hr::ClipRef& clip, bool loop, float volume) {
  if (clip) source.gameObject().name = clip->name;
  source.playOnAwake = true;
  source.loop = loop;
  source.volume = volume;
  source.clip = clip;
}

void AudioManager::PlaySingleBg(const hr::ClipRef& clip, float v, bool loop) {
  const bool musicOn = IsMusicOn;
  // The source is made even with music off, so that MusicToggling has something to start later.
  SoundSource = CheckNullAudioSource(SoundSource.get(), false);
  if (!musicOn) {
    // Prepared to loop once music is switched on again, whatever loop says.
    setAudioPref(*SoundSource, clip, true, v);
    return;
  }
  setAudioPref(*SoundSource, clip, loop, v);
  // A source at position 0 is started with Play; any other position counts as a paused track,
  // which UnPause continues. This pairs with StopSingle, which pauses.
  if (SoundSource->time() == 0.0f) SoundSource->Play();
  else SoundSource->UnPause();
}

void AudioManager::PlaySingleSfx(const hr::ClipRef& clip, float v) {
  const bool soundOn = IsSoundOn;
  SfxSource = CheckNullAudioSource(SfxSource.get(), false);
  if (!soundOn) {
    setAudioPref(*SfxSource, clip, true, v);
    return;
  }
  setAudioPref(*SfxSource, clip, false, v);
  // All effects sent through this method share one source, and Play is not called again while it
  // is still sounding.
  if (!SfxSource->isPlaying()) SfxSource->Play();
}

void AudioManager::PlayOnShot(const hr::ClipRef&, float, hr::AudioSource* source) {
  if (!IsSoundOn) return;
  hr::AudioSource* s = CheckNullAudioSource(source, false);
  if (!s->isPlaying()) s->Play();
}

void AudioManager::StopSingle() {
  // Pause rather than Stop keeps the position, which PlaySingleBg checks to choose between Play
  // and UnPause.
  if (SoundSource && SoundSource->isPlaying()) SoundSource->Pause();
}

void AudioManager::StopSFx() {
  if (SfxSource) SfxSource->Stop();
}

void AudioManager::StopExtraSFx(hr::AudioSource* source) {
  if (source) source->Stop();
}

void AudioManager::ResumeBgSound() {
  if (IsSoundOn && SoundSource && !SoundSource->isPlaying()) SoundSource->Play();
}

void AudioManager::ShowOnButton(hr::Button& button, const hr::SpriteRef& sprite) {
  // A button without an Image component is left as it is.
  if (auto* image = button.gameObject().GetComponent<hr::Image>()) image->sprite = sprite;
}

// Changes only the flag and the picture. Sources already sounding are not touched; the flag takes
// effect at the next play request.
void AudioManager::SoundToggling(hr::Button& button) {
  IsSoundOn = !IsSoundOn;
  ShowOnButton(button, IsSoundOn ? SoundBtnEnabledImage : SoundBtnDisabledImage);
}

// Unlike the sound toggle this acts on the source at once: switching off pauses it through
// StopSingle, switching on plays it.
void AudioManager::MusicToggling(hr::Button& button) {
  if (IsMusicOn) {
    IsMusicOn = false;
    ShowOnButton(button, MusicBtnDisabledImage);
    StopSingle();
    return;
  }
  IsMusicOn = true;
  // SoundSource is still null if no music was ever requested; then only the flag and the picture
  // change.
  if (SoundSource && !SoundSource->isPlaying()) SoundSource->Play();
  ShowOnButton(button, MusicBtnEnabledImage);
}

void AudioManager::Fields(hr::FieldList& f) {
  AudioClipsSource::Fields(f);
  f.Add("SoundBtnEnabledImage", SoundBtnEnabledImage)
      .Add("SoundBtnDisabledImage", SoundBtnDisabledImage)
      .Add("MusicBtnEnabledImage", MusicBtnEnabledImage)
      .Add("MusicBtnDisabledImage", MusicBtnDisabledImage)
      .Add("SfxSource", SfxSource)
      .Add("SoundSource", SoundSource);
}

// The lambdas capture this, so the operations must not be called after the manager is destroyed.
// An unknown slot name reaches the play methods as a null clip.
void AudioManager::Operations(hr::OpList& ops) {
  // Clips go by slot name from the runner.
  ops.Add("PlaySingleBg", [this](const std::string& slot) { PlaySingleBg(Slot(slot), 1.0f, true); })
      .Add("PlaySingleSfx", [this](const std::string& slot) { PlaySingleSfx(Slot(slot), 1.0f); })
      .Add("StopSingle", [this] { StopSingle(); })
      .Add("StopSFx", [this] { StopSFx(); })
      .Add("ResumeBgSound", [this] { ResumeBgSound(); });
}

// The two flags are static, so they are listed here rather than in Fields, and they keep their
// values when one manager object replaces another. Instance is read when the lambda is called, and
// gives null while there is no manager.
HR_REGISTER_TYPE("AudioManager",
                 {.statics =
                      [](hr::FieldList& f) {
                        f.Add("Instance", AudioManager::Instance)
                            .Add("IsSoundOn", AudioManager::IsSoundOn)
                            .Add("IsMusicOn", AudioManager::IsMusicOn);
                      },
                  .instance = [] { return static_cast<hr::Inspectable*>(AudioManager::Instance.get()); }});
