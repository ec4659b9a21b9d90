/*
 * Runs the bull choice: the selected number lives in the GameManager, while coins and unlock flags
 * live in gdata, and the widgets are redrawn from those two. A click stores the selection first
 * and then refreshes previews, marks, price and Play. Unlocks by coins or by video change gdata,
 * save it, and then refresh for whatever bull is selected at that moment. Start must have run
 * before a coin video can pay, since it attaches the listener that grants the reward.
 */
#include "screens/BullSelectionHandler.h"

#include <limits>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "game/PersistentDataManager.h"
#include "screens/MenuSounds.h"
#include "screens/ScreenServices.h"

namespace {
constexpr std::string_view kBullScreen = "bull selection";

// An empty handle is skipped, so a scene may leave out any of these widgets.
void SetActive(const hr::Ref<hr::GameObject>& object, bool on) {
  if (hr::GameObject* g = object.get()) g->SetActive(on);
}
template <class W>
void SetActive(const hr::Ref<W>& widget, bool on) {
  if (W* w = widget.get()) w->gameObject().SetActive(on);
}
void SetInteractable(const hr::Ref<hr::Button>& button, bool on) {
  if (hr::Button* b = button.get()) b->interactable = on;
}
void Save() {
  if (PersistentDataManager* store = PersistentDataManager::instance.get()) store->SaveGameData();
  else hr::Log::Warning("screens: no save store; the bull unlock is kept for this run only");
}
}  // namespace

// The first handler to wake claims instance; another one waking while it is set does not replace
// it.
void BullSelectionHandler::Awake() {
  if (!instance) instance = this;
}

// Without a game manager the selection reads as bull 0, the one that needs no unlock.
int BullSelectionHandler::Selected() const {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->BullSelected : 0;
}

// Guards the indexing done elsewhere in this class: a bull needs both a price and an entry in the
// record, whose sizes are independent. With four prices but only two entries, bull 2 is unknown.
// It also covers a null gdata.
bool BullSelectionHandler::KnownBull(int bull) const {
  return bull >= 0 && static_cast<std::size_t>(bull) < kBullPrices.size() && gdata &&
         static_cast<std::size_t>(bull) < gdata->bulls.size();
}

bool BullSelectionHandler::IsUnlocked(int bull) const {
  // Answered before the record is consulted, so bull 0 is playable even when gdata is null or
  // holds no bulls.
  if (bull == 0) return true;
  return KnownBull(bull) && gdata->bulls[static_cast<std::size_t>(bull)].isUnlocked;
}

void BullSelectionHandler::Start() {
  ScreenServices::WithGameManager(kBullScreen, [](GameManager& gm) { gm.BullSelected = 0; });
  ShowCoins();
  AwardCoins.AddListener([this] { GrantVideoCoins(); });
  if (!Bulls.empty()) SetActive(Bulls[0], true);
  MarkSelected();
  // Hidden up front because HandleBullSelections returns early when bull 0 has no entry in the
  // record, and would then leave the button as the scene set it.
  SetActive(UnlockBtn, false);
  // The badge and Play follow bull 0 from the start, whatever the scene left them as.
  HandleBullSelections(0);
  ScreenServices::WithGameManager(kBullScreen, [](GameManager& gm) { gm.CharacterSelectionStart(); });
}

void BullSelectionHandler::Update() {
  // One press takes one step: with the video panel open the first press only closes it, and the
  // next one leaves the screen.
  if (!hr::Input::GetKeyDown("escape")) return;
  if (RewardVideoPanel && RewardVideoPanel->activeSelf()) CloseVideoPanel();
  else Back();
}

void BullSelectionHandler::ShowCoins() {
  if (Coins && gdata) Coins->text = std::to_string(gdata->Coins);
}

void BullSelectionHandler::ShowSelectedModel() {
  const int selected = Selected();
  if (selected >= 0 && static_cast<std::size_t>(selected) < Bulls.size())
    SetActive(Bulls[static_cast<std::size_t>(selected)], true);
}

void BullSelectionHandler::BullSelected(int bullNo) {
  if (!KnownBull(bullNo)) {
    hr::Log::Error("screens: there is no bull " + std::to_string(bullNo) + "; the choice is ignored");
    return;
  }
  MenuSounds::Click();
  // Stored before the refresh, because BullsAvailable and MarkSelected read the selection back
  // from the game manager rather than take it as an argument.
  ScreenServices::WithGameManager(kBullScreen, [&](GameManager& gm) { gm.BullSelected = bullNo; });
  BullsAvailable();
  HandleBullSelections(bullNo);
}

