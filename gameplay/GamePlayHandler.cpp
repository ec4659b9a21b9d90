#include "gameplay/GamePlayHandler.h"

#include "engine/log/Log.h"
#include "game/GameManager.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "gameplay/EngineLinks.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/LevelData.h"

namespace gameplay {

void PlaceAt(hr::GameObject& object, const hr::Transform& at) {
  object.transform().SetPosition(at.position());
  object.transform().SetRotation(at.rotation());
}

// Without a game manager the -1 fails the range check in Level, so the caller sees a null level
// rather than a crash.
int ChosenMode() { return GameManager::instance ? GameManager::instance->GameMode : -1; }

// Each mode keeps its own selected level. A mode other than these two gives -1 as well, even when
// a game manager exists.
int ChosenLevel() {
  GameManager* gm = GameManager::instance.get();
  if (gm == nullptr) return -1;
  if (gm->GameMode == kAttack) return gm->AttackLevelSelected;
  if (gm->GameMode == kSurvival) return gm->SurvivalLevelSelected;
  return -1;
}

}  // namespace gameplay

namespace {

void Activate(const hr::Ref<hr::GameObject>& g, bool active) {
  if (g) g->SetActive(active);
}

// Switches the component only; the object's own active state stays as it was. An empty reference
// or an object without a T is skipped.
template <class T>
void EnableOn(const hr::Ref<hr::GameObject>& g, bool enabled) {
  if (!g) return;
  if (T* c = g->GetComponent<T>()) c->SetEnabled(enabled);
}

}  // namespace

void GameLevels::Fields(hr::FieldList& f) {
  f.Add("PlayerPos", PlayerPos)
      .Add("Crowds", Crowds)
      .Add("CrowdPos", CrowdPos)
      .Add("bullEnemies", bullEnemies)
      .Add("bullEnemyPosition", bullEnemyPosition)
      .Add("NoOfEnemiesToKill", NoOfEnemiesToKill)
      .Add("waypoint", waypoint)
      .Add("FisinhPoint", FisinhPoint)
      .Add("hurdles", hurdles)
      .Add("objective", objective)
      .Add("CrowdRelaxtion", CrowdRelaxtion);
}

void GameMode::Fields(hr::FieldList& f) { f.Add("levels", levels); }

// Both indices are checked, so the -1 of ChosenMode or ChosenLevel comes back as null. The pointer
// leads into the levels vector and dangles once that vector or gameModes is resized.
GameLevels* GamePlayHandler::Level(int mode, int level) {
  if (mode < 0 || static_cast<std::size_t>(mode) >= gameModes.size()) return nullptr;
  auto& levels = gameModes[static_cast<std::size_t>(mode)].levels;
  if (level < 0 || static_cast<std::size_t>(level) >= levels.size()) return nullptr;
  return &levels[static_cast<std::size_t>(level)];
}

GameLevels* GamePlayHandler::CurrentLevel() { return Level(gameplay::ChosenMode(), gameplay::ChosenLevel()); }

void GamePlayHandler::Awake() {
  // The first handler to wake keeps the slot; a later one destroys its own object and returns
  // before it can register itself.
  if (instance && instance.get() != this) {
    hr::GameObject::Destroy(&gameObject());
    return;
  }
  instance = this;
}

void GamePlayHandler::OnDestroy() {
  // A duplicate destroyed by Awake must not clear the reference to the handler still in use.
  if (instance.get() == this) instance.Reset();
}

void GamePlayHandler::Start() {
  GameLevels* level = CurrentLevel();
  // Past this check the game manager is known to exist, since without one the mode is -1 and the
  // level null. The unchecked uses of GameManager::instance below rely on that.
  if (level == nullptr) {
    hr::Log::Error("gameplay: no level " + std::to_string(gameplay::ChosenLevel()) + " of mode " +
                   std::to_string(gameplay::ChosenMode()) + " in the catalogue; nothing is set up");
    return;
  }
  PlayMusic();
  ActiveCrowd();
  ActiveWayPoints();
  // Hidden while the cut camera shows the level; LevelStart turns the same children on again.
  SetUiChildrenActive(false);
  ActiveHurdles();
  activeFinishPoint();
  const int mode = gameplay::ChosenMode();
  if (mode == gameplay::kSurvival) {
    ActiveAIBulls();
    ActivateDummy();
    // Goes through the whole list, so the chosen camera is switched on and the others are switched
    // off: with index 2, camera 2 is on and 0, 1, 3 and so on are off.
    for (std::size_t i = 0; i < CutCams.size(); ++i)
      Activate(CutCams[i], static_cast<int>(i) == GameManager::instance->SurvivalLevelSelected);
  } else if (mode == gameplay::kAttack) {
    ActivateBulls();
    // The same camera list, indexed here by the Attack level. Only this one camera is touched; the
    // rest keep the state they have.
    const int index = GameManager::instance->AttackLevelSelected;
    if (index >= 0 && static_cast<std::size_t>(index) < CutCams.size())
      Activate(CutCams[static_cast<std::size_t>(index)], true);
  }
  if (mode == gameplay::kAttack || mode == gameplay::kSurvival) camTwo();
  GameManager::instance->GamePlayGA();
  GameManager::instance->GamePlayStart();
}

