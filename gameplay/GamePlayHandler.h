// The level handler of the gameplay scene: the level catalogue (gameModes[mode].levels[level]),
// the start sequence that places and shows the chosen level while the objective is read, the
// hand-over of control when the player confirms it, and the level's running counters (kills,
// score, coins). Depends on the game manager for the player's choices.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/Widgets.h"

/// One level's set-up, filled by the scene builder.
class GameLevels : public hr::Inspectable {
 public:
  static constexpr const char* kTypeName = "GameLevels";
  const char* TypeName() const override { return kTypeName; }
  void Fields(hr::FieldList& fields) override;

  hr::Ref<hr::Transform> PlayerPos;
  std::vector<hr::Ref<hr::GameObject>> Crowds;
  std::vector<hr::Ref<hr::Transform>> CrowdPos;
  std::vector<hr::Ref<hr::GameObject>> bullEnemies;
  std::vector<hr::Ref<hr::Transform>> bullEnemyPosition;
  std::int32_t NoOfEnemiesToKill = 0;
  hr::Ref<hr::GameObject> waypoint;
  hr::Ref<hr::Transform> FisinhPoint;
  hr::Ref<hr::GameObject> hurdles;
  std::string objective;
  std::int32_t CrowdRelaxtion = 0;
};

class GameMode : public hr::Inspectable {
 public:
  static constexpr const char* kTypeName = "GameMode";
  const char* TypeName() const override { return kTypeName; }
  void Fields(hr::FieldList& fields) override;

  std::vector<GameLevels> levels;
};

class GamePlayHandler : public hr::Component {
  HR_COMPONENT(GamePlayHandler)

 public:
  static inline hr::Ref<GamePlayHandler> instance;

  std::vector<GameMode> gameModes;
  hr::Ref<hr::GameObject> Player;
  std::vector<hr::Ref<hr::GameObject>> PlayerBull;
  hr::Ref<hr::Canvas> vUI;
  hr::Ref<hr::GameObject> BullUI;
  hr::Ref<hr::GameObject> GamePlayUI;
  hr::Ref<hr::GameObject> mobileControls;
  hr::Ref<hr::GameObject> Marker;
  hr::Ref<hr::GameObject> PlayerCam;
  hr::Ref<hr::GameObject> BullCam;
  std::int32_t CrowdDeadCounter = 0;
  std::int32_t Score = 0;
  std::int32_t Coins = 0;
  std::vector<hr::Ref<hr::GameObject>> CutCams;
  std::vector<std::string> CutCamsAnimation;
  hr::Ref<hr::GameObject> CutCamTwo;
  float cutcamlength = 0;
  hr::Ref<hr::GameObject> DummyPlayer;

  /// The level being played, or null when the catalogue has no entry for the choice.
  GameLevels* CurrentLevel();
  /// gameModes[mode].levels[level], or null.
  GameLevels* Level(int mode, int level);

  void LevelStart();
  void camTwo();
  void Hit();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  void PlayMusic();
  void ActiveCrowd();
  void ActiveWayPoints();
  void ActiveHurdles();
  void activeFinishPoint();
  void ActivateBulls();
  void ActiveAIBulls();
  void ActivateDummy();
  void GameStart();
  void ActivatePlayer();
  void EnableMobControls();
  void ActivateEnemyBulls();
  void SetUiChildrenActive(bool active);
};

namespace gameplay {
/// Puts object at the transform's world position, then its world rotation.
void PlaceAt(hr::GameObject& object, const hr::Transform& at);
/// The game manager's mode and level, or -1 when there is no game manager.
int ChosenMode();
int ChosenLevel();
}  // namespace gameplay
