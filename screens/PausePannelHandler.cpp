#include "screens/PausePannelHandler.h"

#include "engine/log/Log.h"
#include "engine/tween/Tween.h"
#include "game/GameManager.h"
#include "screens/UIManager.h"

void PausePannelHandler::OnPausePannelOpen() {
  GrowThen(Resume.get(),
           [this] { GrowThen(Restart.get(), [this] { GrowThen(MainMenu.get(), [this] { ChainEnded(); }); }); });
}

void PausePannelHandler::GrowThen(hr::GameObject* button, std::function<void()> next) {
  // A missing button still takes its quarter second, so the chain keeps its length.
  hr::Tween& tween = button != nullptr ? hr::Tweens().Scale(button->transform(), glm::vec3(1.0f), kButtonSeconds)
                                       : hr::Tweens().Value(this, 0.0f, 1.0f, kButtonSeconds, [](float) {});
  tween.SetEase(hr::Ease::OutBounce).SetUpdate(true).OnComplete(std::move(next));
}

void PausePannelHandler::ChainEnded() {
  hr::Log::Info("HELLOOO");
  // Pausing after the player has resumed would freeze the game with no panel to resume from. A
  // level left in this very frame (Restart, Main Menu: the panel is up until the scene goes) gets
  // no pause and no interstitial of its own.
  UIManager* ui = UIManager::Instance.get();
  const bool stillOpen = ui != nullptr && ui->PausePannel && ui->PausePannel->activeInHierarchy();
  if (!stillOpen) {
    hr::Log::Info("ui: the pause panel closed before its buttons settled; the game keeps running");
    return;
  }
  GameManager* gm = GameManager::instance.get();
  if (gm == nullptr) return;
  if (!gm->gamePaused()) {
    hr::Log::Info("ui: the level was left before the pause buttons settled; no pause carried along");
    return;
  }
  gm->isGamePaused(true);
  gm->ShowInterstitial();
}

void PausePannelHandler::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("Resume", Resume).Add("Restart", Restart).Add("MainMenu", MainMenu);
}

void PausePannelHandler::Operations(hr::OpList& ops) {
  ops.Add("OnPausePannelOpen", [this] { OnPausePannelOpen(); });
}
