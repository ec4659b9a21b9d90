// Bull selection before an Attack level: the bull's preview, the coin balance, and the unlocks.
// Bull 0 is always playable; every other bull is bought with coins (60, 1,000, 10,000), and bull 1
// can also be unlocked by a rewarded video. The video panel also offers a video for 10 coins.
// Play is enabled only while an unlocked bull is selected.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventList.h"
#include "engine/ui/Widgets.h"
#include "game/GameData.h"

class BullSelectionHandler : public hr::Component {
  HR_COMPONENT(BullSelectionHandler)

 public:
  GameData* gdata = &GameData::Shared();
  std::vector<hr::Ref<hr::GameObject>> Bulls;
  hr::Ref<hr::GameObject> bullprice;
  hr::Ref<hr::Button> Play;
  hr::Ref<hr::GameObject> RewardVideoPanel;
  hr::Ref<hr::Button> UnlockBtn;
  static inline hr::Ref<BullSelectionHandler> instance;
  hr::EventList AwardCoins;
  hr::Ref<hr::Text> Coins;
  /// The price written on the badge.
  hr::Ref<hr::Text> Price;
  /// The line shown when a bull without a video unlock is too dear.
  hr::Ref<hr::GameObject> NotEnoughCoins;
  /// The video panel's offer to unlock bull 1, shown only while bull 1 is selected and locked.
  hr::Ref<hr::GameObject> WatchVideo;
  /// The bar under each bull button; the selected bull's is shown.
  std::vector<hr::Ref<hr::GameObject>> BullMarks;

  /// Coins asked for each bull; bull 0 is free.
  static constexpr std::array<std::int32_t, 4> kBullPrices{0, 60, 1000, 10000};
  static constexpr std::int32_t kVideoCoins = 10;

  void BullSelected(int bullNo);
  void RewardedAd();
  void OnWatchVideoSuccess();
  void CloseVideoPanel();
  void StartGame();
  void Back();
  void UnlockBrownBull();
  void UnlockBlackwhiteBull();
  void UnlockBrownwhiteBull();
  /// The priced unlock of the selected bull.
  void Buy();
  /// Opens the video panel (the unlock button).
  void ShowVideoPanel();
  /// Asks for a rewarded video whose reward raises AwardCoins.
  void WatchCoinsVideo();

  void Awake() override;
  void Start() override;
  /// Escape closes the video panel, else goes back.
  void Update() override;
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  void BullsAvailable();
  void MarkSelected();
  void HandleBullSelections(int index);
  /// Takes the price and unlocks the bull when the balance covers it; otherwise offers a way on.
  void UnlockForCoins(int bull);
  void GrantVideoCoins();
  void ShowCoins();
  void ShowSelectedModel();
  /// The bull is in the record and unlocked (bull 0 always is).
  bool IsUnlocked(int bull) const;
  bool KnownBull(int bull) const;
  int Selected() const;
};
