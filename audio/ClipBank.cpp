#include "audio/ClipBank.h"

#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <string>

namespace ClipBank {
namespace {

constexpr int kRate = 22050;

enum class Shape { Tone, Chirp, Noise, Chord };

struct Recipe {
  const char* name;
  Shape shape;
  float seconds;
  float hz;     // start frequency
  float hzEnd;  // end frequency (chirps), second note (chords)
  float gain;
};

// Music loops are a few seconds long; effects are short.
constexpr Recipe kRecipes[] = {
    {"MainMenuClip", Shape::Chord, 4.0f, 220.0f, 277.2f, 0.25f},
    {"LevelSelectionClip", Shape::Chord, 4.0f, 196.0f, 246.9f, 0.25f},
    {"GamePlayClip", Shape::Chord, 4.0f, 110.0f, 164.8f, 0.3f},
    {"PlayButtonClick", Shape::Tone, 0.08f, 880.0f, 0, 0.5f},
    {"CloseButtonClip", Shape::Chirp, 0.12f, 660.0f, 330.0f, 0.5f},
    {"GenericButtonClip", Shape::Tone, 0.06f, 1046.5f, 0, 0.5f},
    {"LevelFailedClip", Shape::Chirp, 1.2f, 440.0f, 110.0f, 0.5f},
    {"LevelSuccessClip", Shape::Chirp, 1.2f, 440.0f, 880.0f, 0.5f},
    {"AchievementUnlockedClip", Shape::Chord, 0.8f, 523.3f, 659.3f, 0.4f},
    {"JumpScars", Shape::Noise, 0.5f, 0, 0, 0.8f},
    {"typewritterEfect", Shape::Noise, 0.03f, 0, 0, 0.4f},
    {"grab", Shape::Chirp, 0.15f, 200.0f, 500.0f, 0.5f},
    {"CarEngine", Shape::Tone, 2.0f, 55.0f, 0, 0.4f},
    {"BullShout", Shape::Chirp, 0.7f, 180.0f, 90.0f, 0.7f},
    {"PanelOpening", Shape::Chirp, 0.25f, 300.0f, 900.0f, 0.4f},
};

hr::ClipRef Synthesize(const Recipe& r) {
  auto clip = std::make_shared<hr::AudioClip>();
  clip->name = r.name;
  clip->frequency = kRate;
  const int n = static_cast<int>(r.seconds * kRate);
  clip->samples.resize(static_cast<std::size_t>(n));
  constexpr float twoPi = 2.0f * std::numbers::pi_v<float>;
  std::uint32_t noise = 0x9E3779B9u;
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float u = static_cast<float>(i) / static_cast<float>(n);
    // Short fades at both ends keep loops and one-shots free of clicks.
    const float fade = std::min({1.0f, t / 0.005f, (r.seconds - t) / 0.005f});
    float s = 0;
    switch (r.shape) {
      case Shape::Tone: s = std::sin(twoPi * r.hz * t); break;
      case Shape::Chord: s = 0.5f * (std::sin(twoPi * r.hz * t) + std::sin(twoPi * r.hzEnd * t)); break;
      case Shape::Chirp:
        phase += twoPi * (r.hz + (r.hzEnd - r.hz) * u) / kRate;
        s = static_cast<float>(std::sin(phase));
        break;
      case Shape::Noise:
        noise = noise * 1664525u + 1013904223u;
        s = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        s *= 1.0f - u;
        break;
    }
    clip->samples[static_cast<std::size_t>(i)] = s * r.gain * fade;
  }
  return clip;
}

}  // namespace

hr::ClipRef Get(std::string_view slotName) {
  static std::mutex lock;
  static std::map<std::string, hr::ClipRef, std::less<>> made;
  std::lock_guard guard(lock);
  if (auto it = made.find(slotName); it != made.end()) return it->second;
  for (const Recipe& r : kRecipes) {
    if (slotName != r.name) continue;
    hr::ClipRef clip = Synthesize(r);
    made.emplace(std::string(slotName), clip);
    return clip;
  }
  return nullptr;
}

}  // namespace ClipBank
