// Owners for SDL's C handles: a subsystem reference (released only if this owner took it), a
// window, a GL context and an audio device. Move-only; each releases what it holds once.
#pragma once
#include <SDL.h>

#include <memory>
#include <utility>

namespace hr::render {

/// One reference on SDL subsystems (SDL counts them, so owners nest).
class SdlSubsystem {
 public:
  SdlSubsystem() = default;
  /// Takes a reference on `flags`; empty (and SDL_GetError says why) when SDL refuses.
  static SdlSubsystem Init(Uint32 flags) {
    SdlSubsystem s;
    if (SDL_InitSubSystem(flags) == 0) s.flags_ = flags;
    return s;
  }
  ~SdlSubsystem() { Reset(); }
  SdlSubsystem(SdlSubsystem&& o) noexcept : flags_(std::exchange(o.flags_, 0)) {}
  SdlSubsystem& operator=(SdlSubsystem&& o) noexcept {
    if (this != &o) {
      Reset();
      flags_ = std::exchange(o.flags_, 0);
    }
    return *this;
  }
  SdlSubsystem(const SdlSubsystem&) = delete;
  SdlSubsystem& operator=(const SdlSubsystem&) = delete;

  explicit operator bool() const { return flags_ != 0; }
  void Reset() {
    if (flags_ != 0) SDL_QuitSubSystem(std::exchange(flags_, 0));
  }

 private:
  Uint32 flags_ = 0;
};

struct SdlWindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
using SdlWindowHandle = std::unique_ptr<SDL_Window, SdlWindowDeleter>;

struct GlContextDeleter {
  void operator()(void* c) const { SDL_GL_DeleteContext(static_cast<SDL_GLContext>(c)); }
};
using GlContextHandle = std::unique_ptr<void, GlContextDeleter>;

/// An open audio device; closed when the owner goes.
class SdlAudioDevice {
 public:
  SdlAudioDevice() = default;
  explicit SdlAudioDevice(SDL_AudioDeviceID id) : id_(id) {}
  ~SdlAudioDevice() { Reset(); }
  SdlAudioDevice(SdlAudioDevice&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  SdlAudioDevice& operator=(SdlAudioDevice&& o) noexcept {
    if (this != &o) {
      Reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  SDL_AudioDeviceID get() const { return id_; }
  explicit operator bool() const { return id_ != 0; }
  void Reset() {
    if (id_ != 0) SDL_CloseAudioDevice(std::exchange(id_, 0));
  }

 private:
  SDL_AudioDeviceID id_ = 0;
};

}  // namespace hr::render
