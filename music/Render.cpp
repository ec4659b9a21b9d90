/*
 * Turns a Score into mono float samples and gives the result a file name derived from its content.
 * PassSamples and RenderSamples fix the lengths that the other steps rely on: RenderBuiltin fills
 * a buffer of RenderSamples, and Finish cuts, trims and scales it. Any change to how the notes
 * sound needs a higher kRendererVersion, or clips keep the names of the old rendering. Nothing is
 * kept between calls, and the noise starts from a fixed seed, so the same Score gives the same
 * samples.
 */
#include "music/Render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

namespace music {
namespace {

// Raise when the rendering of the same notes changes.
constexpr int kRendererVersion = 1;

struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  // Integers are widened to eight bytes first, so a field's own width has no effect on the key.
  void Int(std::int64_t v) { Bytes(&v, sizeof v); }
  // Hashes a whole number of millionths, so 0.5 goes in as 500000 and rounding noise far below
  // that rarely matters.
  void Real(double v) { Int(std::llround(v * 1e6)); }
  // The length goes first, so that "ab" then "c" hashes differently from "a" then "bc".
  void Text(std::string_view t) {
    Int(static_cast<std::int64_t>(t.size()));
    Bytes(t.data(), t.size());
  }
};

}  // namespace

std::string SoundFontPath() {
  // Larger first: the fuller set sounds better where it is installed.
  static const char* const kCandidates[] = {"/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                            "/usr/share/sounds/sf2/TimGM6mb.sf2"};
  // The error code keeps an unreadable path from throwing; it just counts as not found.
  for (const char* c : kCandidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(c, ec)) return c;
  }
  return "";
}

std::string SoundFontIdentity(const std::string& path) {
  if (path.empty()) return "";
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return std::filesystem::path(path).filename().string() + ":" + (ec ? "?" : std::to_string(size));
}

// Order counts: moving a track or a note changes the key even when the music sounds the same.
std::uint64_t PieceKey(const Score& s, std::string_view soundFontIdentity) {
  Fnv f;
  f.Int(kRendererVersion);
  f.Int(kSampleRate);
  f.Text(soundFontIdentity);
  f.Text(s.name);
  f.Real(s.bpm);
  f.Int(s.beatsPerBar);
  f.Int(s.bars);
  f.Int(s.loops);
  f.Real(s.peak);
  for (const Track& t : s.tracks) {
    f.Text(t.name);
    for (int v : {t.channel, t.program, t.volume, t.pan, t.reverb}) f.Int(v);
    for (const Note& n : t.notes) {
      f.Real(n.beat);
      f.Real(n.beats);
      f.Int(n.key);
      f.Int(n.velocity);
    }
  }
  return f.h;
}

std::string ClipFileName(const Score& s, std::uint64_t key) {
  // Sixteen digits and the closing zero; a key of 255 becomes "00000000000000ff".
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
  return s.name + "-" + hex + ".wav";
}

// Rounding up lengthens a loop by at most 63 samples: 2 seconds are 44100 samples, which become
// 44160.
std::size_t PassSamples(const Score& s) {
  const auto n = static_cast<std::size_t>(std::llround(s.lengthSeconds() * kSampleRate));
  return s.loops ? (n + 63) / 64 * 64 : n;
}

std::size_t RenderSamples(const Score& s) {
  return s.loops ? 2 * PassSamples(s) : PassSamples(s) + static_cast<std::size_t>(kTailSeconds * kSampleRate);
}

