// The pause panel's opening animation: its three buttons grow to full size one after the other
// in real time; at the end of the chain the game is paused and an interstitial asked for, but
// only while the pause panel is still open (a player who resumed meanwhile keeps playing).
#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

class PausePannelHandler : public hr::Component {
  HR_COMPONENT(PausePannelHandler)

 public:
  hr::Ref<hr::GameObject> Resume;
  hr::Ref<hr::GameObject> Restart;
  hr::Ref<hr::GameObject> MainMenu;

  static constexpr float kButtonSeconds = 0.25f;

  void OnPausePannelOpen();

  bool WantsUpdates() const override { return false; }
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  void GrowThen(hr::GameObject* button, std::function<void()> next);
  void ChainEnded();
};
