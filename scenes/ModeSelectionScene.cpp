/*
 * Lays out the mode choice as two cards, each with a note and a button, plus a title and a way
 * back. The GameModeHandler sits on the canvas itself and must exist before the buttons, because
 * Bind takes a reference to it. A mode button passes its row's number to ModeSelection.
 */
#include "scenes/MenuBind.h"
#include "scenes/MenuClips.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"
#include "screens/GameModeHandler.h"

namespace hr::game {

using namespace menu;

void BuildModeSelectionScene() {
  AddClipLibrary();
  GameObject& canvas = MakeCanvas("ModeSelectionCanvas");
  MakeBackdrop("ModeSelectionBackground", canvas, colors::kBackdrop);
  auto& h = canvas.AddComponent<GameModeHandler>();

  MakeText("ModeTitle", canvas, "CHOOSE A MODE", {{0.5f, 0.0f}, {0, kTitleY}, {1400, 140}}, 96, colors::kGold, true);

  struct Mode {
    const char* name;
    const char* label;
    const char* note;
    int number;
    float x;
  };
  const Mode modes[] = {
      {"ModeFight", "MODE FIGHT", "Charge the crowd with your bull", 0, -380},
      {"ModeSurvival", "MODE SURVIVAL", "Run from the bulls to the finish", 1, 380},
  };
  for (const Mode& m : modes) {
    // On a 1920 wide canvas the centres fall at 960 - 380 = 580 and 960 + 380 = 1340, so the 640
    // wide cards span 260 to 900 and 1020 to 1660, leaving 120 units between them.
    Image& card = MakePanel(std::string(m.name) + "Card", canvas, {{0.5f, 0.52f}, {m.x, 0}, {640, 520}});
    MakeText(std::string(m.name) + "Note", card.gameObject(), m.note, {{0.5f, 0.0f}, {0, 190}, {560, 200}}, 48);
    MakeButton(m.name, card.gameObject(), m.label, {{0.5f, 1.0f}, {0, -110}, {580, 150}}, colors::kPrimary,
               Bind(h, &GameModeHandler::ModeSelection, m.number), 50);
  }

  MakeButton("Back", canvas, "BACK", {{0.0f, 1.0f}, {190, -100}, {280, 110}}, colors::kSecondary,
             Bind(h, &GameModeHandler::Back));
}

}  // namespace hr::game
