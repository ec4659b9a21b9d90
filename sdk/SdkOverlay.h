// What the stand-ins put on screen in the window: the visible banner views at their positions and,
// while a full-screen ad or consent form is up, an overlay with its label, the rewarded countdown
// and a close button. Built from the engine's UI widgets on a canvas above the game's own, so the
// renderer draws it like any screen. Headless runs have no overlay at all.
#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace hr {
class GameObject;
class Image;
class Text;
}  // namespace hr

namespace hr::sdk {

class SdkOverlay final : public System {
 public:
  /// Drawn above every game canvas.
  static constexpr int kSortingOrder = 10000;

  int Order() const override { return 50; }
  /// After the frame's updates and before rendering.
  void LateFrame() override { Sync(); }
  void Sync();

 private:
  void Build();
  Ref<GameObject> root_;
  std::vector<Ref<Image>> banners_;
  Ref<GameObject> fullScreen_;
  Ref<Text> label_;
};

}  // namespace hr::sdk
