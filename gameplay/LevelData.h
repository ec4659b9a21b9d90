// The level content as data: the four player bulls and the ten Attack and ten Survival courses,
// read from assets/levels.json when the gameplay scene builds. The reader checks every value and
// names the first bad one ("levels.json: modes[0].levels[3].crowd[2]: ..."); nothing is built
// from a document that fails.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace gameplay {

/// A spot on the ground: x and z, with a heading in degrees.
struct Spot {
  glm::vec2 xz{0.0f};
  float yaw = 0;
};

struct HurdleDef {
  glm::vec2 xz{0.0f};
  /// Width, height and depth in units. [> 0]
  glm::vec3 size{1.0f};
  float yaw = 0;
};

struct BullDef {
  std::string name;
  float HitAmount = 50;
  float MaxHealth = 100;
  float DamageAmount = 20;
  glm::vec4 color{1.0f};
  /// Overall size of the body. [> 0]
  float scale = 1;
};

/// A runner a little quicker than the fastest bull, unless the course says otherwise.
inline constexpr float kDefaultRunSpeed = 6.0f;

struct LevelDef {
  std::string objective;
  std::int32_t NoOfEnemiesToKill = 0;
  /// The scene value; Attack levels recompute it at level start.
  std::int32_t CrowdRelaxtion = 0;
  /// The ground's rectangle on x and z.
  glm::vec2 groundMin{-30.0f, -20.0f};
  glm::vec2 groundMax{30.0f, 200.0f};
  Spot player;
  /// The marker route, in running order.
  std::vector<glm::vec2> route;
  std::vector<glm::vec2> crowd;
  std::vector<HurdleDef> hurdles;
  glm::vec2 finish{0.0f};
  std::vector<Spot> enemies;
  /// The on-foot runner's speed on this course. [units/s, > 0]
  float runSpeed = kDefaultRunSpeed;
};

struct LevelCatalogue {
  std::vector<BullDef> bulls;
  /// Index 0 Attack, 1 Survival; ten levels each.
  std::array<std::vector<LevelDef>, 2> modes;
};

inline constexpr int kAttack = 0;
inline constexpr int kSurvival = 1;

/// Parses a whole catalogue; nullopt with the reason in error. source names the document in
/// messages.
std::optional<LevelCatalogue> ParseLevelCatalogue(std::string_view text, std::string& error,
                                                  std::string_view source = "levels.json");
std::optional<LevelCatalogue> LoadLevelCatalogue(const std::filesystem::path& file, std::string& error);
/// The shipped document's location.
std::filesystem::path ShippedLevelsFile();

}  // namespace gameplay
