// The objective panel's typewriter: types the level's objective into a label one character at a
// time, then shows the OK button. One press of the pointer while it types completes the text at
// once (once per run of the scene).
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/time/Routine.h"
#include "engine/ui/Widgets.h"

class ObjectiveHandler : public hr::Component {
  HR_COMPONENT(ObjectiveHandler)

 public:
  hr::Ref<hr::Text> _text;
  /// Seconds of game time between two characters. [>= 0]
  float letterPause = 0.05f;
  hr::Ref<hr::GameObject> OkButton;
  std::string message;
  static inline hr::Ref<ObjectiveHandler> Instance;
  bool check = false;

  void WriteText(const std::string& msg);
  hr::Routine TypeText();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;
};
