/*
 * Drives the consent flow against the simulated SDK: request an update, load a form, show it if
 * consent is still required, and load a fresh one after it closes. Most tests set the SDK's
 * answers first and then let StartConsent create the component and run time forward. The last one
 * calls the callbacks directly with errors instead.
 */
#include "ads/UmpManager.h"

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "sdk/ConsentService.h"

namespace {

namespace consent = hr::sdk::consent;

class Consent : public hr::test::AdsWorld {
 protected:
  UmpManager& StartConsent() {
    auto& u = hr::GameObject::Create("UmpManager").AddComponent<UmpManager>();
    // Long enough for the update and the form load to be answered one after the other; the tests
    // rely on both being done.
    RunFor(0.2);
    return u;
  }
};

TEST_F(Consent, TheRequestCarriesTheFixedDebugSettings) {
  StartConsent();
  auto request = consent::LastRequest();
  ASSERT_TRUE(request);
  EXPECT_FALSE(request->tagForUnderAgeOfConsent);
  EXPECT_EQ(request->debugSettings.debugGeography, consent::DebugGeography::EEA);
  EXPECT_EQ(request->debugSettings.testDeviceHashedIds, std::vector<std::string>{"TEST-DEVICE-HASHED-ID"});
}

TEST_F(Consent, TheFormIsShownOnlyWhileConsentIsRequired) {
  struct Case {
    const char* status;
    const char* form;
    bool loaded;
    int shown;
  };
  for (const Case& c :
       {Case{"required", "on", true, 1}, Case{"not_required", "on", true, 0}, Case{"obtained", "on", true, 0},
        Case{"unknown", "on", true, 0}, Case{"required", "off", false, 0}}) {
    // The SDK settings are made after the new world and before the component starts, so that its
    // first request already meets them.
    NewWorld();
    Sdk("consent", c.status);
    Sdk("consent.form", c.form);
    auto& u = StartConsent();
    EXPECT_EQ(u.hasForm(), c.loaded) << c.status << " form " << c.form;
    EXPECT_EQ(hr::sdk::ConsentFormsShown(), c.shown) << c.status << " form " << c.form;
  }
}

// One form shown but one still held: the form loaded after closing stays unshown because the
// status is now Obtained.
TEST_F(Consent, AfterThePlayerCompletesTheFormAFreshOneIsLoadedAndNotShown) {
  Sdk("consent", "required");
  auto& u = StartConsent();
  RunFor(1);
  EXPECT_EQ(hr::sdk::ConsentFormsShown(), 1);
  EXPECT_EQ(consent::Status(), hr::sdk::ConsentStatus::Obtained);
  EXPECT_TRUE(u.hasForm());
}

TEST_F(Consent, WhileStillRequiredEachCloseShowsTheFormAgain) {
  // With headless mode off the form stays on screen until ClosePresentation, which leaves room to
  // change the status before the next form arrives.
  hr::Platform::SetHeadless(false);
  Sdk("consent", "required");
  StartConsent();
  auto& state = hr::sdk::SdkState::Get();
  ASSERT_TRUE(state.presenting());
  state.ClosePresentation();
  Frames(1);
  // The service still asks for consent when the fresh form arrives (say, the choice did not stick).
  state.settings.consent = hr::sdk::ConsentStatus::Required;
  RunFor(0.2);
  EXPECT_EQ(hr::sdk::ConsentFormsShown(), 2);
}

TEST_F(Consent, AnErrorEndsTheFlowSilently) {
  Sdk("consent", "required");
  auto& u = hr::GameObject::Create("UmpManager").AddComponent<UmpManager>();
  // No frame has run since the component was created, so any pending answer would have to come
  // from a request made by these three callbacks.
  u.OnConsentInfoUpdated(consent::FormError{1, "offline"});
  u.OnLoadConsentForm(nullptr, consent::FormError{2, "no form"});
  u.OnShowForm(consent::FormError{3, "busy"});
  EXPECT_EQ(hr::sdk::SdkState::Get().PendingAnswers(), 0u) << "nothing further asked";
  EXPECT_FALSE(u.hasForm());
}

}  // namespace
