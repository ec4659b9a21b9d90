/*
 * Keeps one slot per service interface, pairing a plain service pointer with a handle on the
 * owning component, so that a lookup gives null once the owner is gone.
 */
#include "game/ServiceRequests.h"

namespace ServiceRequests {
namespace {

template <class Service>
struct Slot {
  hr::Ref<hr::Component> owner;
  Service* service = nullptr;

  // A separate static exists for each Service type, created on first use.
  static Slot& Shared() {
    static Slot slot;
    return slot;
  }
  void Register(hr::Component& o, Service& s) {
    owner = &o;
    service = &s;
  }
  void Unregister(const hr::Component& o) {
    // If A registers, then B, a late Unregister from A leaves B in place.
    if (owner.get() == &o) *this = Slot{};
  }
  // The owner's life token says whether the service is still there.
  Service* Live() const { return owner ? service : nullptr; }
};

}  // namespace

void RegisterAds(hr::Component& owner, AdsRequests& service) { Slot<AdsRequests>::Shared().Register(owner, service); }
void UnregisterAds(const hr::Component& owner) { Slot<AdsRequests>::Shared().Unregister(owner); }
AdsRequests* Ads() { return Slot<AdsRequests>::Shared().Live(); }

void RegisterAnalytics(hr::Component& owner, AnalyticsRequests& service) {
  Slot<AnalyticsRequests>::Shared().Register(owner, service);
}
void UnregisterAnalytics(const hr::Component& owner) { Slot<AnalyticsRequests>::Shared().Unregister(owner); }
AnalyticsRequests* Analytics() { return Slot<AnalyticsRequests>::Shared().Live(); }

}  // namespace ServiceRequests
