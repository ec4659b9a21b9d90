// The command line: the input is split at NUL bytes into arguments. Every list is either a set of
// options or a refusal with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (!input.empty()) {
    for (std::size_t start = 0; start <= input.size();) {
      std::size_t end = input.find('\0', start);
      if (end == std::string_view::npos) end = input.size();
      args.emplace_back(input.substr(start, end - start));
      start = end + 1;
    }
  }
  const auto env = [](const char* name) {
    return std::string(name) == "HOME" ? std::string("/home/fuzz") : std::string();
  };
  const auto parsed = hr::app::ParseCommandLine(args, env);
  if (parsed.error.empty()) {
    const auto& o = parsed.options;
    // An accepted fixed step lies in range; a script runs headless unless it asked for a window,
    // and never both.
    if (o.fps && (*o.fps < 1 || *o.fps > 100000)) __builtin_trap();
    if (o.script && o.headless == o.window) __builtin_trap();
    if (o.dataDir.empty()) __builtin_trap();
  }
  return 0;
}
