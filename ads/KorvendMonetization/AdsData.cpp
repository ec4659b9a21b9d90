/*
 * Keeps the lists of loaded banner sources and, on each success, the lowest number among them.
 * Banner and big banner use the same two helpers on separate lists.
 */
#include "ads/KorvendMonetization/AdsData.h"

#include <algorithm>

namespace KorvendMonetization {
namespace {

// Appends, keeps each value at its first occurrence, returns the smallest.
std::int32_t AddSource(std::vector<std::int32_t>& list, std::int32_t index) {
  // Appending first guarantees a non-empty list for min_element. Example: {1, 0} plus 1 becomes
  // {1, 0, 1}, then {1, 0}, and 0 is returned.
  list.push_back(index);
  std::vector<std::int32_t> distinct;
  distinct.reserve(list.size());
  for (std::int32_t v : list) {
    if (std::find(distinct.begin(), distinct.end(), v) == distinct.end()) distinct.push_back(v);
  }
  list = std::move(distinct);
  return *std::min_element(list.begin(), list.end());
}

// Erasing one match is enough because AddSource leaves no duplicates; an absent number is ignored.
void RemoveSource(std::vector<std::int32_t>& list, std::int32_t index) {
  auto it = std::find(list.begin(), list.end(), index);
  if (it != list.end()) list.erase(it);
}

}  // namespace

// The previous minimum is left alone, so GetBannerPriority reports a change until
// SetBannerPriority is called.
void AdsData::OnBannerLoadSuccess(std::int32_t comingIndex) {
  MinNumberBannerList = AddSource(CurrentBannerPriorities, comingIndex);
}

void AdsData::OnBannerLoadFail(std::int32_t comingIndex) { RemoveSource(CurrentBannerPriorities, comingIndex); }

void AdsData::OnBigBannerLoadSuccess(std::int32_t comingIndex) {
  MinNumberBigBannerList = AddSource(CurrentBigBannerPriorities, comingIndex);
}

void AdsData::OnBigBannerLoadFail(std::int32_t comingIndex) { RemoveSource(CurrentBigBannerPriorities, comingIndex); }

}  // namespace KorvendMonetization
