#include "scenes/MenuBind.h"
#include "scenes/MenuClips.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"
#include "screens/BullSelectionHandler.h"

namespace hr::game {

using namespace menu;

namespace {

struct BullLook {
  const char* label;
  glm::vec4 body;
  glm::vec4 patch;  // alpha 0: no patches
};
constexpr BullLook kBulls[] = {
    {"CLASSIC", {0.42f, 0.26f, 0.17f, 1.0f}, {0, 0, 0, 0}},
    {"BROWN", {0.62f, 0.36f, 0.14f, 1.0f}, {0, 0, 0, 0}},
    {"BLACK & WHITE", {0.12f, 0.12f, 0.13f, 1.0f}, {0.95f, 0.95f, 0.92f, 1.0f}},
    {"BROWN & WHITE", {0.58f, 0.33f, 0.16f, 1.0f}, {0.96f, 0.93f, 0.86f, 1.0f}},
};

// One rounded box of a bull's figure, placed from the centre of the stage.
void Part(GameObject& stage, const std::string& name, glm::vec2 at, glm::vec2 size, float corner, glm::vec4 color) {
  // Lifted clear of the name label below the figure.
  constexpr glm::vec2 kLift{0.0f, -35.0f};
  Image& part = MakePanel(name, stage, {{0.5f, 0.5f}, at + kLift, size}, color);
  part.sprite = Rounded(name, size, corner);
  part.raycastTarget = false;
}

// A side view of a bull made of rounded boxes, in the bull's colours.
void DrawBull(GameObject& stage, const std::string& prefix, const BullLook& look) {
  const glm::vec4 legs = look.body * glm::vec4(0.75f, 0.75f, 0.75f, 1.0f);
  constexpr glm::vec4 kHorn{0.96f, 0.92f, 0.80f, 1.0f};
  constexpr glm::vec4 kEye{0.05f, 0.05f, 0.05f, 1.0f};
  for (int i = 0; i < 4; ++i)
    Part(stage, prefix + "Leg" + std::to_string(i), {-150.0f + 95.0f * static_cast<float>(i), 120.0f}, {46, 120}, 16,
         legs);
  Part(stage, prefix + "Tail", {225, -10}, {24, 120}, 12, legs);
  Part(stage, prefix + "Body", {10, 10}, {420, 200}, 90, look.body);
  if (look.patch.a > 0) {
    Part(stage, prefix + "Patch0", {60, -20}, {130, 90}, 45, look.patch);
    Part(stage, prefix + "Patch1", {-70, 60}, {110, 70}, 35, look.patch);
  }
  Part(stage, prefix + "Head", {-235, -40}, {170, 150}, 60, look.body);
  Part(stage, prefix + "HornLeft", {-300, -125}, {34, 90}, 17, kHorn);
  Part(stage, prefix + "HornRight", {-175, -125}, {34, 90}, 17, kHorn);
  Part(stage, prefix + "Eye", {-265, -55}, {22, 22}, 11, kEye);
}

void BuildVideoPanel(BullSelectionHandler& h, GameObject& canvas) {
  Image& shade = MakeBackdrop("RewardVideoPanel", canvas, colors::kShade);
  Image& panel = MakePanel("RewardVideoBox", shade.gameObject(), {{0.5f, 0.5f}, {0, 0}, {1000, 640}});
  GameObject& box = panel.gameObject();
  MakeText("RewardVideoTitle", box, "FREE REWARDS", {{0.5f, 0.0f}, {0, 80}, {900, 100}}, 64, colors::kGold, true);
  h.WatchVideo =
      &MakeButton("WatchVideo", box, "WATCH A VIDEO: UNLOCK THE BROWN BULL", {{0.5f, 0.0f}, {0, 240}, {860, 120}},
                  colors::kConfirm, Bind(h, &BullSelectionHandler::RewardedAd), 36)
           .gameObject();
  MakeButton("CoinsVideo", box, "WATCH A VIDEO: +10 COINS", {{0.5f, 0.0f}, {0, 390}, {860, 120}}, colors::kPrimary,
             Bind(h, &BullSelectionHandler::WatchCoinsVideo), 36);
  MakeButton("CloseVideoPanel", box, "CLOSE", {{0.5f, 1.0f}, {0, -80}, {320, 100}}, colors::kSecondary,
             Bind(h, &BullSelectionHandler::CloseVideoPanel), 40);
  h.RewardVideoPanel = &shade.gameObject();
  shade.gameObject().SetActive(false);
}

}  // namespace

void BuildBullSelectionScene() {
  AddClipLibrary();
  GameObject& canvas = MakeCanvas("BullSelectionCanvas");
  MakeBackdrop("BullSelectionBackground", canvas, colors::kBackdrop);
  auto& h = canvas.AddComponent<BullSelectionHandler>();

  MakeText("BullTitle", canvas, "CHOOSE YOUR BULL", {{0.5f, 0.1f}, {0, 0}, {1400, 130}}, 90, colors::kGold, true);
  Image& coins = MakePanel("CoinsBadge", canvas, {{1.0f, 0.0f}, {-200, 70}, {320, 90}}, colors::kSecondary);
  MakeText("CoinsIcon", coins.gameObject(), "COINS", {{0.0f, 0.5f}, {80, 0}, {140, 80}}, 30, colors::kGold, true);
  h.Coins = &MakeText("Coins", coins.gameObject(), "0", {{1.0f, 0.5f}, {-80, 0}, {150, 80}}, 44, colors::kText, true);

  // The previews share one stage; only the selected bull's is shown.
  for (std::size_t i = 0; i < std::size(kBulls); ++i) {
    const std::string n = std::to_string(i);
    Image& model = MakePanel("BullModel" + n, canvas, {{0.5f, 0.44f}, {0, 0}, {760, 460}}, colors::kPanel);
    DrawBull(model.gameObject(), "BullModel" + n, kBulls[i]);
    MakeText("BullName" + n, model.gameObject(), kBulls[i].label, {{0.5f, 1.0f}, {0, -40}, {680, 70}}, 46,
             colors::kGold, true);
    model.gameObject().SetActive(i == 0);
    h.Bulls.push_back(&model.gameObject());
  }

  // The price badge of a locked bull, with the buy button.
  Image& price = MakePanel("bullprice", canvas, {{0.5f, 0.44f}, {600, -80}, {380, 300}}, colors::kSecondary);
  MakeText("PriceCaption", price.gameObject(), "PRICE", {{0.5f, 0.0f}, {0, 45}, {340, 60}}, 34, colors::kGold, true);
  h.Price = &MakeText("Price", price.gameObject(), "0", {{0.5f, 0.0f}, {0, 120}, {340, 80}}, 60, colors::kText, true);
  MakeButton("Buy", price.gameObject(), "BUY", {{0.5f, 1.0f}, {0, -60}, {300, 90}}, colors::kConfirm,
             Bind(h, &BullSelectionHandler::Buy), 44);
  h.bullprice = &price.gameObject();
  price.gameObject().SetActive(false);

  h.UnlockBtn = &MakeButton("UnlockBtn", canvas, "FREE UNLOCKS", {{0.5f, 0.44f}, {600, 150}, {380, 110}},
                            colors::kPrimary, Bind(h, &BullSelectionHandler::ShowVideoPanel), 38);
  h.UnlockBtn->gameObject().SetActive(false);

  Text& short_ = MakeText("NotEnoughCoins", canvas, "Not enough coins: win levels to earn more.",
                          {{0.5f, 0.0f}, {0, 740}, {1200, 70}}, 40, colors::kDanger, true);
  h.NotEnoughCoins = &short_.gameObject();
  short_.gameObject().SetActive(false);

  // The bull buttons, each with the bar that marks the selected one.
  for (std::size_t i = 0; i < std::size(kBulls); ++i) {
    const float x = -570.0f + 380.0f * static_cast<float>(i);
    MakeButton("Bull" + std::to_string(i), canvas, kBulls[i].label, {{0.5f, 1.0f}, {x, -230}, {350, 120}},
               colors::kSecondary, Bind(h, &BullSelectionHandler::BullSelected, static_cast<int>(i)), 34);
    Image& mark =
        MakePanel("Bull" + std::to_string(i) + "Mark", canvas, {{0.5f, 1.0f}, {x, -152}, {300, 12}}, colors::kGold);
    mark.sprite = Rounded("mark", {300, 12}, 6);
    mark.raycastTarget = false;
    mark.gameObject().SetActive(i == 0);
    h.BullMarks.push_back(&mark.gameObject());
  }

  MakeButton("Back", canvas, "BACK", {{0.0f, 1.0f}, {190, -80}, {280, 100}}, colors::kSecondary,
             Bind(h, &BullSelectionHandler::Back));
  h.Play = &MakeButton("Play", canvas, "PLAY", {{1.0f, 1.0f}, {-220, -80}, {360, 110}}, colors::kPrimary,
                       Bind(h, &BullSelectionHandler::StartGame), 60);

  BuildVideoPanel(h, canvas);
}

}  // namespace hr::game
