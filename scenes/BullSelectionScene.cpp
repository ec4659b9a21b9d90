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
  const char* sprite;
  glm::vec4 color;
};
constexpr BullLook kBulls[] = {
    {"CLASSIC", "bull_classic", {0.45f, 0.30f, 0.22f, 1.0f}},
    {"BROWN", "bull_brown", {0.60f, 0.36f, 0.16f, 1.0f}},
    {"BLACK & WHITE", "bull_blackwhite", {0.15f, 0.15f, 0.15f, 1.0f}},
    {"BROWN & WHITE", "bull_brownwhite", {0.70f, 0.50f, 0.35f, 1.0f}},
};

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
    Image& model = MakePanel("BullModel" + n, canvas, {{0.5f, 0.44f}, {0, 0}, {700, 440}}, kBulls[i].color);
    model.sprite = MakeSprite(kBulls[i].sprite, {700, 440});
    MakeText("BullName" + n, model.gameObject(), kBulls[i].label, {{0.5f, 1.0f}, {0, -50}, {680, 80}}, 50,
             colors::kText, true);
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

  // The bull buttons.
  for (std::size_t i = 0; i < std::size(kBulls); ++i) {
    MakeButton("Bull" + std::to_string(i), canvas, kBulls[i].label,
               {{0.5f, 1.0f}, {-570.0f + 380.0f * static_cast<float>(i), -230}, {350, 120}}, colors::kSecondary,
               Bind(h, &BullSelectionHandler::BullSelected, static_cast<int>(i)), 34);
  }

  MakeButton("Back", canvas, "BACK", {{0.0f, 1.0f}, {190, -80}, {280, 100}}, colors::kSecondary,
             Bind(h, &BullSelectionHandler::Back));
  h.Play = &MakeButton("Play", canvas, "PLAY", {{1.0f, 1.0f}, {-220, -80}, {360, 110}}, colors::kPrimary,
                       Bind(h, &BullSelectionHandler::StartGame), 60);

  BuildVideoPanel(h, canvas);
}

}  // namespace hr::game
