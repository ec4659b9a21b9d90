/*
 * Exercises the ads through the engine's automation interface: sdk paths, the sdk command and the
 * reflected ads records. The fixture adds that interface to a fresh AdsWorld, and the cases
 * compare what a path or record reports with what the manager was just asked to do. The command is
 * tested in two stages, check for the words alone and run for the effect on the shared SdkState.
 */
#include "ads/AdsAutomation.h"

#include <gtest/gtest.h>

#include "AdsTestSupport.h"
#include "engine/inspect/Automation.h"
#include "engine/inspect/Fields.h"

namespace {

class AdsAutomation : public hr::test::AdsWorld {
 protected:
  void SetUp() override {
    AdsWorld::SetUp();
    MonetizationKorvend::RegisterAdsAutomation();
  }
  // A path that cannot be read fails the case with its reason and yields a null value, so the
  // caller's comparison fails too instead of an empty optional being read.
  hr::Json Read(std::vector<std::string> rest) {
    std::string reason;
    auto v = MonetizationKorvend::ReadSdkPath(rest, reason);
    EXPECT_TRUE(v) << reason;
    return v.value_or(hr::Json());
  }
};

TEST_F(AdsAutomation, SdkPathsReadWhatThePlayerSees) {
  EXPECT_EQ(Read({"banner", "visible"}), false) << "no manager yet";
  auto& m = CreateManager();
  Defaults(m.MData);
  StartAndLoad(m);
  m.ShowBigBanner(true);
  m.ShowInterstitial(true);
  Frames(3);
  EXPECT_EQ(Read({"shown"}), hr::Json::array({"banner:interstitial"}));
  EXPECT_EQ(Read({"banner", "visible"}), false);
  EXPECT_EQ(Read({"bigbanner", "visible"}), true);
  EXPECT_EQ(Read({"consent", "shown"}), 0);
  EXPECT_EQ(Read({})["bigbanner"]["visible"], true);
  std::string reason;
  // A path that stops at a group is refused, although the empty path returns the whole tree; the
  // reason has to spell out a full path.
  EXPECT_FALSE(MonetizationKorvend::ReadSdkPath({"banner"}, reason));
  EXPECT_NE(reason.find("sdk.banner.visible"), std::string::npos);
}

TEST_F(AdsAutomation, TheSdkCommandIsCheckedBeforeTheScriptRunsAndAppliedWhenItRuns) {
  const hr::AutomationCommand* cmd = hr::Automation::FindCommand("sdk");
  ASSERT_TRUE(cmd && cmd->check && cmd->run);
  EXPECT_EQ(cmd->check({{"reward", false}, {"skip", false}}), "");
  EXPECT_NE(cmd->check({{"reward", false}}), "");
  EXPECT_NE(cmd->check({{"reward", false}, {"later", false}}), "");
  hr::AutomationContext ctx;
  EXPECT_EQ(cmd->run({{"reward", false}, {"skip", false}}, ctx).error, "");
  EXPECT_EQ(hr::sdk::SdkState::Get().settings.reward, hr::sdk::RewardOutcome::Skip);
  // run refuses an unknown value too, and videoFill must keep its default of true.
  EXPECT_NE(cmd->run({{"video.fill", false}, {"maybe", false}}, ctx).error, "");
  EXPECT_TRUE(hr::sdk::SdkState::Get().settings.videoFill);
}

TEST_F(AdsAutomation, TheAdsRecordsAreRegisteredInspectableTypes) {
  const hr::TypeEntry* md = hr::TypeRegistry::Find("MonetizationData");
  const hr::TypeEntry* ad = hr::TypeRegistry::Find("AdsData");
  ASSERT_TRUE(md && ad);
  EXPECT_TRUE(md->record && ad->record);
  EXPECT_EQ(md->instance(), nullptr) << "no manager, no record";
  auto& m = CreateManager();
  m.MData.PR2 = 6;
  m.AD.OnBannerLoadSuccess(3);
  hr::Json mdata = hr::InspectToJson(*md->instance());
  hr::Json adata = hr::InspectToJson(*ad->instance());
  EXPECT_EQ(mdata.size(), 66u) << "every field once";
  EXPECT_EQ(mdata["PR2"], 6);
  EXPECT_EQ(adata["MinNumberBannerList"], 3);
  // The previous minimum moves with SetBannerPriority, which is not called here, so it stays 0
  // while the minimum is 3.
  EXPECT_EQ(adata["PrevMinNumberBannerList"], 0);
  EXPECT_EQ(adata["CurrentBannerPriorities"], hr::Json::array({3}));
}

}  // namespace
