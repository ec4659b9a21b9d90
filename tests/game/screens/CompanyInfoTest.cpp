/*
 * Checks which link each social button opens, given the apps on the device and the texts set on
 * the component. Facebook and Twitter prefer their app when it is installed and the page id is a
 * number, and fall back on the web link, or on nothing when that is empty. YouTube uses the web
 * link alone. The list of apps comes from a static function that a test can replace, and the
 * platform records the opened links instead of showing a page.
 */
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "screens/CompanyInfo.h"
#include "support/WorldFixture.h"

namespace {

class SocialLinks : public hrtest::WorldFixture {
 protected:
  SocialLinks() : info(hr::GameObject::Create("SocialLinks").AddComponent<CompanyInfo>()) {}
  // The function is static and would otherwise carry over into the next test. The desktop test
  // relies on finding it unset.
  ~SocialLinks() override { CompanyInfo::installedApps = nullptr; }
  void Installed(std::vector<std::string> apps) {
    // The list is captured by copy because the parameter is gone by the time the function is
    // called.
    CompanyInfo::installedApps = [apps] { return apps; };
  }
  CompanyInfo& info;
};

TEST_F(SocialLinks, FacebookAndTwitterOpenTheirAppOnlyWhenInstalledWithAKnownPage) {
  // The settings of one press and the links that must be open after it. An empty list means that
  // nothing may open.
  struct Case {
    bool twitter;
    std::vector<std::string> apps;
    const char* link;
    const char* id;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {false, {"com.facebook.katana"}, "https://f.example/p", "123", {"fb://page/123"}},
      {false, {}, "https://f.example/p", "123", {"https://f.example/p"}},
      {false, {"com.facebook.katana.lite"}, "https://f.example/p", "123", {"https://f.example/p"}},
      // Without an id the app would open on no page: the web page instead.
      {false, {"com.facebook.katana"}, "https://f.example/p", "", {"https://f.example/p"}},
      {false, {"com.facebook.katana"}, "", "", {}},
      {false, {}, "", "123", {}},
      {true, {"com.twitter.android"}, "https://t.example/u", "99", {"twitter://user?user_id=99"}},
      {true, {"com.facebook.katana"}, "https://t.example/u", "99", {"https://t.example/u"}},
      // An id that is not a number never reaches a link.
      {true, {"com.twitter.android"}, "https://t.example/u", "99&x=1", {"https://t.example/u"}},
      {true, {}, "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.twitter ? "twitter " : "facebook ") << c.link << " / " << c.id);
    // Forgets the links of earlier rows, so each row is compared with its own press only.
    hr::Platform::Reset();
    Installed(c.apps);
    (c.twitter ? info.TwitterLink : info.FacebookLink) = c.link;
    (c.twitter ? info.TwitterPageId : info.FacebookPageNumber) = c.id;
    if (c.twitter) info.LikeUsTwitter();
    else info.LikeUsFaceBook();
    EXPECT_EQ(hr::Platform::openedLinks(), c.opened);
  }
}

// With no link and no id there is nothing to open, so the handler must stop before it asks for the
// apps. The counter proves that, even though the Twitter app would have been reported.
TEST_F(SocialLinks, BothTextsUnsetMakesNoInstalledAppCheck) {
  int asked = 0;
  CompanyInfo::installedApps = [&asked] {
    ++asked;
    return std::vector<std::string>{"com.twitter.android"};
  };
  info.LikeUsTwitter();
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(hr::Platform::openedLinks().empty());
}

TEST_F(SocialLinks, YoutubeAlwaysOpensTheWebLink) {
  Installed({"com.google.android.youtube", "com.facebook.katana"});
  info.YoutubeLink = "https://y.example/c";
  info.LikeUsYoutube();
  // The second press has no link and must add nothing, so the list still holds the one from the
  // first.
  info.YoutubeLink.clear();
  info.LikeUsYoutube();
  EXPECT_EQ(hr::Platform::openedLinks(), std::vector<std::string>{"https://y.example/c"});
}

// No app list is set here, which must count as no app installed and not fail when the button is
// pressed.
TEST_F(SocialLinks, TheDesktopHasNoPhoneAppsSoTheWebPageOpens) {
  info.FacebookLink = "https://f.example/p";
  info.FacebookPageNumber = "123";
  info.LikeUsFaceBook();
  EXPECT_EQ(hr::Platform::openedLinks(), std::vector<std::string>{"https://f.example/p"});
}

}  // namespace
