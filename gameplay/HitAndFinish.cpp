/*
 * Turns trigger contacts into hits, counts and the end of a level. While an Enemy collider stays
 * in reach, BullHit waits for the press flag on BullMovement, then deals damage, scores and fires
 * the level-complete event when the kills match the target. FinishPoint counts people crossing in
 * Attack and fires the failed event past the limit; in Survival the player's first arrival stops
 * the bulls and pays the bonus. Both add to the Score of the shared GamePlayHandler.
 */
#include "gameplay/HitAndFinish.h"

#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "game/GameManager.h"
#include "gameplay/BullMovement.h"
#include "gameplay/CrowdController.h"
#include "gameplay/EngineLinks.h"
#include "gameplay/FxHooks.h"
#include "engine/fx/Effects.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/GameplayRules.h"
#include "gameplay/HitFeel.h"
#include "gameplay/LevelData.h"
#include "screens/LevelEnd.h"

// ---- BullHit -----------------------------------------------------------------------------------

void BullHit::OnTriggerStay(hr::Collider& other) {
  if (!other.gameObject().CompareTag("Enemy")) return;
  BullMovement* bull = BullMovement::instance.get();
  if (bull == nullptr) return;
  // The tagged collider is expected on a child of the person, so the controller is looked up on
  // the parent. Without one, person is null: no damage is dealt, but an armed press still scores.
  hr::Transform* parent = other.transform().parent();
  CrowdController* person = parent ? parent->gameObject().GetComponent<CrowdController>() : nullptr;
  // The dead and the escaped are no targets: pressing on them scores nothing, and a press stays
  // armed for the next living person.
  if (person != nullptr && !person->CanBeHit()) return;
  // Set before the press is tested, so the flag tells that a target is in reach even when no hit
  // follows.
  bull->EnemyAvailalbe = true;
  hr::Log::Info(" Crowd Found");
  if (!bull->hitBUttonPressed || !bull->EnemyAvailalbe) return;

  if (person != nullptr) {
    // Damage comes before CrowdDeadCounter is read below, so any kill counted during this call is
    // included in the text and the win check.
    person->TakeDamage(HitAmount);
    gameplay::PlayPersonHit();
    gameplay::FeelHornHit(person->gameObject(), bull->transform(), HitAmount);
  }

  GameManager* gm = GameManager::instance.get();
  // Bull 1, for example, draws 100 to 199. For an unknown bull, or without a game manager, score
  // keeps its earlier value and that is what gets added.
  if (gm != nullptr)
    if (auto range = gameplay::HitScoreRange(gm->BullSelected))
      score = hr::Random::Range(range->minInclusive, range->maxExclusive);
  GamePlayHandler* level = GamePlayHandler::instance.get();
  if (level != nullptr) level->Score = gameplay::SaturatingAdd(level->Score, score);
  // Uses up the press. This method runs again while the contact lasts, and a flag left set would
  // hit on each call.
  bull->hitBUttonPressed = false;

  LevelEnd* ui = LevelEnd::Instance.get();
  if (level == nullptr) return;
  if (ui != nullptr && ui->KillsTxt) ui->KillsTxt->text = std::to_string(level->CrowdDeadCounter);
  GameLevels* attack = gm ? level->Level(gameplay::kAttack, gm->AttackLevelSelected) : nullptr;
  // Only an exact match counts: with a target of 8, the hit that leaves the counter at 8 reports
  // the win, one that leaves it at 7 or 9 does not.
  if (attack != nullptr && level->CrowdDeadCounter == attack->NoOfEnemiesToKill) {
    if (ui != nullptr) ui->OnLevelComplete.Invoke();
    hr::Log::Info("You won...........!!!!!!!");
  }
}

// Leaving cancels a waiting press. If another Enemy is still inside, its next stay call sets
// EnemyAvailalbe again, but the button has to be pressed anew.
void BullHit::OnTriggerExit(hr::Collider& other) {
  if (!other.gameObject().CompareTag("Enemy")) return;
  if (BullMovement* bull = BullMovement::instance.get()) {
    bull->hitBUttonPressed = false;
    bull->EnemyAvailalbe = false;
  }
}

void BullHit::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("HitAmount", HitAmount).Add("score", score);
}

// ---- FinishPoint -------------------------------------------------------------------------------

