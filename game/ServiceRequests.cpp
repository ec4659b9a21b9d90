#include "game/ServiceRequests.h"

namespace ServiceRequests {
namespace {
struct AdsSlot {
  hr::Ref<hr::Component> owner;
  AdsRequests* service = nullptr;
};
AdsSlot& Slot() {
  static AdsSlot slot;
  return slot;
}
}  // namespace

void RegisterAds(hr::Component& owner, AdsRequests& service) {
  Slot().owner = &owner;
  Slot().service = &service;
}

void UnregisterAds(const hr::Component& owner) {
  if (Slot().owner.get() == &owner) Slot() = AdsSlot{};
}

AdsRequests* Ads() {
  AdsSlot& s = Slot();
  // The owner's life token says whether the service is still there.
  return s.owner ? s.service : nullptr;
}

}  // namespace ServiceRequests
