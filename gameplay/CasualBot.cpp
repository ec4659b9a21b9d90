/*
 * Plays a level with a limited field of sight and a delayed reaction. On each frame of play Look
 * records what the main camera could show into a View, and Update queues it and acts on one that
 * is at least a reaction time old. Markers and hurdles from that View are remembered for the rest
 * of the level, while people and bulls count only as long as the View holds them. DriveBull or
 * RunOnFoot then turns this into stick values for hands_. All memory and timers start afresh when
 * the level's handler changes.
 */
#include "gameplay/CasualBot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "gameplay/Autoplay.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "gameplay/EngineLinks.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/LevelData.h"

namespace gameplay {

namespace {

// The one running bot; whether this is set is also what CasualBotOn reports.
hr::Ref<CasualBot> gCasual;

// A drop this large at once is a blow (a bull's horns, an obstacle), not the slow drain of a
// contact that goes on.
constexpr float kHitTaken = 5.0f;

glm::vec3 Flat(glm::vec3 v) {
  v.y = 0;
  return v;
}

glm::vec3 FlatUnit(glm::vec3 v, glm::vec3 fallback = {0.0f, 0.0f, 1.0f}) {
  v.y = 0;
  const float l = glm::length(v);
  // A vector that is almost vertical or zero has no usable direction on the ground, so the
  // fallback is returned instead of dividing by nearly nothing.
  return l > 1e-4f ? v / l : fallback;
}

// Signed degrees from heading `forward` to direction `to` on the ground; positive turns right.
float Bearing(const glm::vec3& forward, const glm::vec3& to) {
  // Angles are measured from +z towards +x. The difference can leave the half-turn range: from
  // heading 170 to heading -170 it is -340, which the loops bring to 20, a short turn to the
  // right.
  float d = glm::degrees(std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z));
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

}  // namespace

bool InCasualSight(const glm::vec3& eye, const glm::vec3& forward, const glm::vec3& point) {
  const glm::vec3 to = Flat(point - eye);
  const float d = glm::length(to);
  if (d > kCasualSightRange) return false;
  // A point at the eye has no direction to test and counts as seen.
  if (d < 1e-3f) return true;
  // kCasualSightAngle is the full width of the view, so half of it lies on either side.
  return std::fabs(Bearing(FlatUnit(forward), to)) <= kCasualSightAngle / 2;
}

void StartCasualBot(std::uint64_t seed) {
  // While a bot is running a second call does nothing, and its seed is ignored.
  if (gCasual) return;
  hr::GameObject& g = hr::GameObject::Create("CasualBot");
  hr::GameObject::DontDestroyOnLoad(g);
  gCasual = &g.AddComponent<CasualBot>();
  gCasual->Seed(seed);
}

void StopCasualBot() {
  EndBot(gCasual.get());
  // The object lives on until the end of the frame, but with the handle cleared CasualBotOn is
  // false at once and a new bot can be started.
  gCasual.Reset();
}

bool CasualBotOn() { return static_cast<bool>(gCasual); }

}  // namespace gameplay

void CasualBot::OnDisable() { hands_.Release(); }

float CasualBot::SteerError() {
  // One error is kept for a whole period, so the bot drifts to one side for a while instead of
  // trembling from frame to frame.
  if (hr::Time::time - errorDrawnAt_ >= gameplay::kCasualErrorPeriod) {
    errorDrawnAt_ = hr::Time::time;
    error_ = std::uniform_real_distribution<float>(-gameplay::kCasualSteerError, gameplay::kCasualSteerError)(rng_);
  }
  return error_;
}

