/*
 * Runs the component that downloads the ad configuration against a loopback HTTP server, then
 * checks what reached the manager's MData and whether the networks were started. SetUp registers
 * one route per kind of answer; Configure creates the manager, attaches the component with its
 * address and runs a single frame, after which the assertions read the result. Three outcomes are
 * told apart: a converted document, defaults with the networks started, and an unreadable body
 * that leaves the data unassigned and the networks off.
 */
#include "ads/ServerIntegrationManager.h"

#include <gtest/gtest.h>

#include <string>

#include "AdsTestSupport.h"
#include "engine/log/Log.h"
#include "support/LoopbackServer.h"

namespace {

using MonetizationKorvend::MonetizationManager;

class Configuration : public hr::test::AdsWorld {
 protected:
  void SetUp() override {
    AdsWorld::SetUp();
    // One document mixes network names, both spellings of false, a missing switch (LevelBtnInt)
    // and a key the manager does not know, so a single download covers each of these conversions.
    server.server.Get("/full", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"isTesting":"true","PI1":"Pexal","PI2":"UltraHigh","PI3":"UltraHigh","PB1":"SimpleLow",
                          "PR1":"SuperHigh","PR2":"Pexal","PBB1":"SuperMed","PlayBtnInt":"false","RewardedVideo":"true",
                          "AppOpen":"false","MainMenuB":"False","OtherSceneBB":"false","Unknown":"x"})",
                      "application/json");
    });
    server.server.Get(
        "/empty", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    server.server.Get("/notjson", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>oops</html>", "text/html");
    });
    server.server.Get(
        "/null", [](const httplib::Request&, httplib::Response& res) { res.set_content("null", "application/json"); });
    // The body is a valid document with isTesting on. If the 500 status were ignored, isTesting
    // would come out true and ExpectDefaults would fail.
    server.server.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content(R"({"isTesting":"true"})", "application/json");
    });
    // The padding alone is 1048576 + 16 = 1048592 characters inside otherwise valid JSON, so only
    // the size can be the reason for refusing it.
    server.server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
      std::string body = R"({"isTesting":"true","pad":")" + std::string((1u << 20) + 16, 'x') + "\"}";
      res.set_content(body, "application/json");
    });
    server.Start();
  }

  /// The first scene's order: manager, then the configuration component, started next frame.
  MonetizationManager& Configure(const std::string& url) {
    auto& m = CreateManager();
    // Cleared after the manager is made, so lines from its creation cannot satisfy or spoil a
    // later LogHas; what the component writes is kept.
    hr::Log::ClearCapture();
    auto& go = hr::GameObject::Create("ServerIntegrationManager");
    go.AddComponent<ServerIntegrationManager>().URL = url;
    // The component's start, the download and the handling of its result all fall within this one
    // frame, which is why callers may read MData as soon as Configure returns.
    world->Frame();
    return m;
  }
  // Matches any part of a captured line, so callers pass just the telling words.
  static bool LogHas(const std::string& part) {
    for (const auto& line : hr::Log::Lines())
      if (line.text.find(part) != std::string::npos) return true;
    return false;
  }
  // The defaults are not zeroes: PI1, PR1, PB1 and PBB1 are 1 and the switches are on. That
  // separates them from data that was never assigned, where PI1 is 0 and RewardedVideo is off.
  static void ExpectDefaults(const KorvendMonetization::MonetizationData& d, const std::string& why) {
    EXPECT_FALSE(d.isTesting) << why;
    EXPECT_EQ(d.PI1, 1) << why;
    EXPECT_EQ(d.PI2, 0) << why;
    EXPECT_EQ(d.PR1, 1) << why;
    EXPECT_EQ(d.PR2, 0) << why;
    EXPECT_EQ(d.PB1, 1) << why;
    EXPECT_EQ(d.PBB1, 1) << why;
    EXPECT_TRUE(d.RewardedVideo && d.AppOpen && d.PlayBtnInt && d.MainMenuB && d.OtherSceneBB) << why;
  }

  hr::test::LoopbackServer server;
};

