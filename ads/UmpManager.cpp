/*
 * Runs the consent flow as a chain of callbacks: update the consent information, load a form if
 * one is available, show it while consent is required, and load another after it closes. Each step
 * starts the next, and an error ends the chain.
 */
#include "ads/UmpManager.h"

namespace consent = hr::sdk::consent;

void UmpManager::Start() {
  consent::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  request.debugSettings.debugGeography = consent::DebugGeography::EEA;
  request.debugSettings.testDeviceHashedIds = {kTestDeviceId};
  // The callback may run after this component is gone, so it captures a Ref and checks it instead
  // of capturing `this`; the later steps do the same.
  hr::Ref<UmpManager> self(this);
  consent::Update(request, [self](const std::optional<consent::FormError>& error) {
    if (auto* m = self.get()) m->OnConsentInfoUpdated(error);
  });
}

void UmpManager::OnConsentInfoUpdated(const std::optional<consent::FormError>& error) {
  if (error) return;
  if (consent::IsConsentFormAvailable()) LoadConsentForm();
}

void UmpManager::LoadConsentForm() {
  hr::Ref<UmpManager> self(this);
  consent::ConsentForm::Load(
      [self](std::shared_ptr<consent::ConsentForm> form, const std::optional<consent::FormError>& error) {
        if (auto* m = self.get()) m->OnLoadConsentForm(std::move(form), error);
      });
}

void UmpManager::OnLoadConsentForm(std::shared_ptr<consent::ConsentForm> consentForm,
                                   const std::optional<consent::FormError>& error) {
  if (error || !consentForm) return;
  _consentForm = std::move(consentForm);
  // The form is stored before this test, so hasForm() can be true though nothing is shown. This is
  // also what ends the cycle of showing and reloading.
  if (consent::Status() != hr::sdk::ConsentStatus::Required) return;
  hr::Ref<UmpManager> self(this);
  _consentForm->Show([self](const std::optional<consent::FormError>& showError) {
    if (auto* m = self.get()) m->OnShowForm(showError);
  });
}

void UmpManager::OnShowForm(const std::optional<consent::FormError>& error) {
  // A fresh form for next time; shown again only while consent is still required.
  if (!error) LoadConsentForm();
}

void UmpManager::Fields(hr::FieldList& fields) {
  Component::Fields(fields);
  fields.AddComputed("_consentForm", [this] { return _consentForm ? hr::Json("ConsentForm") : hr::Json(nullptr); });
}
