#include "audio/Effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "music/Score.h"

namespace Effects {
namespace {

constexpr float kRate = static_cast<float>(music::kSampleRate);
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

struct Noise {
  std::uint32_t state;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
};

// A resonant band-pass (constant peak gain), for formants and coloured noise.
struct BandPass {
  float b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  BandPass(float hz, float q) { Tune(hz, q); }
  // Keeps the filter's state, so that a sweep stays smooth.
  void Tune(float hz, float q) {
    const float w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2.0f * q), a0 = 1.0f + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2.0f * std::cos(w) / a0;
    a2 = (1.0f - alpha) / a0;
  }
  float operator()(float x) {
    const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

struct LowPass {
  float k, y = 0;
  explicit LowPass(float hz) : k(1.0f - std::exp(-kTwoPi * hz / kRate)) {}
  float operator()(float x) { return y += k * (x - y); }
};

std::vector<float> Silence(float seconds) {
  return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

// Adds src into dst from `at` seconds on.
void Mix(std::vector<float>& dst, const std::vector<float>& src, float at, float gain = 1.0f) {
  const auto first = static_cast<std::size_t>(at * kRate);
  for (std::size_t i = 0; i < src.size() && first + i < dst.size(); ++i) dst[first + i] += src[i] * gain;
}

void Normalize(std::vector<float>& s, float peak) {
  float top = 0;
  for (float v : s) top = std::max(top, std::abs(v));
  if (top > 0)
    for (float& v : s) v *= peak / top;
  // Ends at rest, so a one-shot never stops on a step.
  const std::size_t fade = std::min<std::size_t>(s.size(), 64);
  for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

// A click: a short ping with a noise tick at its front.
std::vector<float> Click(float hz, float hzEnd, float seconds, std::uint32_t seed) {
  auto out = Silence(seconds);
  Noise n{seed};
  BandPass tick(hz * 2.0f, 2.0f);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate, u = t / seconds;
    phase += kTwoPi * (hz + (hzEnd - hz) * u) / kRate;
    out[i] = static_cast<float>(std::sin(phase)) * std::exp(-t * 60.0f) * std::min(1.0f, t / 0.001f) +
             tick(n.Next()) * std::exp(-t * 400.0f) * 2.0f;
  }
  Normalize(out, 0.6f);
  return out;
}

// Noise swept through a band that rises: a panel sliding in.
std::vector<float> Whoosh() {
  auto out = Silence(0.35f);
  Noise n{7};
  BandPass band(400.0f, 1.5f);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate, u = t / 0.35f;
    band.Tune(400.0f + 2600.0f * u * u, 1.5f);
    out[i] = band(n.Next()) * std::sin(std::numbers::pi_v<float> * u);
  }
  Normalize(out, 0.45f);
  return out;
}

// One key of a typewriter: the type bar's clack and the carriage's low knock.
std::vector<float> TypewriterKey() {
  auto out = Silence(0.07f);
  Noise n{11};
  BandPass clack(3200.0f, 4.0f), knock(180.0f, 3.0f);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float hit = n.Next() * std::exp(-t * 500.0f);
    out[i] = clack(hit) * 3.0f + knock(hit) * 2.0f * std::exp(-t * 60.0f);
  }
  Normalize(out, 0.5f);
  return out;
}

// A body hit: a falling low tone with a dull slap.
std::vector<float> Thud(float seconds, float hz, std::uint32_t seed, float slapHz = 900.0f) {
  auto out = Silence(seconds);
  Noise n{seed};
  LowPass slap(slapHz);
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    phase += kTwoPi * hz * (1.0f + 1.5f * std::exp(-t * 30.0f)) / kRate;
    out[i] = static_cast<float>(std::sin(phase)) * std::exp(-t * 14.0f) * std::min(1.0f, t / 0.002f) +
             slap(n.Next()) * std::exp(-t * 45.0f) * 1.5f;
  }
  Normalize(out, 0.85f);
  return out;
}

// Four hooves at a gallop, two strides: three close beats and a gap, on soft ground.
std::vector<float> Hooves() {
  auto out = Silence(1.2f);
  const float stride = 0.6f;
  const float beats[] = {0.0f, 0.09f, 0.17f, 0.27f};
  const float weights[] = {0.8f, 0.6f, 1.0f, 0.7f};
  for (int s = 0; s < 2; ++s)
    for (int b = 0; b < 4; ++b)
      Mix(out, Thud(0.12f, 70.0f + 12.0f * static_cast<float>(b), 20u + static_cast<std::uint32_t>(s * 4 + b), 1500.0f),
          stride * static_cast<float>(s) + beats[b], weights[b]);
  Normalize(out, 0.8f);
  return out;
}

// A bull: two snorts through the nostrils, then a bellow from a buzzing throat shaped by
// low formants, rising and falling.
std::vector<float> BullShout() {
  auto out = Silence(1.9f);
  Noise n{31};
  for (int k = 0; k < 2; ++k) {
    const float start = 0.0f + 0.22f * static_cast<float>(k), length = 0.18f;
    BandPass nose(650.0f, 1.2f), hiss(2400.0f, 1.0f);
    for (std::size_t i = 0; i < static_cast<std::size_t>(length * kRate); ++i) {
      const float t = static_cast<float>(i) / kRate;
      const float env = std::sin(std::numbers::pi_v<float> * std::min(1.0f, t / length)) * std::exp(-t * 8.0f);
      const float x = n.Next();
      out[static_cast<std::size_t>(start * kRate) + i] += (nose(x) * 1.4f + hiss(x) * 0.6f) * env * 0.9f;
    }
  }
  const float start = 0.5f, length = 1.35f;
  BandPass f1(320.0f, 5.0f), f2(780.0f, 6.0f), f3(2300.0f, 8.0f);
  LowPass breath(1200.0f);
  double phase = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(length * kRate); ++i) {
    const float t = static_cast<float>(i) / kRate, u = t / length;
    // The pitch climbs into the roar and sags at its end, with a slow wobble.
    const float hz = 95.0f + 55.0f * std::sin(std::numbers::pi_v<float> * std::min(1.0f, u * 1.3f)) - 25.0f * u +
                     4.0f * std::sin(kTwoPi * 5.5f * t);
    phase += hz / kRate;
    phase -= std::floor(phase);
    const float buzz = static_cast<float>(2.0 * phase - 1.0) + 0.25f * breath(n.Next());
    const float env = std::min(1.0f, t / 0.12f) * std::min(1.0f, (length - t) / 0.35f);
    const float voice = f1(buzz) * 1.0f + f2(buzz) * 0.7f + f3(buzz) * 0.25f;
    out[static_cast<std::size_t>(start * kRate) + i] += voice * env * 1.6f;
  }
  Normalize(out, 0.85f);
  return out;
}

