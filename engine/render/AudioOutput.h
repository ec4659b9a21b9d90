// SDL audio output for the world's mixer. The game thread tops the device's queue up every frame
// from AudioSystem::Mix, so the mixer never runs on the device's thread. With no usable device
// there is one warning and the mixer stays on the frame clock, silent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/SdlHandles.h"

namespace hr {
class AudioSystem;
}

namespace hr::render {

class AudioOutput {
 public:
  /// Opens the default device, else SDL's dummy driver. Never null; check active().
  /// Tests only: which device opens are refused as if the device were missing.
  enum class Refuse { None, Device, DeviceAndFallback };
  static std::unique_ptr<AudioOutput> Open(int sampleRate = 44100, Refuse refuse = Refuse::None);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool active() const { return static_cast<bool>(device_); }
  const std::string& driver() const { return driver_; }
  int sampleRate() const { return sampleRate_; }
  /// Samples queued ahead of the speakers [frames].
  int queuedFrames() const;
  /// Mixes enough of the system's sound to keep `leadSeconds` queued, and attaches the system
  /// to this device. Does nothing when inactive.
  void Feed(AudioSystem& system, double leadSeconds = 0.05);

  /// One block for the speakers: silence, the system's mix, then limited to [-1, 1].
  static void MixBlock(AudioSystem& system, std::vector<float>& out, int frames, int sampleRate);

 private:
  AudioOutput() = default;
  // The subsystem is taken before the device and released after it.
  SdlSubsystem audio_;
  SdlAudioDevice device_;
  int sampleRate_ = 44100;
  std::string driver_;
  std::vector<float> buffer_;
};

}  // namespace hr::render
