/*
 * Turns a score into samples by driving FluidSynth by hand. The notes of all tracks become one
 * list of on and off events sorted by sample; the synth renders up to each event, then receives
 * it, so notes start on the exact sample. The stereo result is mixed to mono and handed to
 * music::Finish. Setup order matters: settings, synth, soundfont, then the channel programs.
 */
#include "synth/FluidRender.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "music/Render.h"

namespace synth {
namespace {

struct Event {
  std::size_t sample;
  // Note-offs before note-ons at the same sample, so that a repeated key sounds again.
  int order;
  int channel;
  int key;
  int velocity;
};

// Owns the settings. Must be declared before the Synth that uses them, so that it is destroyed
// after it.
struct Settings {
  fluid_settings_t* p = new_fluid_settings();
  ~Settings() { delete_fluid_settings(p); }
};
// p is null when FluidSynth could not create the synth; the caller has to check it.
struct Synth {
  fluid_synth_t* p;
  explicit Synth(fluid_settings_t* s) : p(new_fluid_synth(s)) {}
  ~Synth() {
    if (p) delete_fluid_synth(p);
  }
};

void Quiet(int, const char*, void*) {}

}  // namespace

std::optional<std::vector<float>> RenderWithFluid(const music::Score& s, const std::string& soundFont,
                                                  std::string& error) {
  // Its log would print to the terminal of every build.
  for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
    fluid_set_log_function(level, Quiet, nullptr);
  Settings settings;
  fluid_settings_setnum(settings.p, "synth.sample-rate", music::kSampleRate);
  fluid_settings_setint(settings.p, "synth.chorus.active", 0);
  fluid_settings_setint(settings.p, "synth.reverb.active", 1);
  fluid_settings_setnum(settings.p, "synth.gain", 0.4);
  fluid_settings_setint(settings.p, "synth.polyphony", 256);
  fluid_settings_setint(settings.p, "synth.cpu-cores", 1);
  Synth synth(settings.p);
  if (!synth.p) {
    error = "synth: FluidSynth did not start";
    return std::nullopt;
  }
  // The last argument resets the channel presets, so the program changes have to come after the
  // load.
  if (fluid_synth_sfload(synth.p, soundFont.c_str(), 1) == FLUID_FAILED) {
    error = "synth: cannot load the soundfont " + soundFont;
    return std::nullopt;
  }
  // Controllers 7, 10, 91 and 93 are volume, pan, reverb send and chorus send. The drum channel
  // gets no program change and keeps its default kit.
  for (const music::Track& t : s.tracks) {
    if (t.channel != music::kDrumChannel) fluid_synth_program_change(synth.p, t.channel, t.program);
    fluid_synth_cc(synth.p, t.channel, 7, t.volume);
    fluid_synth_cc(synth.p, t.channel, 10, t.pan);
    fluid_synth_cc(synth.p, t.channel, 91, t.reverb);
    fluid_synth_cc(synth.p, t.channel, 93, 0);
  }

  const double samplesPerBeat = 60.0 / s.bpm * music::kSampleRate;
  const std::size_t pass = music::PassSamples(s);
  const std::size_t total = music::RenderSamples(s);
  std::vector<Event> events;
  // A looping piece is played twice, the second time shifted by pass samples, so notes still
  // ringing at the end of the first pass sound over the start of the second.
  for (int p = 0; p < (s.loops ? 2 : 1); ++p) {
    for (const music::Track& t : s.tracks) {
      for (const music::Note& n : t.notes) {
        const auto on =
            static_cast<std::size_t>(std::llround(n.beat * samplesPerBeat)) + static_cast<std::size_t>(p) * pass;
        // Rounded from the end beat, not from on plus a rounded length, so a note from beat 1 to 2
        // ends on the very sample where a note at beat 2 starts.
        const auto off = static_cast<std::size_t>(std::llround((n.beat + n.beats) * samplesPerBeat)) +
                         static_cast<std::size_t>(p) * pass;
        events.push_back({on, 1, t.channel, n.key, n.velocity});
        events.push_back({off, 0, t.channel, n.key, 0});
      }
    }
  }
  // Events were added track by track. The stable sort keeps that order among equals, so the synth
  // gets the same sequence on every run.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.sample != b.sample ? a.sample < b.sample : a.order < b.order;
  });

  std::vector<float> left(total, 0.0f), right(total, 0.0f);
  std::size_t done = 0;
  auto renderTo = [&](std::size_t until) {
    // Events past the end must not write beyond the buffers.
    until = std::min(until, total);
    while (done < until) {
      // Renders in blocks that fit an int: 10000 samples go as 4096, 4096 and 1808.
      const int n = static_cast<int>(std::min<std::size_t>(until - done, 4096));
      fluid_synth_write_float(synth.p, n, left.data() + done, 0, 1, right.data() + done, 0, 1);
      done += static_cast<std::size_t>(n);
    }
  };
  for (const Event& e : events) {
    renderTo(e.sample);
    if (e.order == 1) fluid_synth_noteon(synth.p, e.channel, e.key, e.velocity);
    else fluid_synth_noteoff(synth.p, e.channel, e.key);
  }
  // Fills what is left after the last event with releases and reverb.
  renderTo(total);
  std::vector<float> mono(total);
  // The mean of both sides, so the mix is never louder than the louder side.
  for (std::size_t i = 0; i < total; ++i) mono[i] = 0.5f * (left[i] + right[i]);
  return music::Finish(s, std::move(mono));
}

}  // namespace synth