void GamePlayHandler::PlayMusic() { gameplay::PlayGameplayMusic(); }

void GamePlayHandler::ActiveCrowd() {
  GameLevels& level = *CurrentLevel();
  // People and positions are paired by index. A person with no position is still shown, where the
  // scene has them: with five people and three positions, the last two stay put.
  for (std::size_t i = 0; i < level.Crowds.size(); ++i) {
    if (!level.Crowds[i]) continue;
    if (i < level.CrowdPos.size() && level.CrowdPos[i]) gameplay::PlaceAt(*level.Crowds[i], *level.CrowdPos[i]);
    level.Crowds[i]->SetActive(true);
  }
}

void GamePlayHandler::ActiveWayPoints() { Activate(CurrentLevel()->waypoint, true); }

void GamePlayHandler::ActiveHurdles() { Activate(CurrentLevel()->hurdles, true); }

void GamePlayHandler::SetUiChildrenActive(bool active) {
  if (!GamePlayUI) return;
  // The null check covers an interface with fewer than two children.
  for (std::size_t i = 0; i < 2; ++i)
    if (hr::Transform* child = GamePlayUI->transform().GetChild(i)) child->gameObject().SetActive(active);
}

void GamePlayHandler::activeFinishPoint() {
  GameLevels& level = *CurrentLevel();
  if (!Marker) return;
  // Without a finish transform the marker is still shown, at the place it already has.
  if (level.FisinhPoint) gameplay::PlaceAt(*Marker, *level.FisinhPoint);
  Marker->SetActive(true);
}

void GamePlayHandler::ActivateBulls() {
  GameLevels& level = *CurrentLevel();
  const int bull = GameManager::instance->BullSelected;
  // Covers a number out of range and an empty slot. Only this step is given up; Start carries on
  // with the cameras.
  if (bull < 0 || static_cast<std::size_t>(bull) >= PlayerBull.size() || !PlayerBull[static_cast<std::size_t>(bull)]) {
    hr::Log::Error("gameplay: no player bull " + std::to_string(bull) + " in the scene");
    return;
  }
  hr::GameObject& chosen = *PlayerBull[static_cast<std::size_t>(bull)];
  if (level.PlayerPos) gameplay::PlaceAt(chosen, *level.PlayerPos);
  chosen.SetActive(true);
}

void GamePlayHandler::ActiveAIBulls() {
  GameLevels& level = *CurrentLevel();
  // Paired by index like the crowd. The bulls are only shown here; their BullMovement is enabled
  // later by ActivateEnemyBulls.
  for (std::size_t i = 0; i < level.bullEnemies.size(); ++i) {
    if (!level.bullEnemies[i]) continue;
    if (i < level.bullEnemyPosition.size() && level.bullEnemyPosition[i])
      gameplay::PlaceAt(*level.bullEnemies[i], *level.bullEnemyPosition[i]);
    level.bullEnemies[i]->SetActive(true);
  }
}

void GamePlayHandler::ActivateDummy() {
  GameLevels& level = *CurrentLevel();
  if (!DummyPlayer) return;
  if (level.PlayerPos) gameplay::PlaceAt(*DummyPlayer, *level.PlayerPos);
  DummyPlayer->SetActive(true);
}

void GamePlayHandler::camTwo() {
  GameLevels* level = CurrentLevel();
  // Checks the level itself because it can also be run as a named operation, outside Start.
  if (level == nullptr || !CutCamTwo || !level->PlayerPos) return;
  gameplay::PlaceAt(*CutCamTwo, *level->PlayerPos);
}

