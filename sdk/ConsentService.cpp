/*
 * Serves the consent calls from the settings and flags in SdkState. An update must be answered
 * before a form counts as available or can load, and showing one takes the same single
 * presentation slot as full-screen ads. Update and load answers are queued with zero delay, so
 * their callbacks never run inside the call that asked.
 */
#include "sdk/ConsentService.h"

#include "sdk/MainThreadDispatcher.h"

namespace hr::sdk::consent {
namespace {
constexpr int kErrorNoForm = 2;
constexpr int kErrorBusy = 3;
constexpr int kErrorNotUpdated = 4;
}  // namespace

void Update(const ConsentRequestParameters& parameters, Done onDone) {
  auto& state = SdkState::Get();
  state.consentRequest = parameters;
  state.After(0, [onDone = std::move(onDone)] {
    auto& s = SdkState::Get();
    s.consentUpdated = true;
    if (onDone) onDone(std::nullopt);
  });
}

bool IsConsentFormAvailable() {
  const auto& s = SdkState::Get();
  return s.consentUpdated && s.settings.consentForm;
}

ConsentStatus Status() { return SdkState::Get().settings.consent; }

std::optional<ConsentRequestParameters> LastRequest() { return SdkState::Get().consentRequest; }

void ConsentForm::Load(LoadDone onDone) {
  auto& state = SdkState::Get();
  state.After(0, [onDone = std::move(onDone)] {
    if (!onDone) return;
    auto& s = SdkState::Get();
    if (!s.consentUpdated) return onDone(nullptr, FormError{kErrorNotUpdated, "consent information not updated"});
    if (!s.settings.consentForm) return onDone(nullptr, FormError{kErrorNoForm, "no form available"});
    onDone(std::make_shared<ConsentForm>(), std::nullopt);
  });
}

void ConsentForm::Show(const Done& onDone) {
  auto& state = SdkState::Get();
  // The negative reward time marks a presentation without a reward, so closing it counts as
  // completed.
  const bool started = state.Present("consent:form", -1.0, nullptr, [onDone](PresentationEnd) {
    // The player made a choice: consent no longer needs asking.
    auto& s = SdkState::Get();
    // Only Required changes; a form shown under NotRequired or Unknown leaves the status as it
    // was.
    if (s.settings.consent == ConsentStatus::Required) s.settings.consent = ConsentStatus::Obtained;
    if (onDone) onDone(std::nullopt);
  });
  if (!started) {
    MainThreadDispatcher::Get().Post([onDone] {
      if (onDone) onDone(FormError{kErrorBusy, "another form or ad is on screen"});
    });
    return;
  }
  ++state.consentFormsShown;
}

}  // namespace hr::sdk::consent
