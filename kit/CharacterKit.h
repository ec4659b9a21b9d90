// The on-foot character kit: a third-person character that runs with the "Horizontal" and
// "Vertical" axes relative to its camera, in four separately enabled parts (controller, input,
// ragdoll, generic actions), a canvas with a health bar, and one class-wide current-health value
// shared by every kit character (full at 100, set back to full whenever a kit character starts).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventList.h"

namespace hr {

class Canvas;
class Image;

class CharacterHealth final : public Component {
  HR_COMPONENT(CharacterHealth)

 public:
  static constexpr float kFullHealth = 100.0f;
  /// Shared by every kit character; the game reads and lowers it. [<= 100]
  static inline float currentHealth = kFullHealth;
  static bool isDead() { return !(currentHealth > 0.0f); }

  void Start() override { currentHealth = kFullHealth; }
};

/// Feeds the controller from the virtual axes; disabled, the character gets no input.
class CharacterInput final : public Component {
  HR_COMPONENT(CharacterInput)

 public:
  /// ("Horizontal", "Vertical") as last read, each in [-1, 1].
  Vec2 move() const { return move_; }
  void Update() override;
  void OnDisable() override { move_ = Vec2(0.0f); }
  void Fields(FieldList& fields) override;

 private:
  Vec2 move_{0.0f};
};

/// Runs the character over the ground relative to its camera and turns it to face its way.
class CharacterMotor final : public Component {
  HR_COMPONENT(CharacterMotor)

 public:
  /// [units/s]
  float runSpeed = 5.0f;
  /// [degrees/s]
  float turnSpeed = 720.0f;
  /// The camera the input is relative to; the scene's main camera when empty.
  Ref<Transform> cameraTransform;

  /// World-space direction of the last frame's move, length up to 1.
  Vec3 moveDirection() const { return moveDirection_; }
  void Update() override;
  void OnDisable() override;
  void Fields(FieldList& fields) override;

 private:
  Vec3 moveDirection_{0.0f};
};

/// Lets the body fall when the shared health runs out.
class CharacterRagdoll final : public Component {
  HR_COMPONENT(CharacterRagdoll)

 public:
  /// Seconds the fall takes. [> 0]
  float fallTime = 0.6f;
  bool isRagdolled() const { return fallen_; }
  void Update() override;
  void Fields(FieldList& fields) override;

 private:
  bool fallen_ = false;
  float fallClock_ = 0;
  Quat standing_{1.0f, 0.0f, 0.0f, 0.0f};
  float tipped_ = 0;  // degrees tipped so far
};

/// Something in the level the character can do by walking into its trigger: climb, open, pick up.
class GenericAction final : public Component {
  HR_COMPONENT(GenericAction)

 public:
  /// Animator trigger fired when the action is done.
  std::string actionName = "Action";
  /// Done on entering the trigger; otherwise on the "e" key while inside.
  bool autoAction = true;
  EventList onAction;
  bool WantsUpdates() const override { return false; }
  void Fields(FieldList& fields) override;
};

/// Does the generic actions whose triggers the character is in.
class CharacterActions final : public Component {
  HR_COMPONENT(CharacterActions)

 public:
  /// Names of the actions done, oldest first.
  const std::vector<std::string>& actionsDone() const { return done_; }
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;
  void Update() override;
  void OnDisable() override { near_.Reset(); }
  void Fields(FieldList& fields) override;

 private:
  void Do(GenericAction& action);
  Ref<GenericAction> near_;
  std::vector<std::string> done_;
};

/// The kit's canvas: shows the shared health on its bar.
class CharacterHud final : public Component {
  HR_COMPONENT(CharacterHud)

 public:
  Ref<Image> healthBar;
  void LateUpdate() override;
  void Fields(FieldList& fields) override;
};

struct CharacterKit {
  /// A kit character at the origin: body, collider, animator, health and the four parts,
  /// which start disabled unless asked otherwise (the level start enables them one by one).
  static GameObject& CreateCharacter(const std::string& name, bool partsEnabled = false, GameObject* parent = nullptr);
  /// The kit's canvas with its health bar, on a new object.
  static Canvas& CreateCanvas(const std::string& name = "CharacterCanvas", GameObject* parent = nullptr);
};

}  // namespace hr
