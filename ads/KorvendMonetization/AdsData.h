// The mediation manager's run-time ads state: which networks finished initialising, and the
// bookkeeping that decides which loaded banner source is on screen (a lower source number wins).
// Plain data with single-step operations; depends on nothing else of the game.
#pragma once

#include <cstdint>
#include <vector>

namespace KorvendMonetization {

class AdsData {
 public:
  bool BannerNetworkInitialized = false;
  bool VideoNetworkInitialized = false;

 private:
  std::int32_t MinNumberBannerList = 0;
  std::int32_t PrevMinNumberBannerList = 0;
  bool CanShowBanner = false;

 public:
  std::vector<std::int32_t> CurrentBannerPriorities;

 private:
  std::int32_t MinNumberBigBannerList = 0;
  std::int32_t PrevMinNumberBigBannerList = 0;
  bool CanShowBigBanner = false;

 public:
  std::vector<std::int32_t> CurrentBigBannerPriorities;

  bool GetInterstitialResult(bool AdFormat) const { return AdFormat; }
  bool GetRewardedResult(bool AdFormat) const { return AdFormat; }

  void SetBanner(bool OnHold) { CanShowBanner = OnHold; }
  bool GetBanner() const { return CanShowBanner; }
  void OnBannerLoadSuccess(std::int32_t comingIndex);
  void OnBannerLoadFail(std::int32_t comingIndex);
  void SetBannerPriority() { PrevMinNumberBannerList = MinNumberBannerList; }
  bool GetBannerPriority() const { return MinNumberBannerList != PrevMinNumberBannerList; }
  std::int32_t GetPrevBanner() const { return PrevMinNumberBannerList; }
  std::int32_t GetCurrentBanner() const { return MinNumberBannerList; }

  void SetBigBanner(bool OnHold) { CanShowBigBanner = OnHold; }
  bool GetBigBanner() const { return CanShowBigBanner; }
  void OnBigBannerLoadSuccess(std::int32_t comingIndex);
  void OnBigBannerLoadFail(std::int32_t comingIndex);
  void SetBigBannerPriority() { PrevMinNumberBigBannerList = MinNumberBigBannerList; }
  bool GetBigBannerPriority() const { return MinNumberBigBannerList != PrevMinNumberBigBannerList; }
  std::int32_t GetPrevBigBanner() const { return PrevMinNumberBigBannerList; }
  std::int32_t GetCurrentBigBanner() const { return MinNumberBigBannerList; }
};

}  // namespace KorvendMonetization
