/*
 * Converts between float samples and a WAV file with one fixed 44-byte header. WriteWav builds the
 * whole file in memory, writes it under a temporary name and renames it. ReadWav accepts just that
 * header layout and checks its sizes before allocating. Both report failure through the error
 * text, and both use the factor 32767, so a change to the layout or the scale must be made on both
 * sides.
 */
#include "music/Wav.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace music {
namespace {

// Low byte first, by shifting, so the result doesn't depend on the machine's byte order.
void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
// Each byte is widened before its shift; a plain int would overflow when a top byte of 128 or more
// moves up 24 bits.
std::uint32_t Get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Far larger than any clip of the game (ten minutes); a bigger header is not ours.
constexpr std::uint32_t kMaxDataBytes = 600u * 48000u * 2u;

}  // namespace

bool WriteWav(const std::filesystem::path& path, const Pcm& pcm, std::string& error) {
  // The size limit also keeps the 32-bit casts below from losing bits. An empty clip passes and
  // gives a file of just the header.
  if (pcm.rate <= 0 || pcm.samples.size() * 2 > kMaxDataBytes) {
    error = "wav: nothing sensible to write to " + path.string();
    return false;
  }
  const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<std::uint32_t>(pcm.rate));
  // Bytes per second, at 2 bytes a sample: 22050 gives 44100. Next come the bytes per frame and
  // the bits per sample.
  Put32(out, static_cast<std::uint32_t>(pcm.rate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  for (float s : pcm.samples) {
    // NaN and infinity become silence, because lround has no defined result for them.
    const float c = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    // -0.5 rounds to -16384 and is stored as 0xC000. Full scale is 32767 either way, so -32768 is
    // never written.
    Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
  }
  // The process id keeps two writers of the same clip from sharing a temporary file.
  std::filesystem::path tmp = path;
  // The temporary file sits beside the target, so the rename stays within one directory.
  tmp += ".tmp" + std::to_string(::getpid());
  {
    // The stream lives in its own block, so it is flushed and closed before the rename.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f) {
      error = "wav: cannot write " + tmp.string();
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    // The message is built first, because the remove below overwrites ec.
    error = "wav: cannot put " + path.string() + " in place: " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

std::optional<Pcm> ReadWav(const std::filesystem::path& path, std::string& error, const std::atomic<bool>* stop) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "wav: no file " + path.string();
    return std::nullopt;
  }
  unsigned char head[44];
  if (!f.read(reinterpret_cast<char*>(head), sizeof head)) {
    error = "wav: " + path.string() + " is shorter than a header";
    return std::nullopt;
  }
  // The data chunk must start at byte 36, so a valid WAV with another chunk before it is refused.
  const bool ours = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVEfmt ", 8) == 0 &&
                    Get32(head + 16) == 16 && Get16(head + 20) == 1 && Get16(head + 22) == 1 &&
                    Get16(head + 34) == 16 && std::memcmp(head + 36, "data", 4) == 0;
  const std::uint32_t rate = Get32(head + 24);
  const std::uint32_t bytes = Get32(head + 40);
  // Checked before the resize below, so a damaged header can't ask for more than 28,800,000
  // samples.
  if (!ours || rate < 1000 || rate > 192000 || bytes > kMaxDataBytes || bytes % 2 != 0) {
    error = "wav: " + path.string() + " is not a mono 16-bit PCM file of a sensible size";
    return std::nullopt;
  }
  Pcm pcm;
  pcm.rate = static_cast<int>(rate);
  pcm.samples.resize(bytes / 2);
  // In blocks, converted as they come (little-endian on every machine this game builds for).
  constexpr std::size_t kReadBlock = 1 << 16;
  std::vector<std::int16_t> raw(std::min<std::size_t>(kReadBlock, pcm.samples.size()));
  for (std::size_t at = 0; at < pcm.samples.size(); at += kReadBlock) {
    // Polled once per block of 65536 samples; a null stop means the read can't be interrupted.
    if (stop && stop->load()) {
      error = "wav: reading " + path.string() + " was stopped";
      return std::nullopt;
    }
    const std::size_t n = std::min(kReadBlock, pcm.samples.size() - at);
    // A short read drops the blocks already converted: the caller gets a whole clip or none.
    if (!f.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(n * 2))) {
      error = "wav: " + path.string() + " ends before its samples do";
      return std::nullopt;
    }
    for (std::size_t i = 0; i < n; ++i) pcm.samples[at + i] = static_cast<float>(raw[i]) / 32767.0f;
  }
  return pcm;
}

}  // namespace music
