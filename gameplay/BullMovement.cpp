/*
 * Moves a bull and carries its charge, damage and death. Update takes one of two paths by State:
 * an enemy bull steers its NavAgent towards a target, while a player bull turns and shifts its own
 * transform from the input axes until it is dead. Start looks up different things for each state,
 * so State has to be set before it runs. A hurdle collision goes through TakeDamage and then
 * Stagger, which only starts a timer; UpdatePlayer plays the swing out over the next frames.
 * BullControls is a separate mover that shares none of this state.
 */
#include "gameplay/BullMovement.h"

#include <cmath>
#include <sstream>

#include "engine/anim/Animator.h"
#include "engine/anim/Figure.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "game/GameManager.h"
#include "gameplay/EngineLinks.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/HitFeel.h"
#include "screens/LevelEnd.h"

namespace {
constexpr glm::vec4 kRed{1.0f, 0.0f, 0.0f, 1.0f};

// The shortest text that reads back as the value ("0.5", "-1", "0").
std::string FloatText(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
}  // namespace

void BullMovement::Awake() {
  // The first bull to wake holds the shared instance; later ones leave it alone.
  if (!instance) instance = this;
}

void BullMovement::OnDestroy() {
  // Only the holder clears it, so destroying another bull does not take the instance away.
  if (instance.get() == this) instance.Reset();
}

void BullMovement::Start() {
  isSprinting = false;
  hitBUttonPressed = false;
  audio = gameObject().GetComponent<hr::AudioSource>();
  hr::Log::Info(std::string("aaaaaaaaaaaaa") + (hitBUttonPressed ? "True" : "False"));
  rb = gameObject().GetComponent<hr::Rigidbody>();
  anim = gameObject().GetComponent<hr::Animator>();
  if (State == BullState::Enemy) {
    hr::GameObject* target = hr::GameObject::FindWithTag("Player");
    // With no tagged player the target stays null, and UpdateEnemy then returns before it does
    // anything.
    Player = target ? &target->transform() : nullptr;
    agent = gameObject().GetComponent<hr::NavAgent>();
  } else {
    BullDeath = false;
    // Health is refilled here, so for a player bull a currentHealth set before Start is lost;
    // MaxHealth is the value to set.
    currentHealth = MaxHealth;
    hr::GameObject* hit = hr::GameObject::FindWithTag("Hit");
    Hitbtn = hit ? hit->GetComponent<hr::Button>() : nullptr;
    agent = nullptr;
    Player = nullptr;
  }
}

void BullMovement::Update() {
  if (hr::Input::GetKeyDown("space")) Hit();
  maxTime += hr::Time::deltaTime;
  if (State == BullState::Enemy) {
    UpdateEnemy();
    return;
  }
  // A dead bull no longer steers or moves, though Hit and maxTime above still run.
  if (!BullDeath) UpdatePlayer();
}

void BullMovement::UpdateEnemy() {
  if (!Player) return;
  const float d = glm::length(Player->position() - transform().position());
  if (anim) anim->SetTrigger("Run");
  if (agent) agent->SetDestination(Player->position());
  // Without a GameManager the level is -1. When EnemyNearSpeed gives no value, animSpeed and
  // agentSpeed keep what they last held.
  const int level = GameManager::instance ? GameManager::instance->SurvivalLevelSelected : -1;
  if (auto near = gameplay::EnemyNearSpeed(level)) {
    animSpeed = near->anim;
    agentSpeed = near->agent;
  }
  if (d <= gameplay::kEnemyAttackDistance) {
    AIHit();
    // Once the player is down the bull turns on the crowd, and stays on it.
    if (gameplay::SharedPlayerHealth() == 0.0f) {
      // The new target counts from the next frame, as d was measured to the old one. With no crowd
      // person found the bull keeps the target it has.
      if (hr::GameObject* person = hr::GameObject::FindWithTag("Crowd")) Player = &person->transform();
    }
  }
  // The result goes to the animator and agent but is not written back, so the stored pair stays
  // the base that each frame's distance is applied to.
  const gameplay::EnemySpeed s = gameplay::EnemySpeedFor(d, {animSpeed, agentSpeed});
  if (anim) anim->speed = s.anim;
  if (agent) agent->speed = s.agent;
}

void BullMovement::UpdatePlayer() {
  Horizontal = hr::Input::GetAxis("Horizontal");
  Vertical = hr::Input::GetAxis("Vertical");
  const float dt = hr::Time::deltaTime;
  // roationSpeed is in degrees per second: at 40, a fully pushed stick held for half a second
  // turns the bull 20 degrees.
  transform().Rotate({0.0f, dt * Horizontal * static_cast<float>(roationSpeed), 0.0f});
  // The new speed is worked out from the last one, so Speed carries the build-up from frame to
  // frame.
  Speed = gameplay::RampSpeed(Speed, Vertical);
  // Reeling from an obstacle, the bull's head swings to and fro and settles where it was.
  if (staggerTime_ > 0.0f) {
    // Only the change in the swing since the last frame is applied, so the player's own steering
    // adds to it instead of being overwritten. If the curve gave 3 degrees before and gives 5 now,
    // the bull turns by 2. On the last step the timer is back at 0, so the turn ends at
    // StaggerYaw(0).
    const float before = gameplay::StaggerYaw(staggerTime_);
    staggerTime_ += dt;
    if (staggerTime_ >= gameplay::kStaggerSeconds) {
      staggerTime_ = 0.0f;
      swungOff_.Reset();
    }
    transform().Rotate({0.0f, gameplay::StaggerYaw(staggerTime_) - before, 0.0f});
  }
  // This comes after both turns, so the step follows this frame's heading. Vertical counts as a
  // factor: a negative value moves the bull backwards, and 0 holds it still whatever Speed is.
  transform().Translate(transform().forward() * (Vertical * Speed * dt));
  if (anim) anim->SetFloat("VelocityZ", Vertical);
}

void BullMovement::Stagger() {
  // A reel already running is not restarted, and the camera gets no second kick.
  if (staggerTime_ > 0.0f) return;
  // Zero means no stagger, so the timer starts just above it; staggering() is then true at once,
  // before the next Update.
  staggerTime_ = 1e-6f;
  gameplay::CameraShake::Kick(0.8f);
}

void BullMovement::Hit() {
  if (anim) anim->SetTrigger("Hit");
  gameplay::PlayBullShout();
  gameplay::PlayHooves();
  // The animation and sounds play on any hit, but the flag is raised only while EnemyAvailalbe is
  // set. Hit does not lower it again.
  if (EnemyAvailalbe) hitBUttonPressed = true;
}

void BullMovement::DetectSpacebar() {
  if (hr::Input::GetKeyDown("space")) Hit();
}

void BullMovement::SprintRun() { isSprinting = true; }

void BullMovement::AIHit() {
  gameplay::PlayBullShout();
  if (anim) anim->SetTrigger("Hit");
}

void BullMovement::TakeDamage(float amount) {
  // An enemy bull takes no damage.
  if (State != BullState::player) return;
  currentHealth -= amount;
  if (HealthBar) {
    // With MaxHealth 100, a blow of 25 from full health leaves the bar at 0.75. A MaxHealth of 0
    // shows an empty bar instead of dividing by zero.
    HealthBar->fillAmount = MaxHealth != 0.0f ? currentHealth / MaxHealth : 0.0f;
    // The limit is 30 points of health, not 30 percent of MaxHealth.
    if (currentHealth <= 30.0f) HealthBar->color = kRed;
  }
  if (currentHealth <= 0.0f) Die();
  else if (anim) anim->SetTrigger(hr::Figure::kStaggerTrigger);
}

void BullMovement::Walk() {
  if (audio && bullWalk) audio->PlayOneShot(bullWalk);
}

void BullMovement::Die() {
  // Set before the event is raised, so that its listeners already find the bull dead.
  BullDeath = true;
  if (anim) anim->SetTrigger("Die");
  if (LevelEnd* ui = LevelEnd::Instance.get()) ui->OnLevelFailedEvent.Invoke();
}

void BullMovement::OnCollisionEnter(hr::Collider& other) {
  if (State == BullState::player && other.gameObject().CompareTag("Hurdle")) {
    // Swung off the obstacle by its own reel and back onto it: still the one blow.
    if (staggering() && swungOff_.get() == &other.gameObject()) {
      // One return uses this up; leaving the obstacle again during the same reel sets it anew.
      swungOff_.Reset();
      return;
    }
    // A different hurdle met during a reel still costs health, but Stagger then leaves the running
    // swing as it is.
    TakeDamage(DamageAmount);
    if (!BullDeath) Stagger();
  }
}

// The obstacle is noted only during a reel. Driving away from one normally leaves swungOff_ empty,
// so touching it again counts as a new blow.
void BullMovement::OnCollisionExit(hr::Collider& other) {
  if (State == BullState::player && staggering() && other.gameObject().CompareTag("Hurdle"))
    swungOff_ = &other.gameObject();
}

void BullMovement::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("Speed", Speed)
      .Add("RotationSpped", RotationSpped)
      .AddReadOnly("rb", rb)
      .AddReadOnly("anim", anim)
      .AddReadOnly("Horizontal", Horizontal)
      .AddReadOnly("Vertical", Vertical)
      .Add("m_MovingTurnSpeed", m_MovingTurnSpeed)
      .Add("m_StationaryTurnSpeed", m_StationaryTurnSpeed)
      .Add("sprintValue", sprintValue)
      .AddReadOnly("agent", agent)
      .AddReadOnly("Player", Player)
      .Add("LookRadius", LookRadius)
      .Add("EnemyAvailalbe", EnemyAvailalbe)
      .Add("hitBUttonPressed", hitBUttonPressed)
      .AddReadOnly("maxTime", maxTime)
      .Add("cowshout", cowshout)
      .Add("bullWalk", bullWalk)
      .Add("currentHealth", currentHealth)
      .Add("MaxHealth", MaxHealth)
      .Add("DamageAmount", DamageAmount)
      .Add("BullDeath", BullDeath)
      .AddReadOnly("HealthBar", HealthBar)
      .Add("isSprinting", isSprinting)
      .Add("roationSpeed", roationSpeed)
      .AddReadOnly("animSpeed", animSpeed)
      .AddReadOnly("agentSpeed", agentSpeed)
      .AddComputed("staggering", [this] { return hr::Json(staggering()); })
      .AddComputed("State", [this] { return hr::Json(State == BullState::player ? "player" : "Enemy"); });
}

