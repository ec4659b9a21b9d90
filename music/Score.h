// A piece written as notes for General MIDI instruments: tracks of notes placed in beats, a
// tempo, a length in bars, and whether it loops. Plain data, shared by the build-time renderer
// (FluidSynth) and the game's own fallback synthesiser.
#pragma once
#include <string>
#include <vector>

namespace music {

struct Note {
  /// Beats from the start of the piece. [>= 0]
  double beat = 0;
  /// Length in beats. [> 0]
  double beats = 1;
  /// MIDI key. [0, 127]
  int key = 60;
  /// [1, 127]
  int velocity = 90;
};

/// General MIDI channel 9 (counting from 0) plays drums: its keys are drum sounds.
constexpr int kDrumChannel = 9;

struct Track {
  std::string name;
  /// [0, 15]
  int channel = 0;
  /// General MIDI program, counting from 0. [0, 127]
  int program = 0;
  /// Channel volume. [0, 127]
  int volume = 100;
  /// 0 left, 64 centre, 127 right.
  int pan = 64;
  /// Reverb send. [0, 127]
  int reverb = 40;
  std::vector<Note> notes;
};

struct Score {
  std::string name;
  /// Beats per minute. [> 0]
  double bpm = 120;
  int beatsPerBar = 4;
  int bars = 1;
  /// A loop joins its end to its start; a one-shot rings out after its last bar instead.
  bool loops = false;
  /// Loudest sample of the finished clip. (0, 1)
  float peak = 0.7f;
  std::vector<Track> tracks;

  double lengthBeats() const { return static_cast<double>(bars) * beatsPerBar; }
  double lengthSeconds() const { return lengthBeats() * 60.0 / bpm; }
};

/// Samples per second of every rendered clip.
constexpr int kSampleRate = 22050;
/// Seconds a one-shot may ring after its last bar.
constexpr double kTailSeconds = 2.0;

}  // namespace music
