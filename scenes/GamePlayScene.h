// The "GamePlay" scene: the chosen level's course (ground, route, obstacles, finish, crowd,
// bulls, the on-foot player), its cameras, the in-level interface and the level handler with the
// whole catalogue. Only the chosen level's objects are built, so object names ("Person0",
// "EnemyBull0", "Waypoint0", ...) always reach the level being played.
#pragma once
#include <string>

namespace gameplay {
struct LevelCatalogue;
}

namespace hr::game {

/// Registers the "GamePlay" builder and the runner's autoplay command.
void RegisterGamePlayScene();
/// Builds the scene from the shipped level document (the scene builder registered as "GamePlay").
void BuildGamePlayScene();
/// Builds it from a catalogue already read (tests and benchmarks).
void BuildGamePlayScene(const gameplay::LevelCatalogue& catalogue);

}  // namespace hr::game
