/*
 * Types a message into a label through a routine and shows the OK button when the text is
 * complete. WriteText stores the message and starts TypeText, which appends a character per step.
 * Update watches for a pointer press, stops the routine and puts in the selected level's objective
 * at once, with check making that happen a single time.
 */
#include "gameplay/ObjectiveHandler.h"

#include "engine/input/Input.h"
#include "game/GameManager.h"
#include "gameplay/EngineLinks.h"
#include "gameplay/GamePlayHandler.h"
#include "gameplay/LevelData.h"

// The first handler to wake keeps the shared Instance; a later one leaves it alone.
void ObjectiveHandler::Awake() {
  if (!Instance) Instance = this;
}

void ObjectiveHandler::OnDestroy() {
  // A handler that never became Instance must not clear it for the one that did.
  if (Instance.get() == this) Instance.Reset();
}

void ObjectiveHandler::WriteText(const std::string& msg) {
  message = msg;
  if (_text) _text->text.clear();
  StartRoutine(TypeText());
}

hr::Routine ObjectiveHandler::TypeText() {
  // A copy: a later WriteText must not change the text under a running routine.
  const std::string text = message;
  for (std::size_t i = 0; i < text.size();) {
    // One character at a time: a UTF-8 lead byte with its continuation bytes.
    std::size_t end = i + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    if (_text) _text->text.append(text, i, end - i);
    if (text[i] != ' ') gameplay::PlayTypewriterKey();
    i = end;
    co_await hr::NextFrame{};
    co_await hr::WaitForSeconds{letterPause};
  }
  if (OkButton) OkButton->SetActive(true);
}

void ObjectiveHandler::Update() {
  if (!hr::Input::GetPointer() || check) return;
  check = true;
  // Stopped before the full text is set, or the routine would go on appending characters to it.
  StopAllRoutines();
  GameManager* gm = GameManager::instance.get();
  GamePlayHandler* level = GamePlayHandler::instance.get();
  if (gm != nullptr && level != nullptr && _text) {
    const int index = gm->GameMode == gameplay::kAttack ? gm->AttackLevelSelected : gm->SurvivalLevelSelected;
    if (gm->GameMode == gameplay::kAttack || gm->GameMode == gameplay::kSurvival)
      if (GameLevels* l = level->Level(gm->GameMode, index)) _text->text = l->objective;
  }
  // The stopped routine can no longer reach its own last step, so the button is shown here.
  if (OkButton) OkButton->SetActive(true);
}

void ObjectiveHandler::Fields(hr::FieldList& f) {
  Component::Fields(f);
  f.Add("_text", _text)
      .Add("letterPause", letterPause)
      .Add("OkButton", OkButton)
      .Add("message", message)
      .Add("check", check);
}

void ObjectiveHandler::Operations(hr::OpList& ops) {
  ops.Add("WriteText", [this](const std::string& msg) { WriteText(msg); });
}

HR_REGISTER_TYPE("ObjectiveHandler",
                 {.statics = [](hr::FieldList& f) { f.Add("Instance", ObjectiveHandler::Instance); },
                  .instance = [] { return static_cast<hr::Inspectable*>(ObjectiveHandler::Instance.get()); }});
