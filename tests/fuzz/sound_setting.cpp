// The sound switch's stored text: only True or False (any letter case, blanks around) read as a
// setting; anything else is refused, never misread.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "audio/SoundManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto v = SoundManager::ParseSetting(text);
  if (!v) return 0;
  // An accepted text holds exactly the letters of its word once the blanks are gone.
  std::string letters;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
      letters += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (letters != (*v ? "true" : "false")) __builtin_trap();
  return 0;
}
