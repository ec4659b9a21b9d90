// How far the figures of a level sink into each other and into the obstacles, as a player would
// see it. Each figure is a footprint on the ground with a height range: people and the runner a
// disc (a row of discs once fallen), bulls and obstacles an oriented box, sized as their bodies'
// colliders, which the figures are built to fill. A tally adds up the worst and the total
// overlap of each kind of pair over a run. Measures only; changes nothing in the scene.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Object.h"

namespace hr {
class BoxCollider;
class GameObject;
class Transform;
}  // namespace hr

namespace gameplay {

enum class FigureKind { person, fallen, bull, runner, obstacle };

struct Footprint {
  FigureKind kind = FigureKind::person;
  /// Discs: centres on the ground plane (x, z) and their radius. [units]
  std::vector<glm::vec2> discs;
  float radius = 0;
  /// Or a box: its centre, unit axes and half sizes on the ground plane. [units]
  bool box = false;
  glm::vec2 centre{0.0f};
  glm::vec2 axisX{1.0f, 0.0f};
  glm::vec2 axisZ{0.0f, 1.0f};
  glm::vec2 half{0.0f};
  /// Height range. [units]
  float low = 0;
  float high = 0;
  hr::GameObject* owner = nullptr;
  /// A thrown body in the air.
  bool flying = false;

  /// Moves it on the ground plane. [units]
  void Shift(glm::vec2 by);
  /// A circle on the ground round all of it: (centre x, centre z, radius). [units]
  glm::vec3 Bounds() const;
};

/// How deep two footprints overlap: the smaller of the sideways and the vertical overlap, 0 when
/// apart or touching. [units, >= 0]
float OverlapDepth(const Footprint& a, const Footprint& b);

/// The shortest move on the ground plane that takes b clear of a, zero when they do not overlap.
/// For a row of discs, the move that clears them all. [units]
glm::vec2 Separation(const Footprint& a, const Footprint& b);

/// The kinds of pairs the tally keeps apart.
enum class OverlapPair { people, bullAndPeople, bulls, runner, fallen, obstacles };
inline constexpr std::size_t kOverlapPairs = 6;
const char* OverlapPairName(OverlapPair pair);
/// The kind of a pair of figures, or none for pairs that may overlap (two obstacles, two fallen).
bool PairOf(FigureKind a, FigureKind b, OverlapPair& pair);

/// The figures and obstacles of a scene, found once, shown or not: people, bulls, the on-foot
/// runner, and the static solids that stand on the course (the ground is not one).
class FigureSet {
 public:
  void Find();
  /// Those shown now, people fallen once dead and down, in the order found.
  std::vector<Footprint> Footprints() const;
  /// The same into `out`, reusing its memory.
  void Footprints(std::vector<Footprint>& out) const;

 private:
  // An obstacle's footprint as last worked out and what it was worked out from: its box's size
  // and centre, and the local pose of its transform and of each one above it. Obstacles stand
  // still, and working one out walks its transforms up to the root.
  struct Pose {
    const hr::Transform* transform;
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
  };
  struct ObstacleMemo {
    const hr::BoxCollider* box = nullptr;
    glm::vec3 size{0.0f};
    glm::vec3 center{0.0f};
    std::vector<Pose> chain;
    Footprint print;
    bool Holds(const hr::BoxCollider& c) const;
  };
  void ObstaclePrint(hr::BoxCollider& box, ObstacleMemo& memo, Footprint& f) const;

  std::vector<hr::Ref<hr::GameObject>> people_, bulls_, runners_, obstacles_;
  mutable std::vector<ObstacleMemo> memos_;  // by place in obstacles_
};

/// The footprints of the scene as it is now.
std::vector<Footprint> SceneFootprints();

struct OverlapStat {
  /// Deepest overlap seen. [units]
  float worst = 0;
  /// Overlap depth summed over pairs and integrated over time. [unit-seconds]
  double total = 0;
  /// Frames in which some pair of this kind overlapped by more than the tally's tolerance.
  std::uint64_t framesOver = 0;
  /// Who overlapped worst, and when. [game seconds]
  std::string worstPair;
  double worstTime = 0;
};

class OverlapTally {
 public:
  /// Overlap up to this depth does not count as seen. [units]
  explicit OverlapTally(float tolerance = 0.05f) : tolerance_(tolerance) {}

  /// Adds the overlaps of these footprints, held for dt seconds, at game time `time`.
  void Add(const std::vector<Footprint>& figures, float dt, double time);
  /// Adds the scene as it is now.
  void Measure(float dt, double time) { Add(SceneFootprints(), dt, time); }

  const OverlapStat& operator[](OverlapPair pair) const { return stats_[static_cast<std::size_t>(pair)]; }
  /// Merges another tally in (the worst of both, totals added).
  void Merge(const OverlapTally& other);
  /// One line: each kind's worst (m), total (m·s) and frames over the tolerance.
  std::string Line() const;

 private:
  float tolerance_;
  std::array<OverlapStat, kOverlapPairs> stats_{};
};

}  // namespace gameplay
