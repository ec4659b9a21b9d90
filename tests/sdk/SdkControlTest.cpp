/*
 * Checks ApplySdkSetting, which takes a key and a value as text and changes the shared SDK state.
 * It returns an empty string on success and otherwise a message that says what was wrong.
 */
#include "sdk/SdkControl.h"

#include <gtest/gtest.h>

#include <chrono>

#include "SdkTestSupport.h"

namespace hr::sdk {
namespace {

using SdkControl = test::SdkWorld;

TEST_F(SdkControl, GoodSettingsChangeTheStandIns) {
  // A number means that initialisation succeeds after that many seconds, so 2.5 sets both the mode
  // and the delay.
  ASSERT_EQ(ApplySdkSetting("banner.init", "2.5"), "");
  ASSERT_EQ(ApplySdkSetting("video.init", "fail"), "");
  ASSERT_EQ(ApplySdkSetting("banner.fill", "off"), "");
  ASSERT_EQ(ApplySdkSetting("video.fill", "off"), "");
  ASSERT_EQ(ApplySdkSetting("reward", "skip"), "");
  ASSERT_EQ(ApplySdkSetting("consent", "obtained"), "");
  ASSERT_EQ(ApplySdkSetting("consent.form", "off"), "");
  const SdkSettings& s = state().settings;
  EXPECT_EQ(s.bannerInit.mode, InitMode::Succeed);
  EXPECT_DOUBLE_EQ(s.bannerInit.delay, 2.5);
  EXPECT_EQ(s.videoInit.mode, InitMode::Fail);
  EXPECT_FALSE(s.bannerFill);
  EXPECT_FALSE(s.videoFill);
  EXPECT_EQ(s.reward, RewardOutcome::Skip);
  EXPECT_EQ(s.consent, ConsentStatus::Obtained);
  EXPECT_FALSE(s.consentForm);
}

TEST_F(SdkControl, BadKeysAndValuesAreRefusedWithAReasonAndChangeNothing) {
  struct Case {
    const char* key;
    const char* value;
    const char* mentions;
  };
  // The edge cases are deliberate: 1e400 overflows a double, "nan" is no usable delay, and "Earn"
  // fails because case matters. The clock takes a plus sign and then a plain number of hours, so
  // "4", "+-4" and a bare "+" are refused, as is the huge 1e30.
  for (const Case& c :
       {Case{"banner.colour", "red", "unknown sdk setting"}, Case{"banner.init", "soon", "soon"},
        Case{"banner.init", "-1", "-1"}, Case{"video.init", "1e400", "1e400"}, Case{"video.init", "nan", "nan"},
        Case{"banner.fill", "yes", "on or off"}, Case{"reward", "Earn", "earn, skip or close"},
        Case{"consent", "maybe", "required"}, Case{"consent.form", "", "on or off"}, Case{"clock", "4", "+HOURS"},
        Case{"clock", "+-4", "+HOURS"}, Case{"clock", "+x", "+HOURS"}, Case{"clock", "+", "+HOURS"},
        Case{"clock", "+1e30", "+HOURS"}}) {
    const SdkSettings before = state().settings;
    const auto clockBefore = state().Now();
    const std::string error = ApplySdkSetting(c.key, c.value);
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.key << " " << c.value << ": " << error;
    EXPECT_EQ(state().settings.bannerInit.delay, before.bannerInit.delay);
    EXPECT_EQ(state().settings.reward, before.reward);
    EXPECT_EQ(state().settings.bannerFill, before.bannerFill);
    // The clock may tick between the two readings, so the check allows under a minute instead of
    // asking for equality.
    EXPECT_LT(state().Now() - clockBefore, std::chrono::minutes(1)) << c.key << " " << c.value;
  }
}

TEST_F(SdkControl, ClockMovesTheDeviceClockOn) {
  // Freezing the clock at the epoch makes the result exact. Steps add up: 4 h and 0.5 h give 4.5
  // h, or 270 minutes.
  state().FreezeClock(SdkState::Clock::time_point{});
  ASSERT_EQ(ApplySdkSetting("clock", "+4"), "");
  ASSERT_EQ(ApplySdkSetting("clock", "+0.5"), "");
  EXPECT_EQ(state().Now().time_since_epoch(), std::chrono::minutes(270));
}

}  // namespace
}  // namespace hr::sdk
