// Local stand-in for the consent service: request parameters, consent information update, form
// availability, form load and show, and the consent status. Status and form availability come
// from SdkState::settings; a shown form is completed by the player (headless at once), which
// turns a required status into obtained. Answers arrive through the main-thread dispatcher.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/SdkState.h"

namespace hr::sdk::consent {

using Done = std::function<void(std::optional<FormError>)>;

/// Refreshes the consent information; `onDone` gets an error or none.
void Update(const ConsentRequestParameters& parameters, Done onDone);
/// Whether a form can be loaded (known after an update).
bool IsConsentFormAvailable();
ConsentStatus Status();
/// The parameters of the last update (tests look at them).
std::optional<ConsentRequestParameters> LastRequest();

class ConsentForm {
 public:
  using LoadDone = std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)>;
  static void Load(LoadDone onDone);
  /// Shows the form; `onDone` runs when the player has closed it.
  void Show(const Done& onDone);
};

}  // namespace hr::sdk::consent
