/*
 * Plays the game by itself through the input axes, the pointer and button clicks. StartAutoplay
 * puts one bot on an object that survives scene changes, and its Update refreshes what it knows of
 * the level, taps through the objective text and then steers the bull or the runner according to
 * the chosen mode. The steering goes through BotHands, which limits the values, remembers them for
 * inspection and lets go when the bot is disabled.
 */
#include "gameplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Widgets.h"
#include "game/GameManager.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "gameplay/EngineLinks.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/LevelData.h"
#include "gameplay/ObjectiveHandler.h"

#if __has_include("engine/inspect/Automation.h")
#include "engine/inspect/Automation.h"
// Without the automation header this stays undefined and RegisterAutoplayCommand does nothing.
#define HORNRUSH_HAS_AUTOMATION 1
#endif

namespace gameplay {

namespace {

hr::Ref<AutoplayBot> gBot;

// Signed angle in degrees from the heading `forward` to the direction `to`, on the ground plane;
// positive turns right (clockwise seen from above), as a positive Horizontal does.
float BearingTo(const glm::vec3& forward, const glm::vec3& to) {
  // With x before z, atan2 measures from +z towards +x: from heading (0,0,1) to direction (1,0,0)
  // is +90, a right turn.
  const float heading = std::atan2(forward.x, forward.z);
  const float wanted = std::atan2(to.x, to.z);
  // The difference can leave the half circle and is wrapped back: from heading 170 to -170 gives
  // -340, which becomes 20 to the right.
  float d = glm::degrees(wanted - heading);
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

bool Clickable(hr::GameObject* g) {
  if (g == nullptr || !g->activeInHierarchy()) return false;
  auto* b = g->GetComponent<hr::Button>();
  return b != nullptr && b->IsClickable();
}

void Click(hr::GameObject* g) {
  if (Clickable(g)) g->GetComponent<hr::Button>()->Click();
}

}  // namespace

void StartAutoplay() {
  if (gBot) return;
  hr::GameObject& g = hr::GameObject::Create("Autoplay");
  hr::GameObject::DontDestroyOnLoad(g);
  gBot = &g.AddComponent<AutoplayBot>();
}

void EndBot(hr::Component* bot) {
  if (bot == nullptr) return;
  // Disabled first so that OnDisable lets go of the input now, whenever the destruction takes
  // effect.
  bot->SetEnabled(false);
  hr::GameObject::Destroy(&bot->gameObject());
}

void StopAutoplay() {
  EndBot(gBot.get());
  // Clears the handle at once, so StartAutoplay can make a new bot straight away.
  gBot.Reset();
}

bool AutoplayOn() { return static_cast<bool>(gBot); }

// Returns true while the objective panel is up, which tells the caller not to drive. The caller
// keeps tapping between calls, because a tap is spread over two of them.
bool TapThroughObjective(bool& tapping) {
  if (ObjectiveHandler* objective = ObjectiveHandler::Instance.get()) {
    if (objective->gameObject().activeInHierarchy()) {
      // One tap completes the text; the OK button then starts the level.
      if (!objective->check && !Clickable(objective->OkButton.get())) {
        // Alternates between calls: the first presses the pointer, the next releases it.
        hr::Input::SetPointerHeld(!tapping);
        tapping = !tapping;
      } else {
        if (tapping) hr::Input::SetPointerHeld(false);
        tapping = false;
        Click(objective->OkButton.get());
      }
      return true;
    }
  }
  // The panel can vanish between press and release; the pointer must not stay held into the level.
  if (tapping) {
    hr::Input::SetPointerHeld(false);
    tapping = false;
  }
  return false;
}

std::optional<GroundBox> BoxOf(const hr::GameObject& hurdle) {
  const auto* box = hurdle.GetComponent<hr::BoxCollider>();
  if (box == nullptr) return std::nullopt;
  const glm::vec3 scale = hurdle.transform().lossyScale();
  GroundBox b;
  b.at = hurdle.transform().position();
  // half.x is the half width and half.y the half depth along z. A size of 2 at scale 3 gives a
  // half of 3.
  b.half = glm::vec2(box->size.x * scale.x, box->size.z * scale.z) * 0.5f;
  b.yaw = hurdle.transform().eulerAngles().y;
  return b;
}

// Turns clockwise seen from above, matching yaw: (0,0,1) turned by 90 becomes (1,0,0). Height is
// dropped.
glm::vec3 TurnRight(const glm::vec3& v, float degrees) {
  const float a = glm::radians(degrees);
  const float c = std::cos(a), s = std::sin(a);
  return {v.x * c + v.z * s, 0.0f, -v.x * s + v.z * c};
}

glm::vec3 NearestOnBox(const GroundBox& b, const glm::vec3& p) {
  glm::vec3 d = p - b.at;
  d.y = 0;
  // Undoes the box's yaw so that clamping works on straight edges; the result is turned back
  // afterwards. A point inside the box comes back as itself, at distance 0.
  const glm::vec3 local = TurnRight(d, -b.yaw);
  const glm::vec3 clamped{std::clamp(local.x, -b.half.x, b.half.x), 0.0f, std::clamp(local.z, -b.half.y, b.half.y)};
  return glm::vec3(b.at.x, 0.0f, b.at.z) + TurnRight(clamped, b.yaw);
}

// Adds up a sideways push from each box in the way, negative to the left. Boxes on opposite sides
// therefore weaken each other's push.
Avoidance AvoidBoxes(const std::vector<GroundBox>& boxes, const glm::vec3& here, const glm::vec3& forward,
                     float halfWidth, float range) {
  Avoidance out;
  glm::vec3 f{forward.x, 0.0f, forward.z};
  // A heading that points straight up or down has no direction on the ground, so no avoidance is
  // given.
  if (glm::length(f) < 1e-4f) return out;
  f = glm::normalize(f);
  const glm::vec3 right{f.z, 0.0f, -f.x};
  const glm::vec3 flat{here.x, 0.0f, here.z};
  for (const GroundBox& b : boxes) {
    const glm::vec3 to = NearestOnBox(b, flat) - flat;
    const float d = glm::length(to);
    if (d > range) continue;
    const float ahead = glm::dot(to, f), side = glm::dot(to, right);
    // Only what lies in the strip the body sweeps, and not behind it.
    if (ahead < -0.2f || std::fabs(side) > halfWidth + 0.8f) continue;
    // Away from the side where most of the box lies.
    const float centreSide = glm::dot(glm::vec3(b.at.x, 0.0f, b.at.z) - flat, right);
    const float away = centreSide >= 0 ? -1.0f : 1.0f;
    // The push grows from 0.5 at the edge of the range to 1.5 on contact; with a range of 10, a
    // box 5 away gives 1.0.
    out.horizontal += away * (1.5f - d / range);
    if (d < 3.0f) out.close = true;
  }
  return out;
}

void PressHitButton(hr::Ref<hr::GameObject>& cache) {
  // Looks the button up again whenever the handle is empty; Click then ignores a null or
  // unclickable one.
  if (!cache) cache = hr::GameObject::FindWithTag("Hit");
  Click(cache.get());
}

void RegisterAutoplayCommand() {
#ifdef HORNRUSH_HAS_AUTOMATION
  hr::AutomationCommand command;
  command.usage = "autoplay on|off";
  command.check = [](const std::vector<hr::ScriptWord>& args) -> std::string {
    if (args.size() != 1 || (args[0].text != "on" && args[0].text != "off")) return "expected: autoplay on|off";
    return {};
  };
  command.run = [](const std::vector<hr::ScriptWord>& args, hr::AutomationContext&) {
    hr::AutomationResult result;
    // Tested again so that args[0] is read only when there is exactly one word, even if check has
    // not run.
    if (args.size() != 1 || (args[0].text != "on" && args[0].text != "off")) {
      result.error = "expected: autoplay on|off";
      return result;
    }
    if (args[0].text == "on") StartAutoplay();
    else StopAutoplay();
    return result;
  };
  hr::Automation::AddCommand("autoplay", std::move(command));
#endif
}

}  // namespace gameplay

void gameplay::BotHands::Steer(float h, float v) {
  // Callers may pass values beyond the range and rely on this limit.
  horizontal = std::clamp(h, -1.0f, 1.0f);
  vertical = std::clamp(v, -1.0f, 1.0f);
  hr::Input::SetAxis("Horizontal", horizontal);
  hr::Input::SetAxis("Vertical", vertical);
}

void gameplay::BotHands::Release() {
  // Lifts the pointer only if the bot itself pressed it.
  if (tapping) hr::Input::SetPointerHeld(false);
  tapping = false;
  Steer(0, 0);
}

void AutoplayBot::OnDisable() { hands_.Release(); }

void AutoplayBot::Update() {
  GamePlayHandler* level = GamePlayHandler::instance.get();
  if (level == nullptr) return;
  // A handle, not an address: the next level's handler may be made where the last one was.
  if (level_.get() != level) {
    // Everything cached below belongs to the previous level, and the emptied hurdle list triggers
    // a new search.
    level_ = hr::Ref<GamePlayHandler>(level);
    routeIndex_ = 0;
    hurdles_.clear();
    boxes_.clear();
    hitButton_.Reset();
  }
  // Searches on each update until something is found, then keeps that list for the level. Boxes
  // are stored as copies, so they describe where the hurdles stood at that moment.
  if (hurdles_.empty())
    for (hr::GameObject* h : hr::GameObject::FindGameObjectsWithTag("Hurdle")) {
      hurdles_.emplace_back(h);
      // Hurdles without a box collider go only into hurdles_, so the two lists need not line up by
      // index. The bull uses the boxes, the runner the hurdles.
      if (auto box = gameplay::BoxOf(*h)) boxes_.push_back(*box);
    }
  if (gameplay::TapThroughObjective(hands_.tapping)) return;
  const int mode = gameplay::ChosenMode();
  if (mode == gameplay::kAttack) DriveBull();
  else if (mode == gameplay::kSurvival) RunOnFoot();
}

// Relies on Update having checked that the level handler exists.
void AutoplayBot::DriveBull() {
  BullMovement* bull = BullMovement::instance.get();
  GameLevels* level = GamePlayHandler::instance->CurrentLevel();
  if (bull == nullptr || level == nullptr || !bull->isActiveAndEnabled() || bull->BullDeath) {
    hands_.Steer(0, 0);
    return;
  }
  const hr::Transform& me = bull->transform();
  const glm::vec3 here = me.position();
  const glm::vec3 forward = me.forward();

  // The person worth chasing: near, and ahead rather than behind (the bull turns slowly).
  CrowdController* best = nullptr;
  float bestCost = std::numeric_limits<float>::max();
  float bestBearing = 0, bestDistance = 0;
  for (auto& ref : level->Crowds) {
    hr::GameObject* person = ref.get();
    if (person == nullptr || !person->activeInHierarchy()) continue;
    auto* crowd = person->GetComponent<CrowdController>();
    if (crowd == nullptr || crowd->isdead) continue;
    // Escaped people have their capsule switched off by the finish.
    if (auto* capsule = person->GetComponent<hr::CapsuleCollider>(); capsule != nullptr && !capsule->enabled())
      continue;
    glm::vec3 to = person->transform().position() - here;
    to.y = 0;
    const float distance = glm::length(to);
    const float bearing = distance > 1e-3f ? gameplay::BearingTo(forward, to) : 0.0f;
    // Each 60 degrees off the heading adds the distance once more. Someone 10 away straight ahead
    // costs 10, while someone 6 away right behind costs 6 * 4 = 24.
    const float cost = distance * (1.0f + std::fabs(bearing) / 60.0f);
    if (cost < bestCost) {
      bestCost = cost;
      best = crowd;
      bestBearing = bearing;
      bestDistance = distance;
    }
  }
  // Comes before the test for a target, so the bull can still hit when nobody is worth chasing.
  if (bull->EnemyAvailalbe && !bull->hitBUttonPressed) {
    gameplay::PressHitButton(hitButton_);
  }
  if (best == nullptr) {
    hands_.Steer(0, 0.3f);
    return;
  }
  // 10 degrees gives half a turn and 20 or more a full one, after the limit in Steer.
  float horizontal = bestBearing / 20.0f;
  // Slow down to turn tightly when the target is off to the side, and to stay with it in reach.
  float vertical = 1.0f;
  if (std::fabs(bestBearing) > 50.0f) vertical = 0.25f;
  else if (bestDistance < 3.0f) vertical = 0.4f;

  // Obstacles in the way: turn away from them, slowly when one is close.
  const gameplay::Avoidance avoid = gameplay::AvoidBoxes(boxes_, here, forward, 0.6f * me.localScale.x);
  if (avoid.horizontal != 0.0f) {
    // A close obstacle replaces the chase: a push of 0.8 doubles to 1.6, a full turn. A farther
    // one only bends it: 0.5 towards the target and a push of -0.8 give -0.3.
    horizontal = avoid.close ? avoid.horizontal * 2.0f : horizontal + avoid.horizontal;
    if (avoid.close) vertical = std::min(vertical, 0.4f);
  }
  hands_.Steer(horizontal, vertical);
}

void AutoplayBot::RunOnFoot() {
  GamePlayHandler* handler = GamePlayHandler::instance.get();
  GameLevels* level = handler->CurrentLevel();
  hr::GameObject* player = handler->Player.get();
  if (level == nullptr || player == nullptr || !player->activeInHierarchy() || gameplay::SharedPlayerHealth() <= 0.0f) {
    hands_.Steer(0, 0);
    return;
  }
  const glm::vec3 here = player->transform().position();
  // The route in running order, then the finish.
  std::vector<glm::vec3> route;
  if (hr::GameObject* waypoints = level->waypoint.get())
    for (hr::Transform* t : waypoints->transform().children()) route.push_back(t->position());
  if (handler->Marker) route.push_back(handler->Marker->transform().position());
  if (route.empty()) {
    hands_.Steer(0, 0);
    return;
  }
  // Moves past points already within reach but stops at the last, so the finish stays the goal.
  // The index does not go back if the runner is pushed away from a passed point.
  while (routeIndex_ + 1 < static_cast<int>(route.size()) &&
         glm::length(route[static_cast<std::size_t>(routeIndex_)] - here) < gameplay::kMarkerReach)
    ++routeIndex_;
  glm::vec3 wanted =
      route[static_cast<std::size_t>(std::min<int>(routeIndex_, static_cast<int>(route.size()) - 1))] - here;
  wanted.y = 0;
  // A length of 1 gives the pushes below a fixed pull to be weighed against.
  if (glm::length(wanted) > 1e-3f) wanted = glm::normalize(wanted);

  // Keep clear of the bulls and of the obstacles.
  auto pushAway = [&](const glm::vec3& from, float radius, float strength) {
    glm::vec3 away = here - from;
    away.y = 0;
    const float d = glm::length(away);
    if (d < 1e-3f || d > radius) return;
    // Fades to nothing at the radius. A bull 4 away pushes with 1.5 * 4 / 8 = 0.75, less than the
    // pull of the route; at 2 away it is 1.125 and wins.
    wanted += away / d * (strength * (radius - d) / radius);
  };
  for (auto& bull : level->bullEnemies)
    if (bull && bull->activeInHierarchy()) pushAway(bull->transform().position(), 8.0f, 1.5f);
  for (auto& hurdle : hurdles_)
    if (hurdle) pushAway(hurdle->transform().position(), 3.0f, 1.0f);

  // The character runs relative to the camera that shows it.
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  if (hr::Camera* cam = hr::Camera::main()) forward = cam->transform().forward();
  forward.y = 0;
  // A camera looking straight down has no ground direction, so +z stands in for it.
  forward = glm::length(forward) > 1e-3f ? glm::normalize(forward) : glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 right{forward.z, 0.0f, -forward.x};
  float h = glm::dot(wanted, right);
  float v = glm::dot(wanted, forward);
  // Brings the larger axis to full while keeping the direction: (0.3, 0.6) becomes (0.5, 1). The
  // small minimum avoids dividing by zero when pull and pushes cancel out.
  const float scale = std::max({std::fabs(h), std::fabs(v), 1e-3f});
  hands_.Steer(h / scale, v / scale);
}

void AutoplayBot::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.AddReadOnly("horizontal", hands_.horizontal)
      .AddReadOnly("vertical", hands_.vertical)
      .AddReadOnly("routeIndex", routeIndex_);
}
