/*
 * Decodes a mono Ogg Vorbis file into a Pcm with stb_vorbis. ReadOgg loads the whole file into
 * memory, opens the decoder on it, checks the stream's format and then pulls blocks until none are
 * left, testing the stop flag and the length limit on the way. Any failure fills in the error and
 * returns nullopt, dropping what was decoded so far.
 */
#include "music/Ogg.h"

#include <climits>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace music {
namespace {

// Far larger than any clip of the game (ten minutes at 48 kHz, and what that compresses to).
constexpr std::size_t kMaxSamples = std::size_t{600} * 48000;
// 64 MiB, which also fits an int, the type the decoder takes for the size.
constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
constexpr int kBlock = 4096;

// Lets the unique_ptr below close the decoder on every return path.
struct Close {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

std::optional<Pcm> ReadOgg(const std::filesystem::path& path, std::string& error, const std::atomic<bool>* stop) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "ogg: no file " + path.string();
    return std::nullopt;
  }
  std::string bytes;
  char chunk[1 << 16];
  // The last read usually comes up short and fails the stream, yet its bytes count; gcount keeps
  // them, and the next read gets 0 and ends the loop.
  while (f.read(chunk, sizeof chunk) || f.gcount() > 0) {
    bytes.append(chunk, static_cast<std::size_t>(f.gcount()));
    if (bytes.size() > kMaxBytes) {
      error = "ogg: " + path.string() + " is larger than any clip";
      return std::nullopt;
    }
  }
  int code = 0;
  // The decoder reads from bytes in place, so bytes has to outlive it and stay unchanged. Being
  // declared earlier, it is destroyed later.
  std::unique_ptr<stb_vorbis, Close> v(stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                              static_cast<int>(bytes.size()), &code, nullptr));
  if (!v) {
    error = "ogg: " + path.string() + " is not an Ogg Vorbis stream (" + std::to_string(code) + ")";
    return std::nullopt;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(v.get());
  if (info.channels != 1 || info.sample_rate == 0 || info.sample_rate > INT_MAX) {
    error = "ogg: " + path.string() + " is not mono (" + std::to_string(info.channels) + " channels)";
    return std::nullopt;
  }
  Pcm out;
  out.rate = static_cast<int>(info.sample_rate);
  // A length of 0 is treated as unknown and left out of the final comparison.
  const unsigned length = stb_vorbis_stream_length_in_samples(v.get());
  // The length is the file's own claim, so an overlong one reserves nothing; the loop enforces the
  // limit on samples actually decoded.
  if (length <= kMaxSamples) out.samples.reserve(length);
  float block[kBlock];
  for (;;) {
    // Tested once per block of 4096 samples, about 85 ms of sound at 48 kHz, so a stop takes
    // effect quickly.
    if (stop && *stop) {
      error = "ogg: stopped reading " + path.string();
      return std::nullopt;
    }
    const int n = stb_vorbis_get_samples_float_interleaved(v.get(), 1, block, kBlock);
    if (n <= 0) break;
    if (out.samples.size() + static_cast<std::size_t>(n) > kMaxSamples) {
      error = "ogg: " + path.string() + " is longer than any clip";
      return std::nullopt;
    }
    out.samples.insert(out.samples.end(), block, block + n);
  }
  // A whole stream ends on the page marked last; one that stops elsewhere lost its end.
  if ((v->page_flag & PAGEFLAG_last_page) == 0 || (length > 0 && out.samples.size() < length)) {
    error = "ogg: " + path.string() + " is cut short";
    return std::nullopt;
  }
  if (out.samples.empty()) {
    error = "ogg: " + path.string() + " holds no sound";
    return std::nullopt;
  }
  return out;
}

}  // namespace music