// People fleeing: a few voices screaming at different pitches over running feet.
std::vector<float> CrowdScreams() {
  auto out = Silence(2.0f);
  Noise n{41};
  struct Voice {
    float start, length, hz, glide;
  };
  const Voice voices[] = {{0.00f, 1.1f, 620.0f, 180.0f},
                          {0.15f, 0.9f, 880.0f, -120.0f},
                          {0.35f, 1.2f, 520.0f, 240.0f},
                          {0.60f, 1.0f, 760.0f, 90.0f},
                          {0.85f, 0.8f, 990.0f, -200.0f}};
  for (const Voice& v : voices) {
    BandPass f1(900.0f, 4.0f), f2(1600.0f, 5.0f), f3(3000.0f, 6.0f);
    double phase = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(v.length * kRate); ++i) {
      const float t = static_cast<float>(i) / kRate, u = t / v.length;
      const float hz = v.hz + v.glide * u + 25.0f * std::sin(kTwoPi * 7.0f * t);
      phase += hz / kRate;
      phase -= std::floor(phase);
      const float buzz = static_cast<float>(2.0 * phase - 1.0) + 0.3f * n.Next();
      const float env = std::min(1.0f, t / 0.05f) * std::min(1.0f, (v.length - t) / 0.3f);
      const auto at = static_cast<std::size_t>(v.start * kRate) + i;
      if (at < out.size()) out[at] += (f1(buzz) + f2(buzz) * 0.8f + f3(buzz) * 0.4f) * env * 0.5f;
    }
  }
  // Feet on packed sand: quick irregular steps.
  float at = 0.02f;
  std::uint32_t seed = 60;
  while (at < 1.8f) {
    Mix(out, Thud(0.08f, 110.0f, seed, 2500.0f), at, 0.35f);
    Noise jitter{seed++};
    at += 0.11f + 0.05f * std::abs(jitter.Next());
  }
  Normalize(out, 0.8f);
  return out;
}

}  // namespace

std::optional<std::vector<float>> Make(std::string_view slot) {
  if (slot == "GenericButtonClip") return Click(1400.0f, 1100.0f, 0.06f, 1);
  if (slot == "PlayButtonClick") return Click(700.0f, 1300.0f, 0.12f, 2);
  if (slot == "CloseButtonClip") return Click(1100.0f, 600.0f, 0.10f, 3);
  if (slot == "PanelOpening") return Whoosh();
  if (slot == "typewritterEfect") return TypewriterKey();
  if (slot == "grab") return Thud(0.35f, 55.0f, 5);
  if (slot == "CarEngine") return Hooves();
  if (slot == "BullShout") return BullShout();
  if (slot == "JumpScars") return CrowdScreams();
  return std::nullopt;
}

}  // namespace Effects
