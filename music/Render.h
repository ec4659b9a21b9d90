// What turns a piece into a clip, whichever synthesiser plays it: the General MIDI soundfont
// to use, the key that names a rendered clip by its content, the cut that makes a loop seamless,
// and a small built-in synthesiser that plays a piece when no rendering of it is at hand.
//
// A loop is played twice and its second pass kept: notes still ringing at the end then sound
// at the start, exactly as they will when the clip wraps around.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "music/Score.h"

namespace music {

/// The largest General MIDI soundfont installed from the ones the game knows, "" when none.
std::string SoundFontPath();
/// What the key records of a soundfont: its file name and size ("" for none).
std::string SoundFontIdentity(const std::string& path);

/// Changes with every note, setting, soundfont and renderer version, so that a clip rendered
/// from anything else is never taken for this one.
std::uint64_t PieceKey(const Score& s, std::string_view soundFontIdentity);
/// "SLOT-KEY.wav", the key in 16 hex digits.
std::string ClipFileName(const Score& s, std::uint64_t key);

/// Samples a rendering of s takes before Finish: two passes for a loop, the piece and its tail
/// for a one-shot.
std::size_t RenderSamples(const Score& s);
/// Samples in one pass of s. A loop's is a whole number of 64-sample blocks, so that both
/// passes meet the synthesiser's block grid alike.
std::size_t PassSamples(const Score& s);

/// The finished clip from a raw rendering of RenderSamples(s) samples: a loop's second pass, or
/// a one-shot with its silent end trimmed and a short fade; scaled to s.peak.
std::vector<float> Finish(const Score& s, std::vector<float> raw);

/// The piece played by sine partials and noise drums: plainer than the soundfont, but with the
/// same notes, length and loop.
std::vector<float> RenderBuiltin(const Score& s);

}  // namespace music