CasualBot::View CasualBot::Look() const {
  View v;
  // Stamped before any early return, because Update orders and ages the queue by this time even
  // for views without play.
  v.time = hr::Time::time;
  GamePlayHandler* handler = GamePlayHandler::instance.get();
  GameLevels* level = handler ? handler->CurrentLevel() : nullptr;
  hr::Camera* cam = hr::Camera::main();
  if (level == nullptr || cam == nullptr) return v;
  const glm::vec3 eye = cam->transform().position();
  v.camForward = gameplay::FlatUnit(cam->transform().forward());
  // Sight is judged from the camera, not from the bull or the runner.
  auto sees = [&](const glm::vec3& p) { return gameplay::InCasualSight(eye, v.camForward, p); };

  const int mode = gameplay::ChosenMode();
  if (mode == gameplay::kAttack) {
    BullMovement* bull = BullMovement::instance.get();
    if (bull == nullptr || !bull->isActiveAndEnabled() || bull->BullDeath) return v;
    v.self = bull->transform().position();
    v.heading = gameplay::FlatUnit(bull->transform().forward());
    v.health = bull->currentHealth;
  } else if (mode == gameplay::kSurvival) {
    hr::GameObject* player = handler->Player.get();
    if (player == nullptr || !player->activeInHierarchy()) return v;
    v.self = player->transform().position();
    v.heading = gameplay::FlatUnit(player->transform().forward());
    v.health = gameplay::SharedPlayerHealth();
    if (v.health <= 0.0f) return v;
  } else {
    return v;
  }
  // Reached only with a living, active character in a known mode; the returns above hand back a
  // view that Update answers by letting the stick rest.
  v.playing = true;

  for (auto& ref : level->Crowds) {
    hr::GameObject* person = ref.get();
    if (person == nullptr || !person->activeInHierarchy()) continue;
    auto* crowd = person->GetComponent<CrowdController>();
    // The dead lie down and the escaped stand behind the finish: neither is worth a charge.
    if (crowd == nullptr || crowd->isdead) continue;
    if (auto* capsule = person->GetComponent<hr::CapsuleCollider>(); capsule != nullptr && !capsule->enabled())
      continue;
    if (sees(person->transform().position())) v.people.push_back(person->transform().position());
  }
  for (auto& ref : level->bullEnemies)
    if (hr::GameObject* b = ref.get(); b != nullptr && b->activeInHierarchy() && sees(b->transform().position()))
      v.bulls.push_back(b->transform().position());
  // Unseen waypoints are counted too, so a marker's number is its place on the route. The finish
  // takes the number after the last one: with five waypoints, 0 to 4, it is 5.
  int index = 0;
  if (hr::GameObject* waypoints = level->waypoint.get())
    for (hr::Transform* t : waypoints->transform().children()) {
      if (sees(t->position())) v.markers.emplace_back(index, t->position());
      ++index;
    }
  if (hr::GameObject* finish = handler->Marker.get(); finish != nullptr && finish->activeInHierarchy())
    if (sees(finish->transform().position())) v.markers.emplace_back(index, finish->transform().position());
  if (hr::GameObject* hurdles = level->hurdles.get(); hurdles != nullptr && hurdles->activeInHierarchy()) {
    int h = 0;
    for (hr::Transform* t : hurdles->transform().children()) {
      // Counted before the skips below, so a hurdle keeps the same key in hurdles_ from view to
      // view.
      const int i = h++;
      const auto box = gameplay::BoxOf(t->gameObject());
      if (!box || !t->gameObject().activeInHierarchy()) continue;
      const gameplay::GroundBox& b = *box;
      // The centre or any one corner in sight is enough, so a long barrier is noticed even when
      // its middle is out of view.
      bool seen = sees(b.at);
      for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
          seen = seen || sees(b.at + gameplay::TurnRight({sx * b.half.x, 0.0f, sz * b.half.y}, b.yaw));
      if (seen) v.hurdles.emplace_back(i, b);
    }
  }
  return v;
}

void CasualBot::Update() {
  GamePlayHandler* handler = GamePlayHandler::instance.get();
  if (handler == nullptr) return;
  // A handle, not an address: the next level's handler may be made where the last one was.
  if (level_.get() != handler) {
    level_ = hr::Ref<GamePlayHandler>(handler);
    seen_.clear();
    markers_.clear();
    hurdles_.clear();
    routeIndex_ = 0;
    // Negative means no health has been read yet, so the first view of a level cannot cause a
    // flinch.
    lastHealth_ = -1;
    // A time far in the past lets the first press and the first error draw happen at once.
    flinchUntil_ = lastPress_ = errorDrawnAt_ = -1e9;
    hitButton_.Reset();
  }
  if (gameplay::TapThroughObjective(hands_.tapping)) return;

  // Acts on the newest view that is at least a reaction time old.
  const double now = hr::Time::time;
  // The loop drops the front while the view behind it is old enough too. If the reaction were 0.3
  // s, at time 10.0 with views from 9.6, 9.7 and 9.8, the first would go and 9.7 would be used.
  seen_.push_back(Look());
  while (seen_.size() >= 2 && seen_[1].time <= now - gameplay::kCasualReaction + 1e-9) seen_.pop_front();
  const View& v = seen_.front();
  // Early in a level even the oldest view can be too fresh; the bot waits with the stick at rest.
  if (v.time > now - gameplay::kCasualReaction + 1e-9 || !v.playing) {
    hands_.Steer(0, 0);
    return;
  }
  // Newer sightings replace older ones under the same number, and what drops out of sight stays
  // known.
  for (const auto& [i, p] : v.markers) markers_[i] = p;
  for (const auto& [i, b] : v.hurdles) hurdles_[i] = b;
  // Compared between the views acted on, so the flinch is delayed like the rest. A fall from 100
  // to 94 triggers it, one from 100 to 97 does not.
  if (lastHealth_ >= 0 && v.health <= lastHealth_ - gameplay::kHitTaken) flinchUntil_ = now + gameplay::kCasualFlinch;
  lastHealth_ = v.health;

  const int mode = gameplay::ChosenMode();
  if (mode == gameplay::kAttack) DriveBull(v);
  else if (mode == gameplay::kSurvival) RunOnFoot(v);
}

