/*
 * Words the screen from the result texts already held in the state, or from a fixed sentence on
 * the screens without results. describeScreen reads nothing but its arguments and fills the
 * caller's buffer, so it also serves a caller without live state; announceScreen gives it the
 * current screen and state, then passes the words to the window through InputServices.
 */
#include "input/announcement.h"

#include <string_view>

#include "calc/number_format.h"

namespace toneria {
namespace {

// The screen right-aligns its numbers; spoken or copied, the blanks in front only get in the way.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

void appendNumber(Announcement& out, float x) {
  const NumberText t = numberText(x);
  // The trimmed view points into t's own characters, so it has to be appended while t still
  // exists.
  out.append(trimmed(t.view()));
}

}  // namespace

bool describeScreen(ScreenName screen, const AppState& s, Announcement& out) {
  // Emptied first because everything below appends; a reused buffer would otherwise keep its
  // earlier words in front.
  out.clear();
  switch (screen) {
    case ScreenName::Main: {
      const SweepResults& r = s.results;
      out.append("材料 ").append(s.materialName.view());
      out.append("、穿孔径 ");
      appendNumber(out, s.D);
      out.append(" mm、穿孔長 ");
      appendNumber(out, s.L);
      out.append(" mm、Fc ");
      appendNumber(out, s.Fc);
      out.append(" N/mm2、樹脂の付着強度 ").append(trimmed(r.bondText.view()));
      out.append(" kN、コンクリート円錐破壊強度 ").append(trimmed(r.coneText.view()));
      out.append(" kN、長期許容荷重 付着強度 ").append(trimmed(r.longBondText.view()));
      out.append(" kN・円錐破壊 ").append(trimmed(r.longConeText.view()));
      out.append(" kN、短期許容荷重 付着強度 ").append(trimmed(r.shortBondText.view()));
      out.append(" kN・円錐破壊 ").append(trimmed(r.shortConeText.view())).append(" kN");
      return true;
    }
    case ScreenName::Help:
      out.append(
          "ヘルプの画面です。任意のキーか、上の「前画面に戻る時はここをｸﾘｯｸしてください」の枠で計算画面に戻り"
          "ます。"
          "Ctrl+L（バージョン）で版情報の画面を開きます。");
      // False marks these words as guidance, not results; announceScreen forwards that flag with
      // the text.
      return false;
    case ScreenName::About:
      out.append("版情報の画面です。Ctrl+L（バージョン）で計算画面に戻ります。");
      return false;
    case ScreenName::Formula:
      out.append("計算方法の画面です。任意のキーか、上の「前画面に戻る」の枠で計算画面に戻ります。");
      return false;
    case ScreenName::Notice:
      out.append("中断しました。任意のキーを押すと終了します。");
      return false;
  }
  return false;
}

void announceScreen(Context& ctx) {
  Announcement text;
  const bool results = describeScreen(ctx.input.screen(), ctx.state, text);
  ctx.input.announce(text.view(), results);
}

}  // namespace toneria