void BullSelectionHandler::BullsAvailable() {
  const int selected = Selected();
  for (std::size_t i = 0; i < Bulls.size(); ++i) SetActive(Bulls[i], static_cast<int>(i) == selected);
  MarkSelected();
}

void BullSelectionHandler::MarkSelected() {
  const int selected = Selected();
  for (std::size_t i = 0; i < BullMarks.size(); ++i) SetActive(BullMarks[i], static_cast<int>(i) == selected);
}

// Shows either the offer to unlock or an enabled Play, not both. For a locked bull 1 the badge
// reads 60, the unlock button appears and Play is disabled; once it is unlocked, badge and button
// vanish and Play works. The line about missing coins is cleared first, so it does not linger from
// the previous bull.
void BullSelectionHandler::HandleBullSelections(int index) {
  if (!KnownBull(index)) return;
  SetActive(NotEnoughCoins, false);
  const bool open = IsUnlocked(index);
  SetActive(UnlockBtn, !open);
  SetInteractable(Play, open);
  SetActive(bullprice, !open);
  if (!open && Price) Price->text = std::to_string(kBullPrices[static_cast<std::size_t>(index)]);
}

void BullSelectionHandler::RewardedAd() {
  ScreenServices::WithGameManager(kBullScreen,
                                  [this](GameManager& gm) { gm.RewardedAd(*this, [this] { OnWatchVideoSuccess(); }); });
}

void BullSelectionHandler::OnWatchVideoSuccess() {
  // Checked before anything is written, since the next line indexes the record at 1.
  if (!KnownBull(1)) return;
  gdata->bulls[1].isUnlocked = true;
  // Saved now: an earned unlock must not depend on the game being quit cleanly.
  Save();
  // The selection may have moved on while the video played; the screen follows what is selected.
  HandleBullSelections(Selected());
  SetActive(RewardVideoPanel, false);
  ShowSelectedModel();
}

void BullSelectionHandler::ShowVideoPanel() {
  MenuSounds::PanelOpening();
  const int selected = Selected();
  // The panel takes the place of the preview and what stands beside it while it is open.
  if (selected >= 0 && static_cast<std::size_t>(selected) < Bulls.size())
    SetActive(Bulls[static_cast<std::size_t>(selected)], false);
  SetActive(bullprice, false);
  SetActive(UnlockBtn, false);
  SetActive(NotEnoughCoins, false);
  // Only bull 1 has a video unlock; the coin video is always offered.
  SetActive(WatchVideo, selected == 1 && !IsUnlocked(1));
  SetActive(RewardVideoPanel, true);
}

void BullSelectionHandler::CloseVideoPanel() {
  // Brings back the price badge and unlock button that ShowVideoPanel hid, if the bull is still
  // locked; the next call brings back its preview.
  HandleBullSelections(Selected());
  ShowSelectedModel();
  SetActive(RewardVideoPanel, false);
}

// The reward goes through the event instead of calling GrantVideoCoins directly, so other
// listeners of AwardCoins hear of it too.
void BullSelectionHandler::WatchCoinsVideo() {
  ScreenServices::WithGameManager(kBullScreen,
                                  [this](GameManager& gm) { gm.RewardedAd(*this, [this] { AwardCoins.Invoke(); }); });
}

void BullSelectionHandler::GrantVideoCoins() {
  if (!gdata) return;
  // A balance at the top of the range stays there rather than wrap.
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // The limit is compared by subtraction because the sum itself could overflow. A balance of
  // 2147483637 still reaches the maximum by plain addition; 2147483640 is set to it. An ordinary
  // 55 becomes 65.
  gdata->Coins = gdata->Coins > kMax - kVideoCoins ? kMax : gdata->Coins + kVideoCoins;
  ShowCoins();
  Save();
  SetActive(RewardVideoPanel, false);
  HandleBullSelections(Selected());
  ShowSelectedModel();
}

