// An ads service that records the requests it gets, in order ("ShowBanner(true)", ...).
#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/ServiceRequests.h"

namespace spinetest {

// Stands in for the real ads service in the tests: GameManager's requests arrive through
// ServiceRequests and end up as text in one list.
class FakeAds : public hr::Component, public AdsRequests {
  HR_COMPONENT(FakeAds)

 public:
  // Nothing here clears the list, so a test compares the whole sequence since creation, which also
  // catches surplus requests.
  std::vector<std::string> calls;
  // Registering in Awake lets requests arrive right after Create, before a frame has run.
  void Awake() override { ServiceRequests::RegisterAds(*this, *this); }
  void ShowBanner(bool b) override { calls.push_back(std::string("ShowBanner(") + (b ? "true" : "false") + ")"); }
  void HideBanner() override { calls.push_back("HideBanner"); }
  void ShowBigBanner(bool b) override { calls.push_back(std::string("ShowBigBanner(") + (b ? "true" : "false") + ")"); }
  void HideBigBanner() override { calls.push_back("HideBigBanner"); }
  void ShowInterstitial(bool b) override {
    calls.push_back(std::string("ShowInterstitial(") + (b ? "true" : "false") + ")");
  }
  void ShowRewarded() override { calls.push_back("ShowRewarded"); }

  static FakeAds& Create() {
    auto& ads = hr::GameObject::Create("FakeAds").AddComponent<FakeAds>();
    // Keeps the fake registered when a test loads another scene.
    hr::GameObject::DontDestroyOnLoad(ads.gameObject());
    return ads;
  }
};

}  // namespace spinetest
