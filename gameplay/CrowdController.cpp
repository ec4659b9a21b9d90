/*
 * Runs crowd people along the marker route and carries the damage done to them and to the on-foot
 * player. For a person, Start gathers the scene's pieces and the route, FixedUpdate flees from
 * marker to marker once the player has come near, and TakeDamage leads to Die, which sets isdead.
 * The next FixedUpdate sees that flag, stops the running and lets FitBody lay the capsule down.
 * PlayerDamage instead works from trigger contacts on a health value shared through EngineLinks,
 * and raises the level's failure event when it runs out.
 */
#include "gameplay/CrowdController.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Figure.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CourseMaths.h"
#include "gameplay/EngineLinks.h"
#include "gameplay/FxHooks.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/HitFeel.h"
#include "screens/LevelEnd.h"

namespace {
constexpr glm::vec4 kHurtRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr const char* kDeathLine = "crowd: down";
}  // namespace

// ---- CrowdController ---------------------------------------------------------------------------

void CrowdController::Awake() {
  // The first one awake holds the shared instance; later ones leave it alone, and OnDestroy clears
  // it only for its holder.
  if (!instance) instance = this;
}

void CrowdController::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

void CrowdController::Start() {
  hr::GameObject* p = hr::GameObject::FindWithTag("Player");
  player = p ? &p->transform() : nullptr;
  isdead = false;
  escaped = false;
  BullIsNear = false;
  hr::Log::Info("isDead");
  capsule_ = gameObject().GetComponent<hr::CapsuleCollider>();
  // Measured only while the capsule stands, or the lying shape would be stored as the one to
  // return to.
  if (hr::CapsuleCollider* body = capsule_.get(); body != nullptr && !lying_) {
    standingRadius_ = body->radius;
    standingHeight_ = body->height;
    standingCenter_ = body->center;
    standingDirection_ = body->direction;
  }
  currentHealth = MaxHealth;
  agent = gameObject().GetComponent<hr::NavAgent>();
  anim = gameObject().GetComponent<hr::Animator>();
  // Marker and route must grow together: the index NextMarkerAhead finds in route is used on
  // Marker.
  Marker.clear();
  std::vector<glm::vec2> route;
  for (hr::GameObject* m : hr::GameObject::FindGameObjectsWithTag("Marker")) {
    Marker.emplace_back(m);
    route.emplace_back(m->transform().position().x, m->transform().position().z);
  }
  // Someone standing past the first markers runs on to the next one ahead, not back at the bull.
  const glm::vec3 here = transform().position();
  const auto ahead = static_cast<std::int32_t>(gameplay::NextMarkerAhead(route, {here.x, here.z}));
  // Only ever moves a person forward along the route. A negative scene value is left for
  // FixedUpdate, which sets it to 0.
  if (CurrentMarker >= 0 && CurrentMarker < ahead) CurrentMarker = ahead;
}

void CrowdController::FixedUpdate() {
  // Comes before the early return so that the dead are laid down in a level without markers too.
  FitBody();
  if (Marker.empty()) return;
  const glm::vec3 here = transform().position();
  // A scene value past the route (or below it) starts the person at the first marker.
  if (CurrentMarker < 0 || static_cast<std::size_t>(CurrentMarker) >= Marker.size()) CurrentMarker = 0;
  hr::GameObject* target = Marker[static_cast<std::size_t>(CurrentMarker)].get();
  if (target != nullptr && glm::length(target->transform().position() - here) < gameplay::kMarkerReach) {
    ++CurrentMarker;
    // Past the last marker the index must wrap before it is used again below. Clearing BullIsNear
    // keeps the run branch from giving the agent its speed back in this same step.
    if (static_cast<std::size_t>(CurrentMarker) >= Marker.size()) {
      BullIsNear = false;
      CurrentMarker = 0;
      if (agent) {
        agent->speed = 0;
        agent->SetStopped(true);
      }
      if (anim) anim->SetTrigger("Celebrate");
    }
  }
  if (BullIsNear && !isdead) {
    if (anim) {
      anim->speed = 1.0f;
      anim->SetTrigger("Run");
    }
    if (agent) {
      agent->speed = gameplay::kFleeSpeed;
      if (hr::GameObject* next = Marker[static_cast<std::size_t>(CurrentMarker)].get())
        agent->SetDestination(next->transform().position());
    }
  }
  // Tested last, so the run starts on the next step. The flag stays set when the player moves away
  // again.
  if (player && glm::length(player->position() - here) <= gameplay::kFleeRadius) BullIsNear = true;
}

