// The consent manager: when its scene starts it asks the consent service whether a consent form
// must be shown and, while the status is required, shows it (and loads a fresh one after each
// close). Nothing waits for it, and every error the service reports ends the flow silently.
#pragma once
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "sdk/ConsentService.h"

class UmpManager final : public hr::Component {
  HR_COMPONENT(UmpManager)

 public:
  /// The fixed placeholder sent as the one test device id.
  static constexpr const char* kTestDeviceId = "TEST-DEVICE-HASHED-ID";

  void Start() override;

  void OnConsentInfoUpdated(const std::optional<hr::sdk::consent::FormError>& error);
  void LoadConsentForm();
  void OnLoadConsentForm(std::shared_ptr<hr::sdk::consent::ConsentForm> consentForm,
                         const std::optional<hr::sdk::consent::FormError>& error);
  void OnShowForm(const std::optional<hr::sdk::consent::FormError>& error);

  bool hasForm() const { return static_cast<bool>(_consentForm); }

  void Fields(hr::FieldList& fields) override;

 private:
  std::shared_ptr<hr::sdk::consent::ConsentForm> _consentForm;
};
