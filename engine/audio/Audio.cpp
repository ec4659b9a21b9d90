/*
 * Tracks how far each registered source has played, and either mixes the voices into an output
 * buffer or, with no output attached, moves them on by unscaled frame time, so that clips run out
 * either way. A source has one main voice and a list of one-shots, and both paths drop one-shots
 * that have played out. One mutex shared by the system and its sources guards the voices, so it
 * must be released before calling a method that takes it again.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace hr {

float AudioSystem::masterVolume = 1;

std::mutex& AudioSystem::Lock() {
  static std::mutex m;
  return m;
}

AudioSystem::AudioSystem() = default;
AudioSystem::~AudioSystem() = default;

void AudioSystem::Register(AudioSource& s) {
  std::lock_guard lock(Lock());
  // A source listed twice would be mixed and advanced twice, so a repeat is ignored.
  if (std::find(sources_.begin(), sources_.end(), &s) == sources_.end()) sources_.push_back(&s);
}

void AudioSystem::Unregister(AudioSource& s) {
  std::lock_guard lock(Lock());
  std::erase(sources_, &s);
}

void AudioSystem::LogPlay(const AudioSource& s, const AudioClip& c) {
  playLog_.push_back(s.gameObject().name + ":" + c.name);
}

std::vector<std::string> AudioSystem::playLog() const { return playLog_; }

void AudioSystem::SetOutputAttached(bool attached) {
  std::lock_guard lock(Lock());
  attached_ = attached;
}

namespace {
// Moves a voice on; false once a non-looping voice has played out.
bool Step(double& position, const AudioClip& clip, double samples, bool loop) {
  // Wrapping keeps the overshoot: a 100-sample loop at 90 moved by 30 lands on 20. An empty clip
  // counts as played out even when looping, which also keeps fmod off a zero length.
  const double length = static_cast<double>(clip.samples.size());
  if (length <= 0) return false;
  position += samples;
  if (position < length) return true;
  if (!loop) return false;
  position = std::fmod(position, length);
  return true;
}
}  // namespace

// Expects the caller to hold the lock. Time becomes samples at the clip's own rate, so half a
// second of a 44100 Hz clip moves 22050 samples.
void AudioSystem::Advance(double seconds) {
  for (AudioSource* s : sources_) {
    if (s->suspended_) continue;
    if (s->playing_ && !s->paused_ && s->main_.clip) {
      if (!Step(s->main_.position, *s->main_.clip, seconds * s->main_.clip->frequency, s->main_.loop)) {
        s->playing_ = false;
        s->main_.position = 0;
      }
    }
    std::erase_if(s->oneShots_, [&](AudioSource::Voice& v) {
      return !Step(v.position, *v.clip, seconds * v.clip->frequency, false);
    });
  }
}

void AudioSystem::LateFrame() {
  std::lock_guard lock(Lock());
  // With an output attached Mix moves the positions, and advancing here too would run them ahead
  // of the sound.
  if (!attached_) Advance(Time::unscaledDeltaTime);
}

// Adds to whatever out already holds, one value per frame, without clearing it first.
void AudioSystem::Mix(float* out, int frames, int sampleRate) {
  std::lock_guard lock(Lock());
  if (frames <= 0 || sampleRate <= 0) return;
  auto mixVoice = [&](AudioSource::Voice& v, float gain) -> bool {
    const auto& data = v.clip->samples;
    if (data.empty()) return false;
    // Clip samples per output frame: a 22050 Hz clip at an output rate of 44100 moves 0.5 a frame.
    const double step = static_cast<double>(v.clip->frequency) / sampleRate;
    for (int i = 0; i < frames; ++i) {
      auto idx = static_cast<std::size_t>(v.position);
      if (idx >= data.size()) {
        if (!v.loop) return false;
        v.position = std::fmod(v.position, static_cast<double>(data.size()));
        idx = static_cast<std::size_t>(v.position);
      }
      // Linear between neighbours (a loop's last sample leads into its first), so that clips at
      // a lower rate than the device do not add a metallic edge.
      const std::size_t next = idx + 1 < data.size() ? idx + 1 : (v.loop ? 0 : idx);
      // At position 3.25 the output is three quarters of sample 3 and one quarter of sample 4.
      const auto frac = static_cast<float>(v.position - static_cast<double>(idx));
      out[i] += (data[idx] + (data[next] - data[idx]) * frac) * gain;
      v.position += step;
    }
    return v.loop || v.position < static_cast<double>(data.size());
  };
  for (AudioSource* s : sources_) {
    if (s->suspended_) continue;
    const bool audible = !s->mute && s->isActiveAndEnabled();
    // A muted source is mixed at zero gain rather than skipped, so its position keeps moving while
    // it is silent.
    const float gain = audible ? s->volume * masterVolume : 0.0f;
    if (s->playing_ && !s->paused_ && s->main_.clip) {
      s->main_.loop = s->loop;
      if (!mixVoice(s->main_, gain)) {
        s->playing_ = false;
        s->main_.position = 0;
      }
    }
    std::erase_if(s->oneShots_, [&](AudioSource::Voice& v) { return !mixVoice(v, gain * v.volume); });
  }
}

void AudioSource::Awake() { World::Current().GetSystem<AudioSystem>().Register(*this); }

void AudioSource::OnEnable() {
  bool logNow = false;
  bool carriesOn = false;
  {
    std::lock_guard lock(AudioSystem::Lock());
    suspended_ = false;
    carriesOn = playing_;
    logNow = playing_ && logOnEnable_ && main_.clip;
    logOnEnable_ = false;
  }
  // Logging and Play come after the lock's scope because Play takes the same non-recursive mutex.
  if (logNow) World::Current().GetSystem<AudioSystem>().LogPlay(*this, *main_.clip);
  if (!carriesOn && playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Silent while disabled; music switched off and on again carries on where it was, while
  // one-shots, being short, are dropped.
  std::lock_guard lock(AudioSystem::Lock());
  suspended_ = true;
  oneShots_.clear();
}

void AudioSource::OnDestroy() {
  // The system holds bare pointers, so a source must leave the list before it dies; if no system
  // is found there is nothing to leave.
  if (auto* sys = World::Current().FindSystem<AudioSystem>()) sys->Unregister(*this);
}

void AudioSource::Play() {
  if (!clip) return;
  const bool enabled = isActiveAndEnabled();
  {
    std::lock_guard lock(AudioSystem::Lock());
    // Whatever played before gives way, also on a disabled source.
    main_ = Voice{clip, 0, 1, loop};
    // On a disabled source a loop is kept as playing but suspended, and OnEnable lets it sound and
    // logs it; a clip that does not loop is not started, though it still replaces the main voice.
    playing_ = enabled || loop;
    paused_ = false;
    suspended_ = !enabled;
    logOnEnable_ = !enabled && loop;
  }
  if (enabled) World::Current().GetSystem<AudioSystem>().LogPlay(*this, *clip);
}

// Stops and rewinds the main voice only; one-shots already started play on.
void AudioSource::Stop() {
  std::lock_guard lock(AudioSystem::Lock());
  playing_ = false;
  paused_ = false;
  logOnEnable_ = false;
  main_.position = 0;
}

void AudioSource::Pause() {
  std::lock_guard lock(AudioSystem::Lock());
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
  std::lock_guard lock(AudioSystem::Lock());
  paused_ = false;
}

void AudioSource::PlayOneShot(const ClipRef& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  {
    std::lock_guard lock(AudioSystem::Lock());
    oneShots_.push_back(Voice{oneShot, 0, volumeScale, false});
  }
  World::Current().GetSystem<AudioSystem>().LogPlay(*this, *oneShot);
}

bool AudioSource::isPlaying() const {
  std::lock_guard lock(AudioSystem::Lock());
  // One-shots do not count here, though sounding lists them.
  return playing_ && !paused_ && !suspended_;
}

std::vector<std::string> AudioSource::sounding() const {
  std::lock_guard lock(AudioSystem::Lock());
  std::vector<std::string> names;
  if (suspended_) return names;
  if (playing_ && !paused_ && main_.clip) names.push_back(main_.clip->name);
  for (const Voice& v : oneShots_) names.push_back(v.clip->name);
  return names;
}

float AudioSource::time() const {
  std::lock_guard lock(AudioSystem::Lock());
  if (!main_.clip || main_.clip->frequency <= 0) return 0;
  return static_cast<float>(main_.position / main_.clip->frequency);
}

void AudioSource::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("clip", clip)
      .Add("loop", loop)
      .Add("volume", volume)
      .Add("mute", mute)
      .Add("playOnAwake", playOnAwake)
      .Add("spatialBlend", spatialBlend);
  f.AddComputed("isPlaying", [this] { return Json(isPlaying()); });
  f.AddComputed("time", [this] { return Json(time()); });
  f.AddComputed("sounding", [this] { return Json(sounding()); });
}

void AudioSource::Operations(OpList& ops) {
  ops.Add("Play", [this] { Play(); })
      .Add("Stop", [this] { Stop(); })
      .Add("Pause", [this] { Pause(); })
      .Add("UnPause", [this] { UnPause(); });
}

}  // namespace hr
