// The consent service's plain types: the request parameters, the status and the form error.
#pragma once
#include <string>
#include <vector>

namespace hr::sdk {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };

namespace consent {

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings debugSettings;
};

struct FormError {
  int code = 0;
  std::string message;
};

}  // namespace consent
}  // namespace hr::sdk
