/*
 * Keeps two audio sources on one object, looping music on one and effects and vocals on the other,
 * behind a single on/off switch. Awake creates the sources and then reads the switch from the
 * preferences, so a playback call made before it finds no source and does nothing. The setters
 * change the manager's own field first and pass the value on to whichever source exists. The
 * inspection fields and the runner's operations at the end go through these same methods, so they
 * obey the same rules as game code.
 */
#include "audio/SoundManager.h"

#include <algorithm>
#include <cctype>

#include "audio/AudioClipsSource.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/store/Prefs.h"

std::optional<bool> SoundManager::ParseSetting(std::string_view text) {
  // Trims by position: for " TRUE\n" first is 1 and the last non-blank is 4, so 4 characters
  // remain. Text that is empty or all blanks has no first position and gives nullopt.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  // Only the stored text is lowered, so the words passed in must be lower case. The sizes are
  // compared first because std::equal reads as many characters of word as text has. The cast
  // matters because std::tolower is undefined for negative char values.
  auto same = [text](std::string_view word) {
    return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
             return std::tolower(static_cast<unsigned char>(a)) == b;
           });
  };
  if (same("true")) return true;
  if (same("false")) return false;
  return std::nullopt;
}

void SoundManager::Awake() {
  auto& fg = gameObject().AddComponent<hr::AudioSource>();
  fg.name = "(AudioSource)FG";
  _FGAudioSource = &fg;
  auto& bg = gameObject().AddComponent<hr::AudioSource>();
  bg.name = "(AudioSource)BG";
  _BGAudioSource = &bg;

  // The fallback is spelled in a form ParseSetting accepts, so a missing key keeps the current
  // value and logs no error.
  const std::string stored = hr::Prefs::GetString(kSoundSettingsKey, _soundEnabled ? "True" : "False");
  if (auto v = ParseSetting(stored)) {
    _soundEnabled = *v;
  } else {
    // Cut to 40 characters so that a long damaged value cannot flood the log.
    std::string shown = stored.substr(0, 40);
    hr::Log::Error("sound: the setting under \"" + std::string(kSoundSettingsKey) + "\" is \"" + shown +
                   "\", not True or False; sound stays on");
  }
}

void SoundManager::EnableSounds(bool v) {
  _soundEnabled = v;
  if (_BGAudioSource) _BGAudioSource->SetEnabled(v);
  if (_FGAudioSource) _FGAudioSource->SetEnabled(v);
}

void SoundManager::MusicEnabled(bool v) {
  _soundEnabled = v;
  if (_BGAudioSource) _BGAudioSource->SetEnabled(v);
}

void SoundManager::EffectsEnabled(bool v) {
  _soundEnabled = v;
  if (_FGAudioSource) _FGAudioSource->SetEnabled(v);
}

// With 1.5 the field keeps 1.5 while the source gets 1.0; with -0.2 both become 0.
void SoundManager::EffectsVolume(float v) {
  _effectsVolume = std::max(v, 0.0f);
  if (_FGAudioSource) _FGAudioSource->volume = std::clamp(_effectsVolume, 0.0f, 1.0f);
}

void SoundManager::MusicVolume(float v) {
  _musicVolume = std::max(v, 0.0f);
  if (_BGAudioSource) _BGAudioSource->volume = std::clamp(_musicVolume, 0.0f, 1.0f);
}

// A refused call returns before touching the source, so music already playing carries on.
void SoundManager::PlayBackgroundMusic(const hr::ClipRef& _clip) {
  if (!_soundEnabled || !_clip || !_BGAudioSource) return;
  _BGAudioSource->clip = _clip;
  _BGAudioSource->loop = true;
  _BGAudioSource->Play();
}

void SoundManager::PlayEffect(const hr::ClipRef& _clip) {
  if (!_soundEnabled || !_clip || !_FGAudioSource) return;
  _FGAudioSource->PlayOneShot(_clip);
}

// Vocals share the effects source, so whatever it is playing is stopped before its clip is
// replaced.
void SoundManager::PlayVocal(const hr::ClipRef& _clip) {
  if (!_soundEnabled || !_clip || !_FGAudioSource) return;
  _FGAudioSource->Stop();
  _FGAudioSource->clip = _clip;
  _FGAudioSource->Play();
}

