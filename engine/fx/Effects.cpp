/*
 * Simulates short-lived decoration: world-space particles and coins that fly across the screen to
 * a counter. Burst, Dust, Confetti and Coin fill two capped lists, and LateFrame ages them through
 * Step, which removes what has finished. DustTrail and GateFlourish watch an object's movement or
 * a crossing and feed the Effects of the current world.
 */
#include "engine/fx/Effects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace hr::fx {

namespace {
constexpr float kPi = 3.14159265f;
bool Usable(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

Vec2 CoinScreenPoint(const FlyingCoin& coin, Vec2 start) {
  // The hop is zero at both ends, so the path meets start and coin.to. At t = 0.5 the coin is
  // halfway along and 70 units higher, as negative y is up on screen.
  const float t = coin.progress();
  // Slow out of the world, fast into the counter, with a hop on the way.
  const float e = t * t * (3.0f - 2.0f * t);
  const Vec2 straight = start + (coin.to - start) * e;
  return straight + Vec2(0.0f, -140.0f * std::sin(kPi * t) * (1.0f - t));
}

// The top 24 bits over 2^24 give a value in [0, 1) that a float holds exactly. The state must
// never be zero, since the shifts would keep it there.
float Effects::Next() {
  // xorshift32: the game's own random stream is left alone, so seeded runs play as before.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_ >> 8) / 16777216.0f;
}

Vec3 Effects::Direction() {
  const float a = Next() * 2.0f * kPi;
  const float up = 0.2f + 0.8f * Next();
  // Makes the result unit length: up = 0.6 gives flat = 0.8. With up at least 0.2, nothing is
  // thrown level or downwards.
  const float flat = std::sqrt(1.0f - up * up);
  return {std::cos(a) * flat, up, std::sin(a) * flat};
}

// When the list is full the new particle is refused and the old ones stay. Non-finite positions
// and velocities are refused here, so Step starts from finite ones.
bool Effects::Add(const Particle& p) {
  if (particles_.size() >= kMaxParticles || !Usable(p.position) || !Usable(p.velocity)) {
    ++dropped_;
    return false;
  }
  particles_.push_back(p);
  return true;
}

void Effects::Burst(Vec3 at, Color colour, int count) {
  count = std::clamp(count, 0, 64);
  for (int i = 0; i < count; ++i) {
    Particle p;
    p.position = at;
    p.velocity = Direction() * (3.0f + 4.0f * Next());
    // Every other bit a hot white spark, the rest the colour given.
    p.colour = i % 2 == 0 ? Color(1.0f, 0.95f, 0.75f, 1.0f) : colour;
    p.colour.a = 1.0f;
    p.startSize = 0.12f + 0.1f * Next();
    p.endSize = 0.02f;
    p.life = 0.35f + 0.3f * Next();
    p.gravity = 14.0f;
    p.drag = 0.6f;
    p.spin = 1.5f + 2.0f * Next();
    // Stops at the first refusal, so a burst cut short adds one to dropped_, not one for each bit
    // left out.
    if (!Add(p)) return;
  }
}

// A puff ends larger than it starts and fades meanwhile, so it thins out instead of shrinking like
// the sparks.
void Effects::Dust(Vec3 at, Color colour) {
  Particle p;
  p.shape = ParticleShape::Puff;
  p.position = at + Vec3(0.0f, 0.1f, 0.0f);
  p.velocity = Vec3((Next() - 0.5f) * 0.8f, 0.6f + 0.6f * Next(), (Next() - 0.5f) * 0.8f);
  p.colour = colour;
  p.startSize = 0.25f + 0.1f * Next();
  p.endSize = 0.6f + 0.25f * Next();
  p.life = 0.55f + 0.25f * Next();
  p.drag = 0.8f;
  p.fades = true;
  Add(p);
}

void Effects::Confetti(Vec3 at, float width, int count) {
  static constexpr Color kPaper[] = {{0.95f, 0.2f, 0.2f, 1}, {0.98f, 0.82f, 0.2f, 1},  {0.2f, 0.55f, 0.95f, 1},
                                     {0.3f, 0.8f, 0.35f, 1}, {0.95f, 0.95f, 0.95f, 1}, {0.85f, 0.35f, 0.85f, 1}};
  count = std::clamp(count, 0, 200);
  // A non-finite width would make every position unusable; with 0 all the paper leaves from one
  // point.
  if (!std::isfinite(width)) width = 0;
  for (int i = 0; i < count; ++i) {
    Particle p;
    // Spreads along world x only, half the width to either side: a width of 4 gives -2 to 2.
    p.position = at + Vec3((Next() - 0.5f) * width, 0.0f, 0.0f);
    p.velocity = Vec3((Next() - 0.5f) * 3.0f, 3.0f + 4.0f * Next(), (Next() - 0.5f) * 3.0f);
    p.colour = kPaper[static_cast<std::size_t>(i) % (sizeof(kPaper) / sizeof(kPaper[0]))];
    p.startSize = 0.18f;
    p.endSize = 0.12f;
    p.life = 1.6f + 0.8f * Next();
    p.gravity = 3.0f;
    p.drag = 1.2f;
    p.spin = 0.8f + 1.5f * Next();
    if (!Add(p)) return;
  }
}

// The start delay comes from the coins already in flight: with three, age begins at -0.24 and the
// coin waits 0.24 seconds. The eighth waits 0.56 and the ninth starts at 0 again.
void Effects::Coin(Vec3 from, Vec2 to) {
  if (coins_.size() >= kMaxCoins || !Usable(from) || !std::isfinite(to.x) || !std::isfinite(to.y)) {
    ++dropped_;
    return;
  }
  FlyingCoin c;
  c.from = from;
  c.to = to;
  // A handful at once leave one after another rather than as one lump.
  c.age = -0.08f * static_cast<float>(coins_.size() % 8);
  coins_.push_back(c);
}

// Coins cleared here do not count as arrived.
void Effects::Clear() {
  particles_.clear();
  coins_.clear();
}

void Effects::LateFrame() { Step(Time::deltaTime); }

void Effects::Step(float dt) {
  // Zero, negative and NaN steps change nothing, so a stopped clock freezes the effects.
  if (!(dt > 0) || !std::isfinite(dt)) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= p.gravity * dt;
    // The floor at zero keeps a long step from reversing the motion: drag 1.2 over one second
    // would give a factor of -0.2.
    p.velocity *= std::max(0.0f, 1.0f - p.drag * dt);
    p.position += p.velocity * dt;
    // Bits bounce off the ground once and lie there.
    if (p.position.y < 0.02f && p.velocity.y < 0) {
      // The ground is taken to be at y = 0 everywhere. Only falling bits bounce, keeping 0.3 of
      // their speed: -5 becomes 1.5.
      p.position.y = 0.02f;
      p.velocity.y *= -0.3f;
      p.velocity.x *= 0.5f;
      p.velocity.z *= 0.5f;
    }
  }
  // The negated test also removes a particle whose age or life is NaN.
  std::erase_if(particles_, [](const Particle& p) { return !(p.age < p.life); });
  for (FlyingCoin& c : coins_) c.age += dt;
  const auto before = coins_.size();
  std::erase_if(coins_, [](const FlyingCoin& c) { return c.age >= c.duration; });
  // Coins leave the list in Step only by finishing their flight, so the drop in size is the number
  // that arrived.
  coinsArrived_ += static_cast<long long>(before - coins_.size());
}

// ---- DustTrail ---------------------------------------------------------------------------------

void DustTrail::LateUpdate() {
  const Vec3 here = transform().position();
  const float dt = Time::deltaTime;
  // Without a previous place or a positive time step there is no speed to measure, so only the
  // position is recorded.
  if (!hasLast_ || !(dt > 0) || !Usable(here)) {
    hasLast_ = Usable(here);
    last_ = here;
    return;
  }
  // Height is left out, so jumping or riding a lift raises no dust.
  const Vec3 step(here.x - last_.x, 0.0f, here.z - last_.z);
  last_ = here;
  const float moved = glm::length(step);
  // A teleport (a new spot, a respawn) is not running.
  if (!(moved / dt > minSpeed) || moved > 5.0f) {
    // Slowing down or teleporting discards the partial stride.
    travelled_ = 0;
    return;
  }
  travelled_ += moved;
  if (!(spacing > 0) || travelled_ < spacing) return;
  // Keeps the remainder so that spacing stays even: 0.6 travelled at spacing 0.5 leaves 0.1. A
  // frame makes one puff at most, however far it went.
  travelled_ = std::fmod(travelled_, spacing);
  // The step turned a quarter circle in the ground plane, at unit length; the parity of puffs_
  // picks the foot.
  const Vec3 side = Vec3(-step.z, 0.0f, step.x) / moved;
  const float foot = puffs_ % 2 == 0 ? spread : -spread;
  Effects::Of(World::Current()).Dust(Vec3(here.x, 0.0f, here.z) + side * foot, colour);
  ++puffs_;
}

void DustTrail::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("minSpeed", minSpeed).Add("spacing", spacing).Add("colour", colour).Add("spread", spread);
  f.AddComputed("puffs", [this] { return Json(puffs_); });
}

