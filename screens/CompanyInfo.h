// The social buttons of the main menu: the maker's Facebook, Twitter and YouTube pages. Facebook
// and Twitter open in their app when it is installed and its page id is known, else on the web.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

class CompanyInfo : public hr::Component {
  HR_COMPONENT(CompanyInfo)

 public:
  std::string FacebookLink;
  std::string TwitterLink;
  std::string YoutubeLink;
  std::string FacebookPageNumber;
  std::string TwitterPageId;

  static constexpr const char* kFacebookPackage = "com.facebook.katana";
  static constexpr const char* kTwitterPackage = "com.twitter.android";
  static constexpr const char* kFacebookDeepLink = "fb://page/";
  static constexpr const char* kTwitterDeepLink = "twitter://user?user_id=";

  /// Where the installed apps are asked for (the platform's list; tests put a phone's in).
  static inline std::function<std::vector<std::string>()> installedApps;

  void LikeUsFaceBook();
  void LikeUsTwitter();
  void LikeUsYoutube();

  bool WantsUpdates() const override { return false; }
  void Fields(hr::FieldList& fields) override;
  void Operations(hr::OpList& ops) override;

 private:
  bool checkPackageAppIsPresent(const std::string& package) const;
  void OpenSocial(const char* button, const std::string& webLink, const std::string& id, const char* package,
                  const char* deepLink);
};
