#include <cmath>

#include "scenes/GamePlayLooks.h"
#include "scenes/MenuBind.h"
#include "scenes/MenuClips.h"
#include "scenes/MenuScenes.h"
#include "scenes/MenuWidgets.h"
#include "screens/BullSelectionHandler.h"

namespace hr::game {

using namespace menu;

namespace {

using looks::BullLook;

// One rounded box of a bull's figure, placed from the centre of the stage.
void Part(GameObject& stage, const std::string& name, glm::vec2 at, glm::vec2 size, float corner, glm::vec4 color) {
  // Lifted clear of the name label below the figure.
  constexpr glm::vec2 kLift{0.0f, -45.0f};
  Image& part = MakePanel(name, stage, {{0.5f, 0.5f}, at + kLift, size}, color);
  part.sprite = Rounded(name, size, corner);
  part.raycastTarget = false;
}

// A side view of a bull made of rounded boxes, in the bull's colours, horns and build (the
// level's figure in units, drawn here at 220 pixels a unit).
void DrawBull(GameObject& stage, const std::string& prefix, const BullLook& look) {
  const glm::vec4 legs = look.body * glm::vec4(0.75f, 0.75f, 0.75f, 1.0f);
  constexpr glm::vec4 kEye{0.05f, 0.05f, 0.05f, 1.0f};
  constexpr float kScale = 220.0f;
  const float length = look.bodyLength * kScale;
  const float height = look.bodyHeight * kScale;
  const float head = look.headSize * kScale * 1.1f;
  const float bodyTop = 110.0f - height;
  const float bodyX = 30.0f;
  for (int i = 0; i < 4; ++i)
    Part(stage, prefix + "Leg" + std::to_string(i),
         {bodyX - length * 0.36f + length * 0.24f * static_cast<float>(i), 120.0f}, {46, 120}, 16, legs);
  Part(stage, prefix + "Tail", {bodyX + length / 2 + 10, bodyTop + height * 0.5f}, {24, height * 0.6f}, 12, legs);
  Part(stage, prefix + "Body", {bodyX, bodyTop + height / 2}, {length, height}, height * 0.45f, look.body);
  if (look.patch.a > 0) {
    Part(stage, prefix + "Patch0", {bodyX + length * 0.12f, bodyTop + height * 0.35f}, {length * 0.3f, height * 0.45f},
         height * 0.2f, look.patch);
    Part(stage, prefix + "Patch1", {bodyX - length * 0.2f, bodyTop + height * 0.7f}, {length * 0.25f, height * 0.35f},
         height * 0.15f, look.patch);
  }
  const glm::vec2 headAt{bodyX - length / 2 - head * 0.35f, bodyTop + head * 0.2f};
  Part(stage, prefix + "Head", headAt, {head * 1.1f, head}, head * 0.4f, look.body);
  const float horn = look.hornLength * kScale * 0.7f;
  const float hornWidth = look.hornThickness * kScale;
  // Tilted horns show as shorter and set further apart from the side.
  const float upright = horn * (0.55f + 0.45f * std::cos(look.hornTilt * 3.14159265f / 180.0f));
  const float spread = head * 0.35f + horn * 0.2f * std::sin(look.hornTilt * 3.14159265f / 180.0f);
  for (int side = 0; side < 2; ++side)
    Part(stage, prefix + (side == 0 ? "HornLeft" : "HornRight"),
         {headAt.x + (side == 0 ? -spread : spread), headAt.y - head / 2 - upright / 2 + 10}, {hornWidth, upright},
         hornWidth / 2, look.horn);
  Part(stage, prefix + "Eye", {headAt.x - head * 0.2f, headAt.y - head * 0.1f}, {22, 22}, 11, kEye);
}

void BuildVideoPanel(BullSelectionHandler& h, GameObject& canvas) {
  Image& shade = MakeBackdrop("RewardVideoPanel", canvas, colors::kShade);
  // Between the title and the bull buttons, where the preview was (the handler hides it, the price
  // and the unlock button while the panel is open).
  Image& panel = MakePanel("RewardVideoBox", shade.gameObject(), {{0.5f, 0.5f}, {0, -18}, {1000, 490}});
  GameObject& box = panel.gameObject();
  MakeText("RewardVideoTitle", box, "FREE REWARDS", {{0.5f, 0.0f}, {0, 70}, {900, 90}}, 64, colors::kGold, true);
  h.WatchVideo =
      &MakeButton("WatchVideo", box, "WATCH A VIDEO: UNLOCK THE BROWN BULL", {{0.5f, 0.0f}, {0, 185}, {860, 100}},
                  colors::kConfirm, Bind(h, &BullSelectionHandler::RewardedAd), 36)
           .gameObject();
  MakeButton("CoinsVideo", box, "WATCH A VIDEO: +10 COINS", {{0.5f, 0.0f}, {0, 305}, {860, 100}}, colors::kPrimary,
             Bind(h, &BullSelectionHandler::WatchCoinsVideo), 36);
  MakeButton("CloseVideoPanel", box, "CLOSE", {{0.5f, 1.0f}, {0, -65}, {320, 90}}, colors::kSecondary,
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

  MakeText("BullTitle", canvas, "CHOOSE YOUR BULL", {{0.5f, 0.0f}, {0, kTitleY}, {1400, 130}}, 90, colors::kGold, true);
  Image& coins = MakePanel("CoinsBadge", canvas, {{1.0f, 0.0f}, {-200, 70}, {320, 90}}, colors::kSecondary);
  MakeText("CoinsIcon", coins.gameObject(), "COINS", {{0.0f, 0.5f}, {80, 0}, {140, 80}}, 30, colors::kGold, true);
  h.Coins = &MakeText("Coins", coins.gameObject(), "0", {{1.0f, 0.5f}, {-80, 0}, {150, 80}}, 44, colors::kText, true);

  // The previews share one stage, just under the title; only the selected bull's is shown. The
  // price and the unlock button stand beside it.
  constexpr glm::vec2 kStage{0.5f, 0.44f};
  constexpr float kStageY = 10.0f;
  for (std::size_t i = 0; i < looks::kPlayerBullLooks; ++i) {
    const std::string n = std::to_string(i);
    Image& model = MakePanel("BullModel" + n, canvas, {kStage, {0, kStageY}, {760, 440}}, colors::kPanel);
    DrawBull(model.gameObject(), "BullModel" + n, looks::PlayerBullLook(i));
    MakeText("BullName" + n, model.gameObject(), looks::PlayerBullLook(i).label, {{0.5f, 1.0f}, {0, -40}, {680, 70}},
             46, colors::kGold, true);
    model.gameObject().SetActive(i == 0);
    h.Bulls.push_back(&model.gameObject());
  }

  // The price badge of a locked bull, with the buy button.
  Image& price = MakePanel("bullprice", canvas, {kStage, {600, kStageY - 80}, {380, 300}}, colors::kSecondary);
  MakeText("PriceCaption", price.gameObject(), "PRICE", {{0.5f, 0.0f}, {0, 45}, {340, 60}}, 34, colors::kGold, true);
  h.Price = &MakeText("Price", price.gameObject(), "0", {{0.5f, 0.0f}, {0, 120}, {340, 80}}, 60, colors::kText, true);
  MakeButton("Buy", price.gameObject(), "BUY", {{0.5f, 1.0f}, {0, -60}, {300, 90}}, colors::kConfirm,
             Bind(h, &BullSelectionHandler::Buy), 44);
  h.bullprice = &price.gameObject();
  price.gameObject().SetActive(false);

  h.UnlockBtn = &MakeButton("UnlockBtn", canvas, "FREE UNLOCKS", {kStage, {600, kStageY + 150}, {380, 110}},
                            colors::kPrimary, Bind(h, &BullSelectionHandler::ShowVideoPanel), 38);
  h.UnlockBtn->gameObject().SetActive(false);

  // Just above the bull buttons, which keep to the bottom: the stage moves down on tall screens.
  Text& short_ = MakeText("NotEnoughCoins", canvas, "Not enough coins: win levels to earn more.",
                          {{0.5f, 1.0f}, {0, -335}, {1200, 70}}, 40, colors::kDanger, true);
  h.NotEnoughCoins = &short_.gameObject();
  short_.gameObject().SetActive(false);

  // The bull buttons, each with the bar that marks the selected one; the longest name
  // ("BROWN & WHITE") keeps to one line at 32.
  for (std::size_t i = 0; i < looks::kPlayerBullLooks; ++i) {
    const float x = -570.0f + 380.0f * static_cast<float>(i);
    MakeButton("Bull" + std::to_string(i), canvas, looks::PlayerBullLook(i).label,
               {{0.5f, 1.0f}, {x, -230}, {350, 120}}, colors::kSecondary,
               Bind(h, &BullSelectionHandler::BullSelected, static_cast<int>(i)), 32);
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