void BullSelectionHandler::UnlockForCoins(int bull) {
  if (!KnownBull(bull) || bull == 0) return;
  auto& entry = gdata->bulls[static_cast<std::size_t>(bull)];
  // A repeated request for the same bull ends here, before the price is taken a second time.
  if (entry.isUnlocked) {
    hr::Log::Info("screens: bull " + std::to_string(bull) + " is already unlocked; no coins taken");
    HandleBullSelections(Selected());
    return;
  }
  const std::int32_t price = kBullPrices[static_cast<std::size_t>(bull)];
  // The balance must cover the price in full, so the subtraction below cannot make it negative: 60
  // coins buy bull 1 and leave 0. With 59, bull 1 opens the video panel, while bull 2 only shows
  // the line about missing coins.
  if (gdata->Coins < price) {
    hr::Log::Info("screens: " + std::to_string(gdata->Coins) + " coins do not pay for bull " + std::to_string(bull) +
                  " (" + std::to_string(price) + ")");
    if (bull == 1) ShowVideoPanel();
    else SetActive(NotEnoughCoins, true);
    return;
  }
  // Both the payment and the unlock are in gdata before Save is called, so one save covers the two
  // together.
  gdata->Coins -= price;
  entry.isUnlocked = true;
  Save();
  ShowCoins();
  // Refreshes for the selected bull, not the one just bought: the named unlock operations can buy
  // bull 3 while bull 1 is on screen.
  HandleBullSelections(Selected());
  ShowSelectedModel();
}

void BullSelectionHandler::UnlockBrownBull() { UnlockForCoins(1); }
void BullSelectionHandler::UnlockBlackwhiteBull() { UnlockForCoins(2); }
void BullSelectionHandler::UnlockBrownwhiteBull() { UnlockForCoins(3); }

void BullSelectionHandler::Buy() {
  MenuSounds::Click();
  UnlockForCoins(Selected());
}

void BullSelectionHandler::StartGame() {
  const int selected = Selected();
  // Disabling Play only covers the button; StartGame is also registered as an operation, so the
  // lock is checked again here.
  if (!IsUnlocked(selected)) {
    hr::Log::Error("screens: bull " + std::to_string(selected) + " is locked; the level does not start");
    return;
  }
  MenuSounds::Click();
  ScreenServices::WithGameManager(kBullScreen, [](GameManager& gm) {
    // Set before the scene change is requested, so that the flag is already in place when the
    // change happens.
    gm.ToGamePlay = true;
    gm.ChangeScene("Loading");
  });
}

void BullSelectionHandler::Back() {
  ScreenServices::WithGameManager(kBullScreen, [](GameManager& gm) { gm.ChangeScene("ModeSelection"); });
}

// AwardCoins appears as its number of listeners, which Start raises by one.
void BullSelectionHandler::Fields(hr::FieldList& fields) {
  Component::Fields(fields);
  fields.AddTarget("gdata", [this] { return gdata; })
      .Add("Bulls", Bulls)
      .Add("bullprice", bullprice)
      .Add("Play", Play)
      .Add("RewardVideoPanel", RewardVideoPanel)
      .Add("UnlockBtn", UnlockBtn)
      .AddComputed("AwardCoins", [this] { return hr::Json(AwardCoins.Count()); })
      .Add("Coins", Coins)
      .Add("Price", Price)
      .Add("NotEnoughCoins", NotEnoughCoins)
      .Add("WatchVideo", WatchVideo)
      .Add("BullMarks", BullMarks);
}

void BullSelectionHandler::Operations(hr::OpList& ops) {
  ops.Add("BullSelected", [this](int bullNo) { BullSelected(bullNo); })
      .Add("RewardedAd", [this] { RewardedAd(); })
      .Add("OnWatchVideoSuccess", [this] { OnWatchVideoSuccess(); })
      .Add("CloseVideoPanel", [this] { CloseVideoPanel(); })
      .Add("StartGame", [this] { StartGame(); })
      .Add("Back", [this] { Back(); })
      .Add("UnlockBrownBull", [this] { UnlockBrownBull(); })
      .Add("UnlockBlackwhiteBull", [this] { UnlockBlackwhiteBull(); })
      .Add("UnlockBrownwhiteBull", [this] { UnlockBrownwhiteBull(); })
      .Add("Buy", [this] { Buy(); })
      .Add("ShowVideoPanel", [this] { ShowVideoPanel(); })
      .Add("WatchCoinsVideo", [this] { WatchCoinsVideo(); });
}

// The instance is looked up when asked for, not at registration, when no handler exists yet.
HR_REGISTER_TYPE("BullSelectionHandler",
                 {.statics = [](hr::FieldList& f) { f.Add("instance", BullSelectionHandler::instance); },
                  .instance = [] { return static_cast<hr::Inspectable*>(BullSelectionHandler::instance.get()); }});
