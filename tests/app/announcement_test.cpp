// The screen in words: what the window is told after every wait, taken from the state, never from
// pixels, and always the same texts as the screen shows.
#include <gtest/gtest.h>

#include <string>

#include "input/announcement.h"
#include "replay/replay_driver.h"

namespace toneria {
namespace {

TEST(Announcement, TheDefaultMainScreenIsOneLineOfResults) {
  ReplayResult r = runReplay("idle\n");
  ASSERT_EQ(r.exitCode, 0) << r.error;
  ASSERT_EQ(r.idles.size(), 1u);
  EXPECT_EQ(r.idles[0].announced,
            "材料 M16、穿孔径 19 mm、穿孔長 130 mm、Fc 25 N/mm2、樹脂の付着強度 74.24 kN、"
            "コンクリート円錐破壊強度 51.97 kN、長期許容荷重 付着強度 30 kN・円錐破壊 21 kN、"
            "短期許容荷重 付着強度 45 kN・円錐破壊 31 kN");
}

// Each step's words follow the state it leaves: a changed value is read out, a screen says how to
// leave it, and coming back reads the results again.
TEST(Announcement, FollowsEveryWait) {
  ReplayResult r = runReplay(
      "key up\nidle\nkey right\nidle\nclick 880 105\nidle\nkey f1\nidle\nkey ctrl+l\nidle\n"
      "key ctrl+l\nidle\nkey f2\nidle\nkey x\nidle\n");
  ASSERT_EQ(r.exitCode, 0) << r.error;
  ASSERT_EQ(r.idles.size(), 8u);
  const auto has = [&](std::size_t i, const std::string& part) {
    return r.idles[i].announced.find(part) != std::string::npos;
  };
  EXPECT_TRUE(has(0, "穿孔径 20 mm、穿孔長 130 mm")) << r.idles[0].announced;
  EXPECT_TRUE(has(1, "穿孔径 20 mm、穿孔長 140 mm")) << r.idles[1].announced;
  EXPECT_TRUE(has(2, "Fc 26 N/mm2")) << r.idles[2].announced;
  EXPECT_TRUE(has(3, "ヘルプの画面です")) << r.idles[3].announced;
  EXPECT_TRUE(has(4, "版情報の画面です。Ctrl+L（バージョン）で計算画面に戻ります")) << r.idles[4].announced;
  EXPECT_TRUE(has(5, "材料 M16、穿孔径 19 mm")) << r.idles[5].announced;  // the restart point's material
  EXPECT_TRUE(has(6, "計算方法の画面です")) << r.idles[6].announced;
  EXPECT_TRUE(has(7, "Fc 26 N/mm2")) << r.idles[7].announced;
  // The strengths read out are the state's own texts, without the screen's blanks in front.
  const SweepResults& res = r.idles[2].state.results;
  const std::string bond(res.bondText.view().substr(res.bondText.view().find_first_not_of(' ')));
  EXPECT_TRUE(has(2, "樹脂の付着強度 " + bond + " kN")) << r.idles[2].announced;
}

TEST(Announcement, OnlyTheMainScreenIsALineOfResults) {
  Announcement words;
  for (ScreenName screen : {ScreenName::Help, ScreenName::About, ScreenName::Formula, ScreenName::Notice}) {
    EXPECT_FALSE(describeScreen(screen, AppState{}, words)) << screenNameText(screen);
    EXPECT_FALSE(words.empty());
  }
  EXPECT_TRUE(describeScreen(ScreenName::Main, AppState{}, words));
  EXPECT_EQ(words.view().find("中断しました"), std::string_view::npos);
}

}  // namespace
}  // namespace toneria