void GamePlayHandler::LevelStart() {
  // GameStart dereferences both the level and the game manager, and a level that is not null
  // vouches for both.
  if (CurrentLevel() == nullptr) {
    hr::Log::Error("gameplay: the level cannot start without a catalogue entry");
    return;
  }
  Activate(CutCamTwo, false);
  SetUiChildrenActive(true);
  GameStart();
}

void GamePlayHandler::GameStart() {
  GameLevels& level = *CurrentLevel();
  GameManager& gm = *GameManager::instance;
  if (gm.GameMode == gameplay::kAttack) {
    // Written into the catalogue entry, where FinishPoint reads it to judge escapes. Twelve people
    // and a target of eight let four escape.
    level.CrowdRelaxtion = gameplay::EscapeLimit(level.Crowds.size(), level.NoOfEnemiesToKill);
    const int bull = gm.BullSelected;
    if (bull >= 0 && static_cast<std::size_t>(bull) < PlayerBull.size())
      EnableOn<BullMovement>(PlayerBull[static_cast<std::size_t>(bull)], true);
    Activate(BullUI, true);
    // An active object may still have its canvas component disabled, so both are switched on.
    EnableOn<hr::Canvas>(BullUI, true);
    Activate(BullCam, true);
    for (auto& person : level.Crowds) EnableOn<CrowdController>(person, true);
  } else if (gm.GameMode == gameplay::kSurvival) {
    const int index = gm.SurvivalLevelSelected;
    if (index >= 0 && static_cast<std::size_t>(index) < CutCams.size())
      Activate(CutCams[static_cast<std::size_t>(index)], false);
    for (auto& person : level.Crowds) EnableOn<CrowdController>(person, true);
    // Comes before ActivatePlayer, as both bodies use PlayerPos and would otherwise stand in each
    // other.
    Activate(DummyPlayer, false);
    ActivatePlayer();
    if (vUI) vUI->SetEnabled(true);
    // The touch controls come on after 0.2 and the enemy bulls after 3.0, which gives the player a
    // head start.
    Invoke([this] { EnableMobControls(); }, 0.2f);
    Invoke([this] { ActivateEnemyBulls(); }, 3.0f);
  }
}

void GamePlayHandler::ActivatePlayer() {
  GameLevels& level = *CurrentLevel();
  if (!Player) return;
  // Moved before it is activated, so the player does not first appear at its old place.
  if (level.PlayerPos) gameplay::PlaceAt(*Player, *level.PlayerPos);
  Player->SetActive(true);
  Activate(PlayerCam, true);
  gameplay::EnableKitCharacter(*Player, true);
}

void GamePlayHandler::EnableMobControls() { Activate(mobileControls, true); }

void GamePlayHandler::ActivateEnemyBulls() {
  GameLevels* level = CurrentLevel();
  // Reached through a delayed call, by which time the choice may no longer lead to a level, so
  // null is checked again.
  if (level == nullptr) return;
  for (auto& bull : level->bullEnemies) EnableOn<BullMovement>(bull, true);
}

void GamePlayHandler::Hit() {
  if (BullMovement* bull = BullMovement::instance.get()) bull->Hit();
}

void GamePlayHandler::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("gameModes", gameModes)
      .Add("Player", Player)
      .Add("PlayerBull", PlayerBull)
      .Add("vUI", vUI)
      .Add("BullUI", BullUI)
      .Add("GamePlayUI", GamePlayUI)
      .Add("mobileControls", mobileControls)
      .Add("Marker", Marker)
      .Add("PlayerCam", PlayerCam)
      .Add("BullCam", BullCam)
      .Add("CrowdDeadCounter", CrowdDeadCounter)
      .Add("Score", Score)
      .Add("Coins", Coins)
      .Add("CutCams", CutCams)
      .Add("CutCamsAnimation", CutCamsAnimation)
      .Add("CutCamTwo", CutCamTwo)
      .Add("cutcamlength", cutcamlength)
      .Add("DummyPlayer", DummyPlayer);
}

void GamePlayHandler::Operations(hr::OpList& ops) {
  ops.Add("LevelStart", [this] { LevelStart(); }).Add("camTwo", [this] { camTwo(); }).Add("Hit", [this] { Hit(); });
}

HR_REGISTER_TYPE("GamePlayHandler",
                 {.statics = [](hr::FieldList& f) { f.Add("instance", GamePlayHandler::instance); },
                  .instance = [] { return static_cast<hr::Inspectable*>(GamePlayHandler::instance.get()); }});
