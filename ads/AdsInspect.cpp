/*
 * Lists the fields of the two ads records for the runner by name. The configuration view is driven
 * by the name tables, while the state view goes through getters wherever AdsData keeps the member
 * private.
 */
#include "ads/AdsInspect.h"

#include "ads/KorvendMonetization/MonetizationDataFields.h"

namespace MonetizationKorvend {

void MonetizationDataView::Fields(hr::FieldList& fields) {
  // Declaration order: the test switch, the priorities, then the other switches.
  const auto& bools = KorvendMonetization::kMonetizationBoolFields;
  // Entry 0 of the bool table must stay isTesting: it is added here by itself and the loop below
  // starts at 1 to avoid listing it twice.
  fields.Add(bools[0].name, data_.*bools[0].field);
  for (const auto& f : KorvendMonetization::kMonetizationIntFields) fields.Add(f.name, data_.*f.field);
  for (std::size_t i = 1; i < bools.size(); ++i) fields.Add(bools[i].name, data_.*bools[i].field);
}

void AdsDataView::Fields(hr::FieldList& fields) {
  auto& d = data_;
  fields.Add("BannerNetworkInitialized", d.BannerNetworkInitialized);
  fields.Add("VideoNetworkInitialized", d.VideoNetworkInitialized);
  // Private members are listed under their own names but computed through getters, so they read
  // live. The lambdas refer to the record, which must outlive the field list.
  fields.AddComputed("MinNumberBannerList", [&d] { return hr::Json(d.GetCurrentBanner()); });
  fields.AddComputed("PrevMinNumberBannerList", [&d] { return hr::Json(d.GetPrevBanner()); });
  fields.AddComputed("CanShowBanner", [&d] { return hr::Json(d.GetBanner()); });
  fields.Add("CurrentBannerPriorities", d.CurrentBannerPriorities);
  fields.AddComputed("MinNumberBigBannerList", [&d] { return hr::Json(d.GetCurrentBigBanner()); });
  fields.AddComputed("PrevMinNumberBigBannerList", [&d] { return hr::Json(d.GetPrevBigBanner()); });
  fields.AddComputed("CanShowBigBanner", [&d] { return hr::Json(d.GetBigBanner()); });
  fields.Add("CurrentBigBannerPriorities", d.CurrentBigBannerPriorities);
}

}  // namespace MonetizationKorvend
