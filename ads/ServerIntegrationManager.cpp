/*
 * Fetches the ads configuration and hands it to the mediation manager in one blocking pass.
 * GdataInitializationFromServer downloads and reads the record, applies it to the manager's MData
 * and then starts the networks; without a readable record or a manager it logs the reason and
 * stops before changing anything.
 */
#include "ads/ServerIntegrationManager.h"

#include "ads/MonetizationManager.h"
#include "engine/log/Log.h"

namespace {
// A function-local static is built on first use, so the address can be set or read during static
// initialization. Components copy it when created; a later change does not reach them.
std::string& DefaultURL() {
  static std::string url;
  return url;
}

// The unused pointer only selects the overload for T; another record type needs its own
// ReadRecord.
std::optional<ServerDataAds> ReadRecord(std::string_view text, std::string& error, ServerDataAds*) {
  return ReadServerDataAds(text, error);
}
}  // namespace

void ServerIntegrationManager::SetConfigurationURL(std::string url) { DefaultURL() = std::move(url); }
const std::string& ServerIntegrationManager::ConfigurationURL() { return DefaultURL(); }

hr::net::HttpOptions ServerIntegrationManager::FetchOptions() {
  hr::net::HttpOptions o;
  o.connectTimeoutMs = 3000;
  o.totalTimeoutMs = 5000;
  o.maxBodyBytes = std::size_t{1} << 20;
  return o;
}

template <class T>
std::optional<T> ServerIntegrationManager::_download_serialized_json_data(const std::string& url, std::string& error) {
  std::string text;
  if (url.empty()) {
    hr::Log::Info("ads: no configuration address set; using the default ads configuration");
  } else {
    hr::net::HttpResult got = hr::net::HttpGet(url, FetchOptions());
    if (got.ok()) {
      text = std::move(got.body);
    } else if (got.failure == hr::net::HttpFailure::Refused) {
      // Any other scheme is a mistake in the address, worth a line; the download counts as failed.
      hr::Log::Error("ads: configuration address refused (" + got.error + "); using the default ads configuration");
    }
    // Other failures (no server, error status, time-out, oversized body) are quietly the defaults.
  }
  // An unset address, a failed fetch and an empty body all arrive here alike, and none of them
  // counts as an error.
  if (text.empty()) return T{};
  return ReadRecord(text, error, static_cast<T*>(nullptr));
}

// The template's body is visible only in this source file, so each T used elsewhere needs an
// instantiation here.
template std::optional<ServerDataAds> ServerIntegrationManager::_download_serialized_json_data<ServerDataAds>(
    const std::string&, std::string&);

void ServerIntegrationManager::GdataInitializationFromServer() {
  std::string error;
  std::optional<ServerDataAds> data = _download_serialized_json_data<ServerDataAds>(URL, error);
  if (!data) {
    hr::Log::Error("ads: configuration document unreadable (" + error + "); no ad network starts in this run");
    return;
  }
  auto* manager = MonetizationKorvend::MonetizationManager::instance.get();
  if (manager == nullptr) {
    hr::Log::Error("ads: no mediation manager to configure; no ad network starts in this run");
    return;
  }
  // Must precede OnInitialization, which creates the adapters from MData.
  ApplyServerDataAds(*data, manager->MData);
  manager->OnInitialization();
}

void ServerIntegrationManager::Fields(hr::FieldList& fields) {
  Component::Fields(fields);
  fields.Add("URL", URL);
}

void ServerIntegrationManager::Operations(hr::OpList& ops) {
  ops.Add("GdataInitializationFromServer", [this] { GdataInitializationFromServer(); });
}
