// hornrush-clips DIR: renders every piece of the game's music through FluidSynth into DIR as
// "SLOT-KEY.wav", the key naming the notes, settings and soundfont it came from. A clip already
// there is kept; older renderings of the same slot are removed. The build runs it, and the
// browser build ships DIR as data.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "music/Pieces.h"
#include "music/Render.h"
#include "music/Wav.h"
#include "synth/FluidRender.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hornrush-clips DIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  std::error_code ec;
  fs::create_directories(dir, ec);
  const std::string font = music::SoundFontPath();
  if (font.empty()) {
    std::fprintf(stderr,
                 "clips: no General MIDI soundfont installed (scripts/setup installs one); the game "
                 "plays its music with the built-in synthesiser\n");
    return 0;
  }
  const std::string identity = music::SoundFontIdentity(font);
  int failed = 0;
  for (const music::Score& s : music::Pieces()) {
    const std::string name = music::ClipFileName(s, music::PieceKey(s, identity));
    std::vector<fs::path> stale;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
      const std::string other = entry.path().filename().string();
      if (other != name && other.rfind(s.name + "-", 0) == 0 && entry.path().extension() == ".wav")
        stale.push_back(entry.path());
    }
    for (const fs::path& p : stale) fs::remove(p, ec);
    if (fs::exists(dir / name, ec)) continue;
    std::string error;
    auto samples = synth::RenderWithFluid(s, font, error);
    if (!samples || !music::WriteWav(dir / name, music::Pcm{std::move(*samples), music::kSampleRate}, error)) {
      std::fprintf(stderr, "clips: %s: %s\n", s.name.c_str(), error.c_str());
      ++failed;
      continue;
    }
    std::printf("clips: %s\n", name.c_str());
  }
  return failed == 0 ? 0 : 1;
}
