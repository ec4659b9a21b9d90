// The level-end channel: all that gameplay sees of the in-level interface. Gameplay reports a
// level won (OnLevelComplete) or lost (OnLevelFailedEvent) and shows the kill count (KillsTxt);
// UIManager is the one implementation and decides what a report means. Header only, so that
// gameplay/ may include it without linking the screens.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventList.h"
#include "engine/ui/Widgets.h"

class LevelEnd : public hr::Component {
 public:
  hr::Ref<hr::Text> KillsTxt;
  hr::EventList OnLevelComplete;
  hr::EventList OnLevelFailedEvent;

  /// The scene's in-level interface (the same object as UIManager.Instance); empty without one.
  static inline hr::Ref<LevelEnd> Instance;
};
