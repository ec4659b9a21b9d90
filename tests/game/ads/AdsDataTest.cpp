/*
 * Pins down the bookkeeping that picks the banner source in use, and the zero state and name
 * tables of the configuration record. A load success adds a source to a list and makes the
 * smallest listed one current. The change flag is up while current and previous differ, and
 * SetPriority copies current to previous, which takes the flag down. The slot cases run these
 * steps on a plain AdsData without a world or a network; the record cases walk the field tables
 * through member pointers.
 */
#include "ads/KorvendMonetization/AdsData.h"

#include <gtest/gtest.h>

#include <functional>

#include "ads/KorvendMonetization/MonetizationData.h"
#include "ads/KorvendMonetization/MonetizationDataFields.h"

namespace KorvendMonetization {
namespace {

using List = std::vector<std::int32_t>;

// The banner and the big banner share their rules; every test runs on both through this view.
struct Slot {
  const char* name;
  std::function<void(AdsData&, bool)> Set;
  std::function<bool(const AdsData&)> Get;
  std::function<void(AdsData&, std::int32_t)> Success;
  std::function<void(AdsData&, std::int32_t)> Fail;
  std::function<void(AdsData&)> SetPriority;
  std::function<bool(const AdsData&)> Priority;
  std::function<std::int32_t(const AdsData&)> Prev;
  std::function<std::int32_t(const AdsData&)> Current;
  // Returns a reference, so the lambdas below must spell out their return type; a deduced one
  // would copy the list and leave the caller with a reference to a dead temporary.
  std::function<const List&(const AdsData&)> Sources;
};

const Slot kBanner{"banner",
                   &AdsData::SetBanner,
                   &AdsData::GetBanner,
                   &AdsData::OnBannerLoadSuccess,
                   &AdsData::OnBannerLoadFail,
                   &AdsData::SetBannerPriority,
                   &AdsData::GetBannerPriority,
                   &AdsData::GetPrevBanner,
                   &AdsData::GetCurrentBanner,
                   [](const AdsData& a) -> const List& { return a.CurrentBannerPriorities; }};
const Slot kBigBanner{"bigbanner",
                      &AdsData::SetBigBanner,
                      &AdsData::GetBigBanner,
                      &AdsData::OnBigBannerLoadSuccess,
                      &AdsData::OnBigBannerLoadFail,
                      &AdsData::SetBigBannerPriority,
                      &AdsData::GetBigBannerPriority,
                      &AdsData::GetPrevBigBanner,
                      &AdsData::GetCurrentBigBanner,
                      [](const AdsData& a) -> const List& { return a.CurrentBigBannerPriorities; }};

// gtest finds this by argument lookup and prints the slot's name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const Slot& slot, std::ostream* os) { *os << slot.name; }

class AdsDataSlot : public ::testing::TestWithParam<Slot> {
 protected:
  const Slot& s = GetParam();
  // Picked by name because GetParam() refers to gtest's own copy of the slot, whose address
  // matches neither constant, and std::function members cannot be compared.
  const Slot& other = (std::string(GetParam().name) == "banner") ? kBigBanner : kBanner;
  AdsData ad;
};

TEST_P(AdsDataSlot, AFreshStateHasNoSourceNoWishAndNoChange) {
  EXPECT_EQ(s.Current(ad), 0);
  EXPECT_EQ(s.Prev(ad), 0);
  EXPECT_FALSE(s.Priority(ad));
  EXPECT_FALSE(s.Get(ad));
  EXPECT_TRUE(s.Sources(ad).empty());
}

TEST_P(AdsDataSlot, TheWishFlagFollowsTheLastSet) {
  s.Set(ad, true);
  EXPECT_TRUE(s.Get(ad));
  s.Set(ad, true);
  EXPECT_TRUE(s.Get(ad));
  s.Set(ad, false);
  EXPECT_FALSE(s.Get(ad));
}

// Source 0 equals the starting value of both current and previous, so loading it leaves the two
// equal and raises no change; only the list shows that something was loaded.
TEST_P(AdsDataSlot, TheFirstSuccessOfSourceZeroIsNoChange) {
  s.Success(ad, 0);
  EXPECT_EQ(s.Sources(ad), List{0});
  EXPECT_EQ(s.Current(ad), 0);
  EXPECT_FALSE(s.Priority(ad));
}

TEST_P(AdsDataSlot, TheSmallestLoadedSourceWinsAndDuplicatesCollapse) {
  s.Success(ad, 2);
  EXPECT_EQ(s.Current(ad), 2);
  EXPECT_TRUE(s.Priority(ad));
  s.Success(ad, 1);
  EXPECT_EQ(s.Current(ad), 1);
  // A repeated success adds no second entry, and the list keeps the order of loading, {2, 1},
  // rather than being sorted.
  s.Success(ad, 1);
  EXPECT_EQ(s.Sources(ad), (List{2, 1}));
  EXPECT_EQ(s.Current(ad), 1);
  EXPECT_EQ(s.Prev(ad), 0);
}

TEST_P(AdsDataSlot, SetPriorityRecordsThePassAndClearsTheChange) {
  s.Success(ad, 3);
  ASSERT_TRUE(s.Priority(ad));
  s.SetPriority(ad);
  EXPECT_EQ(s.Prev(ad), 3);
  EXPECT_FALSE(s.Priority(ad));
  s.Success(ad, 5);  // not better than 3
  EXPECT_FALSE(s.Priority(ad));
  // With 3 recorded as previous, source 1 becomes the new minimum, so the two differ again;
  // previous stays 3 until the next SetPriority.
  s.Success(ad, 1);
  EXPECT_TRUE(s.Priority(ad));
  EXPECT_EQ(s.Prev(ad), 3);
}

TEST_P(AdsDataSlot, AFailureRemovesOnlyTheFirstOccurrenceAndKeepsTheMinimum) {
  s.Success(ad, 4);
  s.Success(ad, 2);
  s.Fail(ad, 7);  // absent: nothing changes
  EXPECT_EQ(s.Sources(ad), (List{4, 2}));
  s.Fail(ad, 2);
  EXPECT_EQ(s.Sources(ad), List{4});
  EXPECT_EQ(s.Current(ad), 2);  // not recomputed
  s.Fail(ad, 4);
  EXPECT_TRUE(s.Sources(ad).empty());
  EXPECT_EQ(s.Current(ad), 2);
  // The minimum is taken afresh from the list, now {6}, and not compared with the stale 2;
  // otherwise a failed source would stay current for good.
  s.Success(ad, 6);
  EXPECT_EQ(s.Current(ad), 6);
}

// Runs each mutating call on one slot and expects the other to look untouched. A function of the
// wrong banner bound in a Slot constant would show up here as well.
TEST_P(AdsDataSlot, NeverTouchesTheOtherSlot) {
  s.Set(ad, true);
  s.Success(ad, 3);
  s.Success(ad, 2);
  s.SetPriority(ad);
  s.Fail(ad, 3);
  EXPECT_FALSE(other.Get(ad));
  EXPECT_TRUE(other.Sources(ad).empty());
  EXPECT_EQ(other.Current(ad), 0);
  EXPECT_EQ(other.Prev(ad), 0);
  EXPECT_FALSE(other.Priority(ad));
}

INSTANTIATE_TEST_SUITE_P(BothBanners, AdsDataSlot, ::testing::Values(kBanner, kBigBanner),
                         [](const auto& test) { return std::string(test.param.name); });

// The object is const and fresh, so the answer can come from the argument alone: no load has been
// recorded, yet true still comes back as true.
TEST(AdsData, ReadyResultsPassTheFlagThrough) {
  const AdsData ad;
  EXPECT_FALSE(ad.GetInterstitialResult(false));
  EXPECT_TRUE(ad.GetInterstitialResult(true));
  EXPECT_FALSE(ad.GetRewardedResult(false));
  EXPECT_TRUE(ad.GetRewardedResult(true));
}

TEST(AdsData, StartsWithNeitherNetworkInitialised) {
  const AdsData ad;
  EXPECT_FALSE(ad.BannerNetworkInitialized);
  EXPECT_FALSE(ad.VideoNetworkInitialized);
}

TEST(MonetizationData, ANewRecordIsAllZeroAndFalse) {
  const MonetizationData m;
  for (const auto& f : kMonetizationIntFields) EXPECT_EQ(m.*f.field, 0) << f.name;
  for (const auto& f : kMonetizationBoolFields) EXPECT_FALSE(m.*f.field) << f.name;
  // So both choices of both formats name the video network, and rewarded videos and app-open are off.
  EXPECT_EQ(m.PI1, 0);
  EXPECT_EQ(m.PR2, 0);
  EXPECT_FALSE(m.RewardedVideo);
  EXPECT_FALSE(m.AppOpen);
}

TEST(MonetizationData, TheNameTablesNameEveryFieldOnce) {
  // A field added to the record and its table must raise this total, and the same number in the
  // automation test.
  EXPECT_EQ(kMonetizationIntFields.size() + kMonetizationBoolFields.size(), 66u);
  // Setting one entry must show under that entry alone, so no two names share a field.
  for (const auto& target : kMonetizationIntFields) {
    // A new record for each entry, since marks left by earlier rounds would be counted again in
    // hits.
    MonetizationData m;
    m.*target.field = 5;
    int hits = 0;
    // Counts the names under which the one written value can be seen. Two names for one field
    // would give 2. Both tables are scanned, so a value that shows up in the other table is
    // noticed too.
    for (const auto& f : kMonetizationIntFields) hits += (m.*f.field != 0);
    for (const auto& f : kMonetizationBoolFields) hits += m.*f.field;
    EXPECT_EQ(hits, 1) << target.name;
  }
  for (const auto& target : kMonetizationBoolFields) {
    MonetizationData m;
    m.*target.field = true;
    int hits = 0;
    for (const auto& f : kMonetizationIntFields) hits += (m.*f.field != 0);
    for (const auto& f : kMonetizationBoolFields) hits += m.*f.field;
    EXPECT_EQ(hits, 1) << target.name;
  }
  EXPECT_STREQ(kMonetizationIntFields.front().name, "PI1");
  EXPECT_STREQ(kMonetizationBoolFields.front().name, "isTesting");
}

}  // namespace
}  // namespace KorvendMonetization
