// Inspection views of the two plain ads records, which know nothing of the engine: the runner
// reads MonetizationData.FIELD and AdsData.FIELD through these, private AdsData fields included.
#pragma once

#include "ads/KorvendMonetization/AdsData.h"
#include "ads/KorvendMonetization/MonetizationData.h"
#include "engine/inspect/Fields.h"

namespace MonetizationKorvend {

class MonetizationDataView final : public hr::Inspectable {
 public:
  explicit MonetizationDataView(KorvendMonetization::MonetizationData& data) : data_(data) {}
  const char* TypeName() const override { return "MonetizationData"; }
  void Fields(hr::FieldList& fields) override;

 private:
  KorvendMonetization::MonetizationData& data_;
};

class AdsDataView final : public hr::Inspectable {
 public:
  explicit AdsDataView(KorvendMonetization::AdsData& data) : data_(data) {}
  const char* TypeName() const override { return "AdsData"; }
  void Fields(hr::FieldList& fields) override;

 private:
  KorvendMonetization::AdsData& data_;
};

}  // namespace MonetizationKorvend