void SoundManager::PlayEffect(const hr::ClipRef& _clip, bool status) {
  if (!_FGAudioSource) return;
  _FGAudioSource->clip = _clip;
  _FGAudioSource->loop = status;
  _FGAudioSource->Play();
}

// The clip is ignored: the whole effects source stops, vocals included.
void SoundManager::StopEffect(const hr::ClipRef&) {
  if (_FGAudioSource) _FGAudioSource->Stop();
}

bool SoundManager::IsEffectsPlaying() const { return _FGAudioSource && _FGAudioSource->isPlaying(); }

void SoundManager::Play() {
  if (!_defaultBGClip) {
    hr::Log::Warning("Default Audio Clip is required for SoundManager ");
    return;
  }
  PlayBackgroundMusic(_defaultBGClip);
}

// Pausing turns the switch itself off, so clips requested through the switch-tested methods
// meanwhile are dropped, not queued.
void SoundManager::Pause() { EnableSounds(false); }
void SoundManager::Resume() { EnableSounds(true); }

void SoundManager::PersistSetting() {
  hr::Prefs::SetString(kSoundSettingsKey, _soundEnabled ? "True" : "False");
  (void)hr::Prefs::Save();
}

void SoundManager::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("_defaultBGClip", _defaultBGClip)
      .AddReadOnly("_soundEnabled", _soundEnabled)
      .Add("_BGAudioSource", _BGAudioSource)
      .Add("_FGAudioSource", _FGAudioSource)
      .AddReadOnly("_effectsVolume", _effectsVolume)
      .AddReadOnly("_musicVolume", _musicVolume);
  // Each name is an overloaded getter and setter; the two pointer types here pick the right one.
  // The inner lambdas copy self, get and set, so they do not depend on this call's locals.
  auto boolProperty = [&f](const char* field, bool (SoundManager::*get)() const, void (SoundManager::*set)(bool),
                           SoundManager* self) {
    f.AddComputed(
        field, [self, get] { return hr::Json((self->*get)()); },
        [self, set](const hr::Json& j, std::string& err) {
          bool v = false;
          // A value that fails to convert returns before the setter runs, leaving switch and
          // sources as they were.
          if (!hr::FieldTraits<bool>::Set(v, j, err)) return false;
          (self->*set)(v);
          return true;
        });
  };
  boolProperty("EnableSounds", &SoundManager::EnableSounds, &SoundManager::EnableSounds, this);
  boolProperty("MusicEnabled", &SoundManager::MusicEnabled, &SoundManager::MusicEnabled, this);
  boolProperty("EffectsEnabled", &SoundManager::EffectsEnabled, &SoundManager::EffectsEnabled, this);
}

void SoundManager::Operations(hr::OpList& ops) {
  // Clips go by clip-library slot name from the runner.
  auto slot = [](const std::string& slotName) -> hr::ClipRef {
    // Looked up on every call, since the library changes with the scene. Without a library the
    // clip is null, which the play methods ignore.
    AudioClipsSource* lib = AudioClipsSource::Instance.get();
    return lib ? lib->Slot(slotName) : nullptr;
  };
  ops.Add("PlayBackgroundMusic", [this, slot](const std::string& clip) { PlayBackgroundMusic(slot(clip)); })
      .Add("PlayEffect", [this, slot](const std::string& clip) { PlayEffect(slot(clip)); })
      .Add("PlayVocal", [this, slot](const std::string& clip) { PlayVocal(slot(clip)); })
      .Add("IsEffectsPlaying", [this] { return IsEffectsPlaying(); })
      .Add("EffectsVolume", [this](float v) { EffectsVolume(v); })
      .Add("MusicVolume", [this](float v) { MusicVolume(v); })
      .Add("Play", [this] { Play(); })
      .Add("Pause", [this] { Pause(); })
      .Add("Resume", [this] { Resume(); });
}

HR_REGISTER_TYPE("SoundManager",
                 {.statics = [](hr::FieldList& f) { Singleton<SoundManager>::StaticFields(f); },
                  .instance = [] { return static_cast<hr::Inspectable*>(Singleton<SoundManager>::Peek()); }});