void CasualBot::DriveBull(const View& v) {
  const double now = hr::Time::time;
  BullMovement* bull = BullMovement::instance.get();
  const float scale = bull ? bull->transform().localScale.z : 1.0f;
  // The reach is measured from a point ahead of the bull that moves out with its scale, 1.6 units
  // at scale 1.
  const glm::vec3 horns = v.self + v.heading * (1.6f * scale);

  const glm::vec3* best = nullptr;
  float bestCost = std::numeric_limits<float>::max(), bestBearing = 0, bestDistance = 0;
  bool inReach = false;
  for (const glm::vec3& p : v.people) {
    const glm::vec3 to = gameplay::Flat(p - v.self);
    const float distance = glm::length(to);
    const float bearing = distance > 1e-3f ? gameplay::Bearing(v.heading, to) : 0.0f;
    // Turning counts as extra distance: someone 10 units away at 60 degrees costs 20, as much as
    // someone 20 units straight ahead.
    const float cost = distance * (1.0f + std::fabs(bearing) / 60.0f);
    if (cost < bestCost) {
      bestCost = cost;
      best = &p;
      bestBearing = bearing;
      bestDistance = distance;
    }
    // Anyone near the horns will do, not just the person being chased.
    if (glm::length(gameplay::Flat(p - horns)) < 2.6f) inReach = true;
  }
  if (inReach && now - lastPress_ >= gameplay::kCasualHitInterval) {
    lastPress_ = now;
    gameplay::PressHitButton(hitButton_);
  }
  float horizontal = 0, vertical = 0;
  if (best == nullptr) {
    // Nobody in view: turn to look for them.
    horizontal = 1.0f;
    // It creeps forward while turning, so the search also moves it through the level.
    vertical = 0.3f;
  } else {
    // The stick is full at 20 degrees off and half pushed at 10; Steer clamps anything beyond.
    horizontal = (bestBearing + SteerError()) / 20.0f;
    vertical = 1.0f;
    // A sharp turn is taken slowly, since at full speed the bull would swing wide of the person.
    if (std::fabs(bestBearing) > 50.0f) vertical = 0.25f;
    else if (bestDistance < 3.0f) vertical = 0.4f;
  }
  std::vector<gameplay::GroundBox> boxes;
  for (const auto& [i, box] : hurdles_) boxes.push_back(box);
  const gameplay::Avoidance avoid = gameplay::AvoidBoxes(boxes, v.self, v.heading, 0.6f * scale);
  if (avoid.horizontal != 0.0f) {
    // Near a box, avoidance replaces the chase altogether and is doubled; farther off it only
    // bends the course.
    horizontal = avoid.close ? avoid.horizontal * 2.0f : horizontal + avoid.horizontal;
    if (avoid.close) vertical = std::min(vertical, 0.4f);
  }
  // Comes last so that it overrides the speeds chosen above. The steering is kept.
  if (now < flinchUntil_) vertical = 0;
  hands_.Steer(horizontal, vertical);
}

void CasualBot::RunOnFoot(const View& v) {
  if (hr::Time::time < flinchUntil_) {
    hands_.Steer(0, 0);
    return;
  }
  // Passes several reached markers in one frame, and stops at the first that is unknown or still
  // out of reach.
  while (true) {
    auto it = markers_.find(routeIndex_);
    if (it == markers_.end() || glm::length(it->second - v.self) >= gameplay::kMarkerReach) break;
    ++routeIndex_;
  }
  // The next marker it knows of; with none in mind it keeps running the way it looks.
  glm::vec3 wanted = v.camForward;
  // The known numbers may have gaps, so this takes the first one at or after routeIndex_.
  if (auto it = markers_.lower_bound(routeIndex_); it != markers_.end())
    wanted = gameplay::FlatUnit(it->second - v.self, v.camForward);

  auto pushAway = [&](const glm::vec3& from, float radius, float strength) {
    const glm::vec3 away = gameplay::Flat(v.self - from);
    const float d = glm::length(away);
    if (d < 1e-3f || d > radius) return;
    // The push falls off evenly to nothing at the radius. A bull 4 units away, with radius 8 and
    // strength 1.5, adds 0.75 against the route's pull of 1.
    wanted += away / d * (strength * (radius - d) / radius);
  };
  for (const glm::vec3& b : v.bulls) pushAway(b, 8.0f, 1.5f);
  // Pushes from the nearest point of the box, as the centre of a long hurdle may be far from the
  // part in the way.
  for (const auto& [i, box] : hurdles_) pushAway(gameplay::NearestOnBox(box, v.self), 2.0f, 1.0f);
  // If the pushes cancel the route's pull, the camera's forward direction is used.
  wanted = gameplay::TurnRight(gameplay::FlatUnit(wanted, v.camForward), SteerError());

  const glm::vec3 forward = v.camForward;
  // A quarter turn to the right on the ground: forward (0, 0, 1) gives right (1, 0, 0).
  const glm::vec3 right{forward.z, 0.0f, -forward.x};
  const float h = glm::dot(wanted, right);
  const float f = glm::dot(wanted, forward);
  // Dividing by the larger part pushes the stick fully on one axis and keeps the direction: 0.3
  // and 0.6 become 0.5 and 1.
  const float scale = std::max({std::fabs(h), std::fabs(f), 1e-3f});
  hands_.Steer(h / scale, f / scale);
}

void CasualBot::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.AddReadOnly("horizontal", hands_.horizontal)
      .AddReadOnly("vertical", hands_.vertical)
      .AddReadOnly("routeIndex", routeIndex_);
}