void FinishPoint::Start() {
  // Drawn once per run, from 100 to 999, and replaces a Score set in the scene.
  Score = hr::Random::Range(gameplay::kFinishScore.minInclusive, gameplay::kFinishScore.maxExclusive);
}

void FinishPoint::OnTriggerEnter(hr::Collider& other) {
  GameManager* gm = GameManager::instance.get();
  GamePlayHandler* level = GamePlayHandler::instance.get();
  if (gm == nullptr || level == nullptr) return;
  hr::GameObject& who = other.gameObject();
  if (who.CompareTag("Player"))
    if (auto* gate = gameObject().GetComponent<hr::fx::GateFlourish>()) gate->Crossed();

  if (gm->GameMode == gameplay::kAttack) {
    // A Crowd object without a controller gives null here and still counts as an escape.
    CrowdController* person = who.CompareTag("Crowd") ? who.GetComponent<CrowdController>() : nullptr;
    // The dead do not escape, though a knock-back may throw them over the line.
    if (who.CompareTag("Crowd") && (person == nullptr || !person->isdead)) {
      // Switched off so that the person is counted once.
      if (auto* capsule = who.GetComponent<hr::CapsuleCollider>()) capsule->SetEnabled(false);
      if (person != nullptr) person->Escape();
      CrowdCounter = gameplay::SaturatingAdd(CrowdCounter, 1);
      hr::Log::Info("Crowd Counter  " + std::to_string(CrowdCounter));
      GameLevels* attack = level->Level(gameplay::kAttack, gm->AttackLevelSelected);
      // The limit comes from GameStart. With a limit of 4, the fifth person to cross loses the
      // level.
      if (attack != nullptr && gameplay::TooManyEscaped(CrowdCounter, attack->CrowdRelaxtion)) {
        if (LevelEnd* ui = LevelEnd::Instance.get()) ui->OnLevelFailedEvent.Invoke();
        hr::Log::Info("You Lost................!!!!!!!!!!!!!!!!");
      }
    }
    // The blocker stands only while the player is in the trigger; OnTriggerExit takes it away.
    if (who.CompareTag("Player") && Blocker) Blocker->SetActive(true);
    return;
  }
  if (gm->GameMode != gameplay::kSurvival || !who.CompareTag("Player")) return;
  // The finish pays once a run; stepping out and back in again wins nothing more.
  if (reached_) {
    hr::Log::Info("finish: reached again; already paid");
    return;
  }
  // Set before anything is paid, so a further entry finds it already true.
  reached_ = true;

  GameLevels* survival = level->Level(gameplay::kSurvival, gm->SurvivalLevelSelected);
  if (survival != nullptr) {
    for (auto& bull : survival->bullEnemies) {
      if (!bull) continue;
      if (auto* agent = bull->GetComponent<hr::NavAgent>()) agent->SetStopped(true);
      hr::Log::Info("Bulls deactevated aaaaaaaaaaaaaaaa");
    }
  }
  // For levels 0 to 9 the table replaces the scene's Coins, so index 4 pays 5; other indices pay
  // the scene's value.
  Coins = gameplay::FinishCoins(gm->SurvivalLevelSelected, Coins);
  level->Coins = gameplay::SaturatingAdd(level->Coins, Coins);
  gameplay::ShowCoins(transform().position(), Coins);
  level->Score = gameplay::SaturatingAdd(level->Score, Score);
  if (level->vUI) level->vUI->SetEnabled(false);
  // Fired after coins and score are added, so listeners that read the handler see the final
  // totals.
  if (LevelEnd* ui = LevelEnd::Instance.get()) ui->OnLevelComplete.Invoke();
  hr::Log::Info("Player Won!!!!!!!!!!!!");
}

void FinishPoint::OnTriggerExit(hr::Collider& other) {
  if (other.gameObject().CompareTag("Player"))
    if (auto* gate = gameObject().GetComponent<hr::fx::GateFlourish>()) gate->Left();
  GameManager* gm = GameManager::instance.get();
  if (gm != nullptr && gm->GameMode == gameplay::kAttack && Blocker) Blocker->SetActive(false);
}

void FinishPoint::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.AddReadOnly("CrowdCounter", CrowdCounter)
      .Add("Score", Score)
      .Add("Coins", Coins)
      .AddReadOnly("Blocker", Blocker)
      .AddReadOnly("reached", reached_);
}
