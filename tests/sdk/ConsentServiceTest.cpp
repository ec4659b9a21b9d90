/*
 * Checks the consent flow in its order of calls: update the consent information, load a form, then
 * show it. Answers come in later frames, not inside the call, so the tests run frames between the
 * steps.
 */
#include "sdk/ConsentService.h"

#include <gtest/gtest.h>

#include "SdkTestSupport.h"
#include "sdk/SdkControl.h"

namespace hr::sdk::consent {
namespace {

using ConsentService = test::SdkWorld;

TEST_F(ConsentService, FormAvailabilityIsKnownOnlyAfterAnUpdate) {
  EXPECT_FALSE(IsConsentFormAvailable());
  bool done = false;
  Update({}, [&](std::optional<FormError> e) { done = !e; });
  EXPECT_FALSE(done);
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_TRUE(IsConsentFormAvailable());
  // Switching the form off takes effect at once, without another update.
  ASSERT_EQ(ApplySdkSetting("consent.form", "off"), "");
  EXPECT_FALSE(IsConsentFormAvailable());
}

TEST_F(ConsentService, LoadingWithoutAFormFails) {
  // A null callback is accepted when the caller doesn't need the answer.
  Update({}, nullptr);
  Frames(1);
  ASSERT_EQ(ApplySdkSetting("consent.form", "off"), "");
  std::optional<FormError> error;
  std::shared_ptr<ConsentForm> form;
  ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
    form = f;
    error = e;
  });
  Frames(1);
  EXPECT_FALSE(form);
  EXPECT_TRUE(error);
}

TEST_F(ConsentService, ShowingTheFormWhileRequiredObtainsConsent) {
  ASSERT_EQ(ApplySdkSetting("consent", "required"), "");
  Update({}, nullptr);
  Frames(1);
  std::shared_ptr<ConsentForm> form;
  ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { form = f; });
  Frames(1);
  ASSERT_TRUE(form);
  bool closed = false;
  form->Show([&](std::optional<FormError> e) { closed = !e; });
  // The form counts as shown as soon as Show is called, while its closing is reported in a later
  // frame.
  EXPECT_EQ(ConsentFormsShown(), 1);
  Frames(2);
  EXPECT_TRUE(closed);
  EXPECT_EQ(Status(), ConsentStatus::Obtained);
}

}  // namespace
}  // namespace hr::sdk::consent
