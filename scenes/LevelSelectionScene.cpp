#include "engine/ui/RectTransform.h"
#include "scenes/MenuBind.h"
#include "scenes/MenuClips.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"
#include "screens/LevelSelectionHandler.h"

namespace hr::game {

using namespace menu;

namespace {

constexpr glm::vec4 kLockedNumber{0.70f, 0.64f, 0.58f, 1.0f};

// One mode's panel of ten level buttons, every one presented locked: the screen opens those earned.
GameObject& BuildModePanel(LevelSelectionHandler& h, GameObject& canvas, const char* panelName, const char* title,
                           const char* prefix, bool watchButtons) {
  GameObject& panel = GameObject::Create(panelName, &canvas);
  panel.AddComponent<RectTransform>().Stretch();
  MakeText(std::string(panelName) + "Title", panel, title, {{0.5f, 0.0f}, {0, kTitleY}, {1400, 130}}, 90, colors::kGold,
           true);
  const bool attack = watchButtons;
  for (int i = 0; i < LevelSelectionHandler::kLevelCount; ++i) {
    const int col = i % 5;
    const int row = i / 5;
    // The grid sits in the middle of the screen, whatever its height.
    const Place at{{0.5f, 0.5f},
                   {-640.0f + 320.0f * static_cast<float>(col), -135.0f + 330.0f * static_cast<float>(row)},
                   {250, 250}};
    const std::string index = std::to_string(i);
    auto op = attack ? &LevelSelectionHandler::AttackModeSelected : &LevelSelectionHandler::SurvivalModeSelected;
    Button& level = MakeButton(std::string(prefix) + "Level" + index, panel, std::to_string(i + 1), at,
                               colors::kPrimary, Bind(h, op, i), 90);
    level.interactable = false;
    Image& lockImage = MakePanel(std::string(prefix) + "Lock" + index, level.gameObject(),
                                 {{0.5f, 0.5f}, {0, 0}, {250, 250}}, colors::kLocked);
    lockImage.sprite = MakeSprite("lock", {250, 250});
    Button& lock = lockImage.gameObject().AddComponent<Button>();
    // The badge only covers the level; pressing it does nothing.
    lock.interactable = false;
    MakeText(std::string(prefix) + "LockLabel" + index, lockImage.gameObject(), "LOCKED",
             {{0.5f, 0.0f}, {0, 40}, {240, 50}}, 30, colors::kText, true);
    // The badge hides the level's own label, so it says which level it locks, dimmed, between its
    // LOCKED line and the watch button.
    MakeText(std::string(prefix) + "LockNumber" + index, lockImage.gameObject(), std::to_string(i + 1),
             {{0.5f, 0.5f}, {0, -5}, {200, 100}}, 80, kLockedNumber, true);
    (attack ? h.AttackBtns : h.SurvivalBtns).push_back(&level);
    (attack ? h.AttackLockBTn : h.SurvivalLockBTn).push_back(&lock);
    if (watchButtons) {
      Button& watch = MakeButton(std::string(prefix) + "Watch" + index, level.gameObject(), "PLAY ONCE",
                                 {{0.5f, 1.0f}, {0, -40}, {230, 64}}, colors::kConfirm,
                                 Bind(h, &LevelSelectionHandler::WatchVideo, i), 28);
      h.WatchBtn.push_back(&watch);
    }
  }
  panel.SetActive(false);
  return panel;
}

}  // namespace

void BuildLevelSelectionScene() {
  AddClipLibrary({"GamePlayClip"});
  GameObject& canvas = MakeCanvas("LevelSelectionCanvas");
  // Asleep until its lists are filled, so that it opens the levels as it wakes.
  canvas.SetActive(false);
  MakeBackdrop("LevelSelectionBackground", canvas, colors::kBackdrop);
  auto& h = canvas.AddComponent<LevelSelectionHandler>();
  h.LevelPanel.push_back(&BuildModePanel(h, canvas, "AttackPanel", "MODE FIGHT", "Attack", true));
  h.LevelPanel.push_back(&BuildModePanel(h, canvas, "SurvivalPanel", "MODE SURVIVAL", "Survival", false));
  MakeButton("Back", canvas, "BACK", {{0.0f, 1.0f}, {190, -100}, {280, 110}}, colors::kSecondary,
             Bind(h, &LevelSelectionHandler::Back));
  canvas.SetActive(true);
}

}  // namespace hr::game