// With MaxHealth 100 and 60 left, a blow of 45 leaves 15: the bar shows 0.15 and turns red, and
// the person staggers. A second one brings health to -30 and calls Die. The red limit of 20 is in
// health points, not a share of MaxHealth.
void CrowdController::TakeDamage(float amount) {
  hr::Log::Info("ABC");
  // A body already down still takes the blow, but shows nothing more.
  if (!isdead) gameplay::ShowHit(transform().position());
  currentHealth -= amount;
  if (HealthBar) {
    HealthBar->fillAmount = MaxHealth != 0.0f ? currentHealth / MaxHealth : 0.0f;
    if (currentHealth <= 20.0f) HealthBar->color = kHurtRed;
  }
  if (currentHealth <= 0.0f) Die();
  else if (anim && !isdead) anim->SetTrigger(hr::Figure::kStaggerTrigger);
}

// Runs again for each blow that finds health at or below zero; isdead, set first, keeps the kill
// and the coin to one per person.
void CrowdController::Die() {
  if (!isdead) {
    isdead = true;
    hr::Log::Info("True");
    if (GamePlayHandler* level = GamePlayHandler::instance.get()) {
      level->Coins = gameplay::SaturatingAdd(level->Coins, 1);
      gameplay::ShowCoins(transform().position(), 1);
      level->CrowdDeadCounter = gameplay::SaturatingAdd(level->CrowdDeadCounter, 1);
    }
  }
  hr::Log::Info(kDeathLine);
  if (agent) agent->speed = 0;
  if (anim) anim->SetTrigger("Die");
}

// Acts only when the wanted pose differs from lying_, so calling it every step costs little. A
// dead body in flight counts as standing and is laid down once Knockback reports that it no longer
// flies.
void CrowdController::FitBody() {
  hr::CapsuleCollider* body = capsule_.get();
  if (body == nullptr) return;
  const Knockback* knock = gameObject().GetComponent<Knockback>();
  const bool down = isdead && !(knock != nullptr && knock->flying());
  if (down == lying_) return;
  lying_ = down;
  if (down) {
    // Out of the crowd for good: its agent keeps to the mesh, which stands off obstacles by a
    // standing person's width, and would pull a body lying closer than that back every step.
    if (agent) agent->SetEnabled(false);
    // The length is 0.5 + 0.95 = 1.45, the height 1.45 + 0.44 = 1.89, and the centre sits at z =
    // -0.225, midway between feet and head. Raising the centre by one radius rests the capsule on
    // the ground instead of sinking it halfway in.
    constexpr float length = gameplay::kLyingAhead + gameplay::kLyingBehind;
    body->direction = 2;
    body->radius = gameplay::kLyingRadius;
    body->height = length + 2.0f * gameplay::kLyingRadius;
    body->center = {0.0f, gameplay::kLyingRadius, (gameplay::kLyingAhead - gameplay::kLyingBehind) * 0.5f};
  } else {
    // Only the capsule is restored; the agent stays off.
    body->direction = standingDirection_;
    body->radius = standingRadius_;
    body->height = standingHeight_;
    body->center = standingCenter_;
  }
}

void CrowdController::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("Marker", Marker)
      .Add("CurrentMarker", CurrentMarker)
      .AddReadOnly("agent", agent)
      .AddReadOnly("anim", anim)
      .Add("MaxHealth", MaxHealth)
      .Add("currentHealth", currentHealth)
      .AddReadOnly("HealthBar", HealthBar)
      .Add("isdead", isdead)
      .AddReadOnly("player", player)
      .Add("BullIsNear", BullIsNear)
      .Add("escaped", escaped);
}

