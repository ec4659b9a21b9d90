// The preferences file loader: any text must parse to a map or to nothing, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/store/Prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto parsed = hr::Prefs::Parse(text)) {
    for (const auto& [k, v] : *parsed) (void)(k.size() + v.size());
  }
  return 0;
}
