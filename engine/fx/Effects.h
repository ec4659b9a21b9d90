// Short-lived looks that gameplay sets off as events: a burst of bits where a hit lands, dust
// kicked up under hooves and feet at speed, confetti, and coins that fly from the world to a
// counter on screen. Plain data stepped once a frame in game time (so a paused game holds them);
// the renderer draws what is alive. Draws of its own random stream, so the game's stay as they are.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace hr::fx {

enum class ParticleShape : std::uint8_t { Bit, Puff };

struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  Color colour{1.0f};
  ParticleShape shape = ParticleShape::Bit;
  float startSize = 0.2f;  ///< world units at birth
  float endSize = 0.0f;    ///< at the end of its life
  float age = 0;
  float life = 0.5f;   ///< seconds [> 0]
  float gravity = 0;   ///< units per second squared, downwards
  float drag = 0;      ///< share of its speed lost per second [0, 1]
  bool fades = false;  ///< its alpha falls to 0 over its life
  float spin = 0;      ///< turns per second (bits tumble)

  float share() const { return life > 0 ? age / life : 1.0f; }
  float size() const { return startSize + (endSize - startSize) * share(); }
  float alpha() const { return fades ? colour.a * (1.0f - share()) : colour.a; }
};

struct FlyingCoin {
  Vec3 from{0.0f};  ///< where it rises from, in the world
  Vec2 to{0.0f};    ///< the counter it flies to, in the 1920 x 1080 reference frame
  float age = 0;
  float duration = 0.8f;  ///< seconds [> 0]

  float progress() const { return duration > 0 ? (age < duration ? age / duration : 1.0f) : 1.0f; }
};

/// Where a coin is on screen (reference frame), given where its world point shows: it hops up
/// from there and lands on the counter at the end of its flight.
Vec2 CoinScreenPoint(const FlyingCoin& coin, Vec2 start);

class Effects final : public System {
 public:
  static constexpr std::size_t kMaxParticles = 900;
  static constexpr std::size_t kMaxCoins = 40;

  /// The world's effects (made on first use).
  static Effects& Of(World& world) { return world.GetSystem<Effects>(); }

  void LateFrame() override;
  void OnSceneUnloading(Scene&) override { Clear(); }

  /// Ages everything by dt seconds of game time and lets go of what is over. [dt >= 0]
  void Step(float dt);
  /// Bits flying out from a hit.
  void Burst(Vec3 at, Color colour, int count = 10);
  /// One puff of dust rising and spreading.
  void Dust(Vec3 at, Color colour);
  /// Paper of many colours thrown up along a line `width` wide (x) at `at`.
  void Confetti(Vec3 at, float width, int count = 70);
  /// A coin from a world point to a counter on screen.
  void Coin(Vec3 from, Vec2 to);
  void Clear();

  const std::vector<Particle>& particles() const { return particles_; }
  const std::vector<FlyingCoin>& coins() const { return coins_; }
  /// Coins that have reached their counter since the world began.
  long long coinsArrived() const { return coinsArrived_; }
  /// Effects asked for while full and left out.
  long long dropped() const { return dropped_; }

 private:
  bool Add(const Particle& p);
  float Next();      ///< [0, 1)
  Vec3 Direction();  ///< of unit length, upwards more often than not

  std::vector<Particle> particles_;
  std::vector<FlyingCoin> coins_;
  long long coinsArrived_ = 0;
  long long dropped_ = 0;
  std::uint32_t state_ = 0x9e3779b9u;
};

/// Kicks up dust under its object while it moves faster than minSpeed: a puff every `spacing`
/// units of ground covered, so that faster runners leave more.
class DustTrail final : public Component {
  HR_COMPONENT(DustTrail)

 public:
  float minSpeed = 3.5f;  ///< units per second
  float spacing = 1.2f;   ///< units [> 0]
  Color colour{0.82f, 0.74f, 0.6f, 0.55f};
  /// Half the width of the feet: puffs land this far to either side, in turn.
  float spread = 0.3f;

  void LateUpdate() override;
  long long puffs() const { return puffs_; }
  void Fields(FieldList& fields) override;

 private:
  bool hasLast_ = false;
  Vec3 last_{0.0f};
  float travelled_ = 0;
  long long puffs_ = 0;
};

/// A finish gate's show when it is crossed: confetti over it and a bounce of `banner` (a child
/// that carries the gate's banner shapes). Once per crossing: Crossed reacts only after Left.
class GateFlourish final : public Component {
  HR_COMPONENT(GateFlourish)

 public:
  Ref<GameObject> banner;
  float width = 12;  ///< of the gate, for the confetti
  float height = 4.5f;

  void Crossed();
  void Left() { armed_ = true; }
  void Update() override;
  int reactions() const { return reactions_; }
  void Fields(FieldList& fields) override;

 private:
  bool armed_ = true;
  int reactions_ = 0;
  float playing_ = -1;  ///< seconds into the bounce, < 0 when still
};

}  // namespace hr::fx