// ---- GateFlourish ------------------------------------------------------------------------------

void GateFlourish::Crossed() {
  // Disarming at once keeps further crossings from restarting the bounce or adding confetti.
  if (!armed_) return;
  armed_ = false;
  ++reactions_;
  playing_ = 0;
  const Vec3 top = transform().position() + Vec3(0.0f, height, 0.0f);
  Effects::Of(World::Current()).Confetti(top, width);
}

void GateFlourish::Update() {
  // A negative playing_ means idle; Crossed sets it to 0 to start the clock.
  if (playing_ < 0) return;
  playing_ += Time::deltaTime;
  constexpr float kLength = 1.2f;
  float squash = 0;
  if (playing_ >= kLength) {
    // Squash stays 0 on this last frame, so the banner ends at scale 1 exactly.
    playing_ = -1;
  } else {
    // A springy bounce that dies away.
    squash = 0.22f * std::sin(playing_ * 3.0f * 2.0f * kPi) * (1.0f - playing_ / kLength);
  }
  // Stretching up narrows the banner: at 1/12 second squash is about 0.205, giving height 1.205
  // and width 0.918. The scale is overwritten, so a banner's resting scale has to be 1.
  if (GameObject* b = banner.get()) b->transform().localScale = Vec3(1.0f - squash * 0.4f, 1.0f + squash, 1.0f);
}

void GateFlourish::Fields(FieldList& f) {
  Component::Fields(f);
  f.AddReadOnly("banner", banner).Add("width", width).Add("height", height);
  f.AddComputed("reactions", [this] { return Json(reactions_); });
}

}  // namespace hr::fx