void BullMovement::Operations(hr::OpList& ops) {
  ops.Add("Hit", [this] { Hit(); })
      .Add("DetectSpacebar", [this] { DetectSpacebar(); })
      .Add("SprintRun", [this] { SprintRun(); })
      .Add("AIHit", [this] { AIHit(); })
      .Add("TakeDamage", [this](float amount) { TakeDamage(amount); });
}

HR_REGISTER_TYPE("BullMovement",
                 {.statics = [](hr::FieldList& f) { f.Add("instance", BullMovement::instance); },
                  .instance = [] { return static_cast<hr::Inspectable*>(BullMovement::instance.get()); }});

void BullControls::Start() { Anim = gameObject().GetComponent<hr::Animator>(); }

void BullControls::Update() {
  Horizontal = hr::Input::GetAxis("Horizontal");
  Vertical = hr::Input::GetAxis("Vertical");
  const float dt = hr::Time::deltaTime;
  // A full stick turns it 90 degrees per second.
  transform().Rotate({0.0f, hr::Input::GetAxis("Horizontal") * 90.0f * dt, 0.0f});
  // Speed is used as it stands, with no build-up as in BullMovement.
  transform().Translate(transform().forward() * (Vertical * Speed * dt));
  hr::Log::Info(FloatText(Horizontal) + " " + FloatText(Vertical));
  if (Anim) {
    Anim->SetFloat("VelocityX", Horizontal);
    Anim->SetFloat("VelocityZ", Vertical);
  }
}

void BullControls::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("Speed", Speed)
      .AddReadOnly("Horizontal", Horizontal)
      .AddReadOnly("Vertical", Vertical)
      .AddReadOnly("velocityX", velocityX)
      .AddReadOnly("velocityZ", velocityZ)
      .AddReadOnly("VelocityHash", VelocityHash)
      .Add("acceleration", acceleration)
      .Add("decelaration", decelaration);
}
