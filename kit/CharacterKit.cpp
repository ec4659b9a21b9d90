/*
 * Runs a third-person character from input to movement, falling and trigger actions, and builds
 * the character and its health canvas. CharacterInput stores the clamped axes, and CharacterMotor
 * turns them into camera-relative motion and facing. The static CharacterHealth::currentHealth
 * links the rest: at zero the motor stops, CharacterRagdoll tips the body over, CharacterActions
 * refuses actions and CharacterHud shows an empty bar.
 */
#include "kit/CharacterKit.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace hr {

namespace {

// Turns from a toward b the short way round, by at most step degrees. From 350 to 10 the sum is
// 200, so d is 20 and a step of 5 gives 355. The wrap holds while b - a is at least -540, and step
// must not be negative or the clamp's bounds cross.
float TurnToward(float a, float b, float step) {
  float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
  return a + std::clamp(d, -step, step);
}

// A NaN or infinite axis counts as no input, so it can't reach the character's position.
float Clamp1(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

}  // namespace

HR_REGISTER_TYPE("CharacterHealth", ({
                                        [](FieldList& f) { f.Add("currentHealth", CharacterHealth::currentHealth); },
                                        [] { return static_cast<Inspectable*>(nullptr); },
                                        false,
                                    }));

void CharacterInput::Update() {
  move_ = Vec2(Clamp1(Input::GetAxis("Horizontal")), Clamp1(Input::GetAxis("Vertical")));
}

void CharacterInput::Fields(FieldList& f) {
  Component::Fields(f);
  f.AddComputed("move", [this] { return FieldTraits<Vec2>::Get(move_); });
}

void CharacterMotor::Update() {
  moveDirection_ = Vec3(0.0f);
  Animator* anim = gameObject().GetComponent<Animator>();
  auto* input = gameObject().GetComponent<CharacterInput>();
  // A dead or inputless character doesn't return here: it goes on with a zero move, so the
  // animator and moveDirection_ are brought to rest below.
  const bool canRun = input != nullptr && input->isActiveAndEnabled() && !CharacterHealth::isDead();
  const Vec2 move = canRun ? input->move() : Vec2(0.0f);
  // Camera-relative: "Vertical" runs the way the camera looks, flattened onto the ground.
  Transform* cam = cameraTransform.get();
  if (cam == nullptr)
    if (Camera* main = Camera::main()) cam = &main->transform();
  Vec3 forward = cam ? cam->forward() : Vec3(0, 0, 1);
  forward.y = 0;
  // A camera looking straight down has no direction left once flattened, and normalizing it would
  // divide by zero; world +Z stands in.
  forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : Vec3(0, 0, 1);
  const Vec3 right(forward.z, 0, -forward.x);
  Vec3 dir = forward * move.y + right * move.x;
  // Caps diagonals, where both axes at 1 would give a length of 1.41, but leaves shorter pushes
  // alone, so half a push runs at half speed.
  if (glm::length(dir) > 1.0f) dir = glm::normalize(dir);
  moveDirection_ = dir;
  // Set before the early return, or the run animation would keep its last value when the character
  // stops.
  if (anim) anim->SetFloat("InputMagnitude", glm::length(dir));
  if (glm::length(dir) < 1e-3f) return;
  const float speed = std::isfinite(runSpeed) ? std::max(0.0f, runSpeed) : 0.0f;
  transform().SetPosition(transform().position() + dir * speed * Time::deltaTime);
  // With x first and z second, yaw 0 faces +Z and 90 faces +X.
  const float want = glm::degrees(std::atan2(dir.x, dir.z));
  const float turn = std::isfinite(turnSpeed) ? std::max(0.0f, turnSpeed) : 0.0f;
  // At 720 degrees a second, a frame of 1/60 s turns by at most 12 degrees.
  const float yaw = TurnToward(transform().eulerAngles().y, want, turn * Time::deltaTime);
  // Rebuilds the rotation from yaw alone, which drops any pitch or roll.
  transform().SetRotation(glm::angleAxis(glm::radians(yaw), Vec3(0, 1, 0)));
}

void CharacterMotor::OnDisable() {
  moveDirection_ = Vec3(0.0f);
  // Update no longer runs once disabled, so the animator has to be told here that the run is over.
  if (Animator* anim = gameObject().GetComponent<Animator>()) anim->SetFloat("InputMagnitude", 0.0f);
}

void CharacterMotor::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("runSpeed", runSpeed);
  f.Add("turnSpeed", turnSpeed);
  f.Add("cameraTransform", cameraTransform);
  f.AddComputed("moveDirection", [this] { return FieldTraits<Vec3>::Get(moveDirection_); });
}