void CrowdController::Operations(hr::OpList& ops) {
  // Both entries call the real methods, so a death asked for here is counted like any other. They
  // capture this, so the list must not outlive the component.
  ops.Add("TakeDamage", [this](float amount) { TakeDamage(amount); }).Add("Die", [this] { Die(); });
}

HR_REGISTER_TYPE("CrowdController",
                 {.statics = [](hr::FieldList& f) { f.Add("instance", CrowdController::instance); },
                  .instance = [] { return static_cast<hr::Inspectable*>(CrowdController::instance.get()); }});

// ---- crowdDamage -------------------------------------------------------------------------------

void crowdDamage::Awake() {
  if (!instance) instance = this;
}

void crowdDamage::OnDestroy() {
  if (instance.get() == this) instance.Reset();
}

// Health is 0 until this runs, and MaxHealth may come from the scene.
void crowdDamage::Start() { currentHealth = MaxHealth; }

void crowdDamage::TakeDamage(float amount) {
  currentHealth -= amount;
  if (currentHealth <= 0.0f) Die();
}

void crowdDamage::Die() {
  hr::Log::Info(kDeathLine);
  if (CrowdController* shared = CrowdController::instance.get())
    if (shared->agent) shared->agent->speed = 0;
}

void crowdDamage::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("MaxHealth", MaxHealth).Add("currentHealth", currentHealth);
}

void crowdDamage::Operations(hr::OpList& ops) {
  ops.Add("TakeDamage", [this](float amount) { TakeDamage(amount); }).Add("Die", [this] { Die(); });
}

HR_REGISTER_TYPE("crowdDamage",
                 {.statics = [](hr::FieldList& f) { f.Add("instance", crowdDamage::instance); },
                  .instance = [] { return static_cast<hr::Inspectable*>(crowdDamage::instance.get()); }});

// ---- PlayerDamage ------------------------------------------------------------------------------

void PlayerDamage::OnTriggerEnter(hr::Collider& other) {
  if (!other.gameObject().CompareTag("AI")) return;
  if (BullMovement* bull = BullMovement::instance.get()) bull->EnemyAvailalbe = true;
  TakeDamage(kHitOnContact);
  gameplay::ShowHit(transform().position());
}

void PlayerDamage::OnTriggerStay(hr::Collider& other) {
  if (!other.gameObject().CompareTag("AI")) return;
  if (BullMovement* bull = BullMovement::instance.get()) bull->EnemyAvailalbe = true;
  // From a health of 100, the first contact takes 13 and leaves 87; 174 of these calls at 0.5 each
  // then bring it to 0.
  TakeDamage(kHitPerStep);
}

void PlayerDamage::TakeDamage(float amount) {
  const float health = gameplay::SharedPlayerHealth() - amount;
  gameplay::SetSharedPlayerHealth(health);
  if (healthBar) {
    healthBar->fillAmount = health / 100.0f;
    if (health < 30.0f) healthBar->color = kHurtRed;
  }
  if (health <= 0.0f) {
    // Raised before the clamp below, so listeners may still read a health under zero. The clamp
    // happens even when there is no LevelEnd.
    if (LevelEnd* ui = LevelEnd::Instance.get()) ui->OnLevelFailedEvent.Invoke();
    gameplay::SetSharedPlayerHealth(0.0f);
  }
}

void PlayerDamage::Fields(hr::FieldList& f) {
  Component::Fields(f);
  // Computed on request because the value lives in the character kit, not in this component.
  f.AddReadOnly("healthBar", healthBar).AddComputed("health", [] { return hr::Json(gameplay::SharedPlayerHealth()); });
}

void PlayerDamage::Operations(hr::OpList& ops) {
  ops.Add("TakeDamage", [this](float amount) { TakeDamage(amount); });
}
