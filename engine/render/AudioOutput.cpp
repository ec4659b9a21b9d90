#include "engine/render/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/audio/Audio.h"
#include "engine/log/Log.h"

namespace hr::render {

namespace {

// Whether any sound server or card could be there. Probing ALSA on a machine without one floods
// standard error, so such machines go straight to the silent driver.
bool MaySoundHere() {
#ifdef __EMSCRIPTEN__
  return true;  // the browser's Web Audio, started by the page at the first gesture
#endif
  const char* requested = std::getenv("SDL_AUDIODRIVER");
  if (requested != nullptr && *requested != '\0') return true;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    for (const char* socket : {"/pulse/native", "/pipewire-0"})
      if (std::filesystem::exists(std::string(runtime) + socket, ec)) return true;
  }
  return false;
}

SDL_AudioDeviceID OpenDevice(int rate, SDL_AudioSpec& got) {
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = nullptr;  // queued from the game thread
  return SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::Open(int sampleRate, Refuse refuse) {
  std::unique_ptr<AudioOutput> self(new AudioOutput());
  self->sampleRate_ = std::clamp(sampleRate, 8000, 192000);
  std::string why;
  // Each attempt holds the subsystem only while its device is open.
  auto attempt = [&self](bool refuseDevice) {
    SdlSubsystem audio = SdlSubsystem::Init(SDL_INIT_AUDIO);
    if (!audio) return false;
    SDL_AudioSpec got{};
    SdlAudioDevice device(refuseDevice ? 0 : OpenDevice(self->sampleRate_, got));
    if (!device) return false;
    self->audio_ = std::move(audio);
    self->device_ = std::move(device);
    return true;
  };
  if (!MaySoundHere()) {
    why = "no sound device on this machine";
  } else if (!attempt(refuse != Refuse::None)) {
    why = refuse != Refuse::None ? "refused (test)" : SDL_GetError();
  }
  if (!self->device_) {
    // The dummy driver keeps the mixer running on the device clock, so playback still advances.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    (void)attempt(refuse == Refuse::DeviceAndFallback);
    Log::Warning("sound is off: " + why);
  }
  if (!self->device_) return self;
  const char* driver = SDL_GetCurrentAudioDriver();
  self->driver_ = driver ? driver : "";
  SDL_PauseAudioDevice(self->device_.get(), 0);
  return self;
}

AudioOutput::~AudioOutput() = default;

int AudioOutput::queuedFrames() const {
  if (!device_) return 0;
  return static_cast<int>(SDL_GetQueuedAudioSize(device_.get()) / sizeof(float));
}

void AudioOutput::MixBlock(AudioSystem& system, std::vector<float>& out, int frames, int sampleRate) {
  out.assign(static_cast<std::size_t>(std::max(frames, 0)), 0.0f);
  if (out.empty()) return;
  system.Mix(out.data(), frames, sampleRate);
  for (float& s : out) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

void AudioOutput::Feed(AudioSystem& system, double leadSeconds) {
  if (!device_) return;
  system.SetOutputAttached(true);
  const int target = static_cast<int>(std::clamp(leadSeconds, 0.005, 0.5) * sampleRate_);
  const int missing = target - queuedFrames();
  if (missing <= 0) return;
  MixBlock(system, buffer_, missing, sampleRate_);
  if (SDL_QueueAudio(device_.get(), buffer_.data(), static_cast<Uint32>(buffer_.size() * sizeof(float))) != 0) {
    Log::Warning(std::string("sound output failed: ") + SDL_GetError());
  }
}

}  // namespace hr::render
