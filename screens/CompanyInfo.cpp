/*
 * Opens the social pages from the menu buttons, choosing between an installed app and the web.
 * Facebook and Twitter share OpenSocial, which tries the app first and falls back to the web link;
 * YouTube goes straight to its link.
 */
#include "screens/CompanyInfo.h"

#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "screens/MenuLinks.h"

bool CompanyInfo::checkPackageAppIsPresent(const std::string& package) const {
  // A function put in installedApps replaces the platform's list. Package names must match
  // exactly, and the list is fetched anew on each call.
  const std::vector<std::string> apps = installedApps ? installedApps() : hr::Platform::InstalledApps();
  for (const std::string& installed : apps)
    if (installed == package) return true;
  return false;
}

void CompanyInfo::OpenSocial(const char* button, const std::string& webLink, const std::string& id, const char* package,
                             const char* deepLink) {
  // Either one is enough to go on: an id can open the app, a link the web page.
  if (webLink.empty() && id.empty()) {
    hr::Log::Warning(std::string("links: ") + button + " has neither a link nor a page id; nothing opened");
    return;
  }
  // Without an id the app would open on no page at all: the web page is the better answer.
  if (MenuLink::IsPageId(id) && checkPackageAppIsPresent(package)) {
    hr::Platform::OpenURL(deepLink + id);
    return;
  }
  MenuLink::Open(button, webLink);
}

void CompanyInfo::LikeUsFaceBook() {
  OpenSocial("Facebook", FacebookLink, FacebookPageNumber, kFacebookPackage, kFacebookDeepLink);
}

void CompanyInfo::LikeUsTwitter() {
  OpenSocial("Twitter", TwitterLink, TwitterPageId, kTwitterPackage, kTwitterDeepLink);
}

void CompanyInfo::LikeUsYoutube() { MenuLink::Open("Youtube", YoutubeLink); }

void CompanyInfo::Fields(hr::FieldList& fields) {
  Component::Fields(fields);
  fields.Add("FacebookLink", FacebookLink)
      .Add("TwitterLink", TwitterLink)
      .Add("YoutubeLink", YoutubeLink)
      .Add("FacebookPageNumber", FacebookPageNumber)
      .Add("TwitterPageId", TwitterPageId);
}

void CompanyInfo::Operations(hr::OpList& ops) {
  ops.Add("LikeUsFaceBook", [this] { LikeUsFaceBook(); })
      .Add("LikeUsTwitter", [this] { LikeUsTwitter(); })
      .Add("LikeUsYoutube", [this] { LikeUsYoutube(); });
}