// The same name gives the same number within a kind: "Pexal" is 0 for both PI1 and PR2.
// "UltraHigh" turns PI2 into 1, yet PI3 with the same text stays 0.
TEST_F(Configuration, AFullDocumentIsConvertedAndStartsTheNetworks) {
  auto& m = Configure(server.Url("/full"));
  const auto& d = m.MData;
  EXPECT_TRUE(d.isTesting);
  EXPECT_EQ(d.PI1, 0);
  EXPECT_EQ(d.PI2, 1);
  EXPECT_EQ(d.PI3, 0) << "never converted";
  EXPECT_EQ(d.PB1, 6);
  EXPECT_EQ(d.PR1, 2);
  EXPECT_EQ(d.PR2, 0);
  EXPECT_EQ(d.PBB1, 4);
  EXPECT_FALSE(d.PlayBtnInt);
  EXPECT_TRUE(d.RewardedVideo);
  EXPECT_FALSE(d.AppOpen);
  EXPECT_TRUE(d.MainMenuB) << "only lower-case false switches off";
  EXPECT_FALSE(d.OtherSceneBB);
  EXPECT_TRUE(d.LevelBtnInt) << "absent keys stay on";
  // The manager's own AppOpen is set even though the document's AppOpen switch was just checked to
  // be off; the two are separate things.
  EXPECT_TRUE(m.bannerNet && m.videoNet && m.AppOpen);
  // The networks exist straight after the frame, but their initialized flags are read only after
  // two seconds of running.
  RunFor(2);
  EXPECT_TRUE(m.AD.BannerNetworkInitialized && m.AD.VideoNetworkInitialized);
}

TEST_F(Configuration, FailedDownloadsGiveTheDefaultsAndStillStartTheNetworks) {
  struct Case {
    std::string name;
    std::string url;
    const char* logs;  // a line that must be written, or null for none at all from the download
  };
  const std::vector<Case> cases = {
      {"empty object", server.Url("/empty"), nullptr},
      {"error status", server.Url("/error"), nullptr},
      {"oversized body", server.Url("/huge"), nullptr},
      {"nobody listening", "http://127.0.0.1:1/config", nullptr},
      {"other scheme", "file:///etc/passwd", "configuration address refused"},
      {"no address", "", "no configuration address"},
  };
  for (const auto& c : cases) {
    // A fresh world per case keeps one case's data and networks from passing for the next one's.
    NewWorld();
    auto& m = Configure(c.url);
    ExpectDefaults(m.MData, c.name);
    EXPECT_TRUE(m.bannerNet && m.videoNet) << c.name << ": the networks start anyway";
    if (c.logs) {
      EXPECT_TRUE(LogHas(c.logs)) << c.name;
    } else {
      // Relies on Configure having cleared the capture; a line containing "ads:" from the
      // manager's creation would otherwise count here.
      EXPECT_FALSE(LogHas("ads:")) << c.name << ": an unreachable server adds no line";
    }
  }
}

TEST_F(Configuration, AnUnreadableBodyLeavesTheConfigurationEmptyAndTheNetworksOff) {
  // "null" is well-formed JSON but not an object, and it must end the same way as a page of HTML.
  for (const char* path : {"/notjson", "/null"}) {
    NewWorld();
    auto& m = Configure(server.Url(path));
    EXPECT_TRUE(LogHas("configuration document unreadable")) << path;
    EXPECT_EQ(m.MData.PI1, 0) << path << ": nothing assigned";
    EXPECT_FALSE(m.MData.RewardedVideo) << path;
    EXPECT_FALSE(m.bannerNet) << path << ": OnInitialization not called";
    // Each kind of ad is asked for with no network behind it. The two seconds that follow give a
    // late presentation time to appear before shown() is checked.
    m.ShowInterstitial(true);
    m.ShowRewarded();
    m.ShowBanner(true);
    RunFor(2);
    EXPECT_TRUE(shown().empty()) << path;
  }
}

TEST_F(Configuration, AServerThatNeverAnswersTimesOutAndTheGameGoesOn) {
  // Stands in for the loopback server, whose routes all answer. The defaults are expected as soon
  // as Configure returns, so the wait must end within its one frame.
  hr::test::SilentListener silent;
  auto& m = Configure(silent.Url("/config"));
  ExpectDefaults(m.MData, "time-out");
  EXPECT_TRUE(m.bannerNet);
  RunFor(1);
  EXPECT_TRUE(m.AD.BannerNetworkInitialized);
}

TEST_F(Configuration, WithoutAMediationManagerTheComponentSaysSoAndNothingBreaks) {
  // Configure is not used here because it would create the manager, so the capture has to be
  // cleared by hand.
  hr::Log::ClearCapture();
  hr::GameObject::Create("ServerIntegrationManager").AddComponent<ServerIntegrationManager>().URL =
      server.Url("/empty");
  world->Frame();
  EXPECT_TRUE(LogHas("no mediation manager"));
}

TEST_F(Configuration, NewComponentsTakeTheCommandLineAddress) {
  // Set before the component is created, and no URL is assigned to the component itself, so
  // isTesting can only come from this address.
  ServerIntegrationManager::SetConfigurationURL(server.Url("/full"));
  auto& m = CreateManager();
  hr::GameObject::Create("ServerIntegrationManager").AddComponent<ServerIntegrationManager>();
  world->Frame();
  // The address is static and would outlive this test, so it is emptied before the result is
  // checked.
  ServerIntegrationManager::SetConfigurationURL("");
  EXPECT_TRUE(m.MData.isTesting);
}

}  // namespace
