// The level data loader: any document gives a catalogue whose every course is sound, or an error
// naming what is wrong.
#include <cstddef>
#include <cstdint>
#include <string>

#include "gameplay/LevelData.h"

namespace {
// Turns the input into text, parses it and walks the resulting catalogue, putting each rule to
// Check. Check traps instead of returning a failure, so the fuzzer sees a broken rule as a crash.
// OnGround supplies the bounds test for the start, finish, route, crowd and hurdles.
void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The edges count as inside. A NaN coordinate fails the comparisons, so it is caught too.
bool OnGround(const gameplay::LevelDef& l, glm::vec2 p) {
  return p.x >= l.groundMin.x && p.x <= l.groundMax.x && p.y >= l.groundMin.y && p.y <= l.groundMax.y;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto cat = gameplay::ParseLevelCatalogue(text, error);
  if (!cat) {
    Check(!error.empty());
    return 0;
  }
  Check(cat->bulls.size() == 4);
  for (const auto& b : cat->bulls) Check(!b.name.empty() && b.HitAmount > 0 && b.MaxHealth > 0 && b.scale > 0);
  for (std::size_t m = 0; m < cat->modes.size(); ++m) {
    Check(cat->modes[m].size() == 10);
    for (const auto& l : cat->modes[m]) {
      Check(!l.route.empty() && l.NoOfEnemiesToKill >= 0 && OnGround(l, l.player.xz) && OnGround(l, l.finish));
      for (glm::vec2 p : l.route) Check(OnGround(l, p));
      for (glm::vec2 p : l.crowd) Check(OnGround(l, p));
      for (const auto& h : l.hurdles) Check(OnGround(l, h.xz) && h.size.x > 0 && h.size.y > 0 && h.size.z > 0);
      // Attack courses must have a crowd at least as large as the kill target, or the target could
      // not be met from it.
      if (m == static_cast<std::size_t>(gameplay::kAttack))
        Check(!l.crowd.empty() && static_cast<std::size_t>(l.NoOfEnemiesToKill) <= l.crowd.size());
    }
  }
  return 0;
}