std::vector<float> Finish(const Score& s, std::vector<float> raw) {
  // Pads or cuts the input to the expected length, so the iterators below stay in range whatever
  // the synthesiser returned.
  raw.resize(RenderSamples(s), 0.0f);
  std::vector<float> out;
  if (s.loops) {
    out.assign(raw.begin() + static_cast<std::ptrdiff_t>(PassSamples(s)), raw.end());
  } else {
    // With pure silence the peak is 0, no sample lies below the threshold, and nothing is trimmed.
    float peak = 0;
    for (float v : raw) peak = std::max(peak, std::abs(v));
    // Trim what lies below a thousandth of the peak, then fade the last 20 ms.
    std::size_t end = raw.size();
    while (end > 0 && std::abs(raw[end - 1]) < peak * 1e-3f) --end;
    out.assign(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(end));
    const std::size_t fade = std::min<std::size_t>(out.size(), kSampleRate / 50);
    // Counts back from the end: the last sample is multiplied by 0, the one 440 before it by
    // 440/441. Clips shorter than the fade are faded whole.
    for (std::size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  }
  // Measured again on the kept part, since the cut or the fade may have removed the loudest
  // sample.
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::abs(v));
  if (peak > 0)
    for (float& v : out) v *= s.peak / peak;
  return out;
}

// Mixes every note into one buffer by addition, without limiting; the sum may pass 1 because
// Finish rescales it. Program, pan and reverb play no part here.
std::vector<float> RenderBuiltin(const Score& s) {
  std::vector<float> raw(RenderSamples(s), 0.0f);
  const double secondsPerBeat = 60.0 / s.bpm;
  const int passes = s.loops ? 2 : 1;
  // Taken from the rounded pass length, not from lengthSeconds, so that the second pass starts
  // where Finish cuts.
  const double passSeconds = static_cast<double>(PassSamples(s)) / kSampleRate;
  std::uint32_t noise = 0x2545F491u;
  for (const Track& t : s.tracks) {
    // The 0.12 applies to all tracks alike, so after Finish only the balance between volumes is
    // heard.
    const float gain = static_cast<float>(t.volume) / 127.0f * 0.12f;
    for (int pass = 0; pass < passes; ++pass) {
      for (const Note& n : t.notes) {
        const double start = pass * passSeconds + n.beat * secondsPerBeat;
        const double held = n.beats * secondsPerBeat;
        const float v = gain * static_cast<float>(n.velocity) / 127.0f;
        const auto first = static_cast<std::size_t>(start * kSampleRate);
        if (t.channel == kDrumChannel) {
          // A noise burst, lower keys longer and darker.
          const double length = n.key < 40 ? 0.25 : 0.08;
          float low = 0;
          const float smooth = n.key < 40 ? 0.05f : 0.6f;
          for (std::size_t i = 0; i < static_cast<std::size_t>(length * kSampleRate); ++i) {
            if (first + i >= raw.size()) break;
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^23 give 0 to just under 2, shifted to [-1, 1).
            const float white = static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
            // A one-pole low-pass: at 0.05 it follows the noise slowly and sounds dull, at 0.6 it
            // lets most through.
            low += smooth * (white - low);
            const auto tt = static_cast<float>(i) / kSampleRate;
            raw[first + i] += low * v * 2.0f * std::exp(-tt * 25.0f);
          }
          continue;
        }
        // Equal temperament from key 69 at 440 Hz; key 81, twelve higher, gives 880.
        const double hz = 440.0 * std::pow(2.0, (n.key - 69) / 12.0);
        const double release = 0.15;
        const auto count = static_cast<std::size_t>((held + release) * kSampleRate);
        for (std::size_t i = 0; i < count; ++i) {
          // Past the end of a loop's second pass a note would wrap; the first pass already
          // carried its tail into the kept half.
          if (first + i >= raw.size()) break;
          const double tt = static_cast<double>(i) / kSampleRate;
          // A 10 ms rise avoids a click, then the note decays. The release starts from the level
          // the decay has reached, so there is no jump: a note held 0.5 s is at about 0.47 there
          // and reaches 0 at 0.65 s.
          const double env =
              std::min(1.0, tt / 0.01) *
              (tt < held ? std::exp(-tt * 1.5) : std::exp(-held * 1.5) * std::max(0.0, 1.0 - (tt - held) / release));
          const double ph = 2.0 * std::numbers::pi * hz * tt;
          raw[first + i] +=
              static_cast<float>(env * (std::sin(ph) + 0.4 * std::sin(2 * ph) + 0.2 * std::sin(3 * ph))) * v;
        }
      }
    }
  }
  return Finish(s, std::move(raw));
}

}  // namespace music
