// SDL audio output for the world's mixer. The game thread tops the device's queue up every frame
// from AudioSystem::Mix, so the mixer never runs on the device's thread. With no usable device
// there is one warning and the mixer stays on the frame clock, silent.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace hr {
class AudioSystem;
}

namespace hr::render {

class AudioOutput {
 public:
  /// Opens the default device, else SDL's dummy driver. Never null; check active().
  static std::unique_ptr<AudioOutput> Open(int sampleRate = 44100);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  bool active() const { return device_ != 0; }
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
  unsigned device_ = 0;
  int sampleRate_ = 44100;
  std::string driver_;
  std::vector<float> buffer_;
  bool ownsSubsystem_ = false;
};

}  // namespace hr::render