// The fall happens once: fallen_ is never cleared here, so refilling the health doesn't stand the
// body up again.
void CharacterRagdoll::Update() {
  if (!fallen_) {
    if (!CharacterHealth::isDead()) return;
    fallen_ = true;
    fallClock_ = 0;
    tipped_ = 0;
    standing_ = transform().rotation();
    if (Animator* anim = gameObject().GetComponent<Animator>()) anim->SetTrigger("Die");
  }
  if (tipped_ >= 90.0f) return;
  const float length = std::isfinite(fallTime) && fallTime > 0 ? fallTime : 0.6f;
  fallClock_ += Time::deltaTime;
  // Falls slowly at first, then faster, as a body tipping over its feet does.
  const float s = std::min(1.0f, fallClock_ / length);
  // Halfway through the time s is 0.5, which gives 22.5 of the 90 degrees.
  tipped_ = 90.0f * s * s;
  // Computed from the pose saved at death, not from the last frame, so the tilt doesn't pile up.
  // The motor doesn't overwrite it, as it returns before its own SetRotation when the character is
  // dead.
  transform().SetRotation(standing_ * glm::angleAxis(glm::radians(tipped_), Vec3(1, 0, 0)));
}

void CharacterRagdoll::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("fallTime", fallTime);
  f.AddComputed("isRagdolled", [this] { return Json(fallen_); });
}

void GenericAction::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("actionName", actionName);
  f.Add("autoAction", autoAction);
}

void CharacterActions::OnTriggerEnter(Collider& other) {
  auto* action = other.gameObject().GetComponent<GenericAction>();
  if (action == nullptr || !action->isActiveAndEnabled()) return;
  if (action->autoAction) Do(*action);
  else near_ = Ref<GenericAction>(action);
}

void CharacterActions::OnTriggerExit(Collider& other) {
  // Compares the objects so that leaving an earlier trigger doesn't drop the action of one entered
  // since.
  if (near_ && &near_->gameObject() == &other.gameObject()) near_.Reset();
}

void CharacterActions::Update() {
  if (GenericAction* a = near_.get();
      a && a->isActiveAndEnabled() && !CharacterHealth::isDead() && Input::GetKeyDown("e"))
    Do(*a);
}

void CharacterActions::Do(GenericAction& action) {
  // Needed for the automatic path, which comes straight from OnTriggerEnter without a health test.
  if (CharacterHealth::isDead()) return;
  if (auto* anim = gameObject().GetComponent<Animator>()) anim->SetTrigger(action.actionName);
  // Recorded before the listeners run, so they already find this action in actionsDone. Repeats
  // are added again.
  done_.push_back(action.actionName);
  action.onAction.Invoke();
}

void CharacterActions::Fields(FieldList& f) {
  Component::Fields(f);
  f.AddComputed("actionsDone", [this] { return Json(done_); });
}

void CharacterHud::LateUpdate() {
  Image* bar = healthBar.get();
  if (bar == nullptr) return;
  const float h = CharacterHealth::currentHealth;
  // A health of 25 fills a quarter of the bar; a value that isn't finite shows it empty.
  bar->fillAmount = std::isfinite(h) ? std::clamp(h / CharacterHealth::kFullHealth, 0.0f, 1.0f) : 0.0f;
}

void CharacterHud::Fields(FieldList& f) {
  Component::Fields(f);
  f.Add("healthBar", healthBar);
}

GameObject& CharacterKit::CreateCharacter(const std::string& name, bool partsEnabled, GameObject* parent) {
  GameObject& g = GameObject::Create(name, parent);
  g.AddComponent<Rigidbody>();
  auto& body = g.AddComponent<CapsuleCollider>();
  body.radius = 0.4f;
  body.height = 1.8f;
  // Half the height, so the capsule's lower end sits at the object's origin.
  body.center = Vec3(0, 0.9f, 0);
  g.AddComponent<Animator>(AnimatorKind::Character);
  g.AddComponent<CharacterHealth>();
  Component* parts[] = {&g.AddComponent<CharacterMotor>(), &g.AddComponent<CharacterInput>(),
                        &g.AddComponent<CharacterRagdoll>(), &g.AddComponent<CharacterActions>()};
  // The switch covers these four parts only; the body, collider, animator and health are left as
  // created.
  for (Component* p : parts) p->SetEnabled(partsEnabled);
  return g;
}

Canvas& CharacterKit::CreateCanvas(const std::string& name, GameObject* parent) {
  GameObject& g = GameObject::Create(name, parent);
  g.AddComponent<RectTransform>().Stretch();
  auto& canvas = g.AddComponent<Canvas>();
  auto& hud = g.AddComponent<CharacterHud>();
  GameObject& back = GameObject::Create("HealthBarBack", &g);
  back.AddComponent<RectTransform>().Place({0.0f, 0.0f}, {260, 60}, {420, 36});
  back.AddComponent<Image>().color = Color(0.1f, 0.1f, 0.1f, 0.7f);
  GameObject& fill = GameObject::Create("HealthBar", &g);
  fill.AddComponent<RectTransform>().Place({0.0f, 0.0f}, {260, 60}, {400, 24});
  auto& bar = fill.AddComponent<Image>();
  bar.color = Color(0.2f, 0.85f, 0.3f, 1.0f);
  bar.fillMethod = ImageFill::Horizontal;
  // Without this link LateUpdate returns early and the bar never follows the health.
  hud.healthBar = Ref<Image>(&bar);
  return canvas;
}

}  // namespace hr
