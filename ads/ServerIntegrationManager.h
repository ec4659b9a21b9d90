// The configuration component: on its first frame it downloads the ads configuration document
// (synchronously: the frame waits), converts it into the mediation manager's MonetizationData and
// starts both networks. An unreachable server gives the defaults; a body that cannot be read as
// the document leaves the configuration empty and the networks off for the run.
#pragma once
#include <optional>
#include <string>

#include "ads/ServerDataAds.h"
#include "engine/core/Component.h"
#include "engine/net/HttpGet.h"

class ServerIntegrationManager final : public hr::Component {
  HR_COMPONENT(ServerIntegrationManager)

 public:
  using ServerDataAds = ::ServerDataAds;

  /// Address of the configuration document (http or https).
  std::string URL = ConfigurationURL();

  void Start() override { GdataInitializationFromServer(); }

  void GdataInitializationFromServer();

  /// Downloads `url` and reads it as a T. An empty or failed download gives an empty T; a body
  /// that is not a T gives nothing, with the reason in `error`.
  template <class T>
  static std::optional<T> _download_serialized_json_data(const std::string& url, std::string& error);

  /// The address new components start with (the command line's --ads-config-url); empty by default.
  static void SetConfigurationURL(std::string url);
  static const std::string& ConfigurationURL();

  /// The fetch limits: 3 s to connect, 5 s in all, 1 MiB of body.
  static hr::net::HttpOptions FetchOptions();

  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;
};
