// The audio model: clips (mono float samples), sources that play them, and the audio system that
// advances and mixes every playing voice. Headless, playback advances with the frame clock and
// nothing is heard; an output device (the window build) pulls mixed samples through Mix instead.
// Every Play is written to a play log that tests and the runner read. A disabled source is silent
// but keeps its place in the clip it plays, and carries on from there once enabled again.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace hr {

struct AudioClip {
  std::string name;
  /// Mono samples in [-1, 1].
  std::vector<float> samples;
  int frequency = 44100;
  /// Seconds.
  float length() const {
    return frequency > 0 ? static_cast<float>(samples.size()) / static_cast<float>(frequency) : 0.0f;
  }
};

using ClipRef = std::shared_ptr<const AudioClip>;

template <>
struct FieldTraits<ClipRef> {
  static Json Get(const ClipRef& c) { return c ? Json(c->name) : Json(nullptr); }
  static bool Set(ClipRef&, const Json&, std::string& err) {
    err = "a clip cannot be set from the runner";
    return false;
  }
};

class AudioSource final : public Component {
  HR_COMPONENT(AudioSource)

 public:
  ClipRef clip;
  bool loop = false;
  /// [0, 1]
  float volume = 1;
  bool mute = false;
  bool playOnAwake = false;
  /// 0: heard the same everywhere, 1: fully positional. [0, 1]
  float spatialBlend = 0;

  /// Starts clip from its beginning. On a disabled source a looping clip waits to start until the
  /// source is enabled; any other clip does not start.
  void Play();
  void Stop();
  void Pause();
  void UnPause();
  /// Plays clip once over whatever is playing, at volume * volumeScale.
  void PlayOneShot(const ClipRef& oneShot, float volumeScale = 1);
  /// Playing and heard: false while paused or disabled.
  bool isPlaying() const;
  /// Seconds into the clip.
  float time() const;
  /// Names of the clips this source is sounding now (its clip first, then one-shots).
  std::vector<std::string> sounding() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  bool WantsUpdates() const override { return false; }
  void Fields(FieldList& fields) override;
  void Operations(OpList& ops) override;

 private:
  friend class AudioSystem;
  struct Voice {
    ClipRef clip;
    double position = 0;  // in samples
    float volume = 1;
    bool loop = false;
  };
  Voice main_;
  bool playing_ = false;
  bool paused_ = false;
  // Disabled: nothing advances or sounds, the main voice keeps its place.
  bool suspended_ = false;
  // A Play that waits for the source to be enabled is logged when it starts.
  bool logOnEnable_ = false;
  std::vector<Voice> oneShots_;
};

class AudioSystem final : public System {
 public:
  AudioSystem();
  ~AudioSystem() override;
  void LateFrame() override;

  /// Mixes every audible voice into out (mono, added to what is there) and advances them.
  /// Called from the output device's thread.
  void Mix(float* out, int frames, int sampleRate);
  /// While attached, the device's Mix advances playback; otherwise the frame clock does.
  void SetOutputAttached(bool attached);

  /// "OBJECT:CLIP" for every Play and PlayOneShot so far.
  std::vector<std::string> playLog() const;
  static float masterVolume;

  void Register(AudioSource& s);
  void Unregister(AudioSource& s);
  void LogPlay(const AudioSource& s, const AudioClip& c);
  static std::mutex& Lock();

 private:
  void Advance(double seconds);
  std::vector<AudioSource*> sources_;
  std::vector<std::string> playLog_;
  bool attached_ = false;
};

}  // namespace hr
