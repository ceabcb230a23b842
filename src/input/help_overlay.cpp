#include "input/help_overlay.h"

#include "input/input_services.h"
#include "input/screen_wait.h"
#include "platform/window.h"
#include "screen/colours.h"
#include "screen/cp932.h"
#include "screen/layout_table.h"
#include "screen/regions.h"
#include "screen/surface.h"
#include "screen/text_inventory.h"

namespace toneria {
namespace {

// White covers over the parts of the main screen the legend explains or would clash with, the
// markers, the headings, the return box, then the legend.
// clang-format off
constexpr LayoutItem kHelpOverlay[] = {
    // fill, box (x1, y1, x2, y2, colour); text (utf8, x, y, colour, sx, sy)
    fill(0, 196, 530, 619, kWhite),
    fill(0, 300, 105, 700, kWhite),
    fill(0, 660, 547, 700, kWhite),
    fill(0, 640, 130, 700, kWhite),
    fill(114, 128, 512, 187, kWhite),
    // From the top of the values' clearing box: the Mincho face puts the 3 x 3 digits' ink from
    // y 137, which a cover from 139 would leave as a red fringe above the marker.
    fill(735, 129, 965, 259, kWhite),
    fill(815, 350, 965, 453, kWhite),
    fill(815, 550, 965, 653, kWhite),
    fill(0, 0, 750, 122, kWhite),
    fill(612, 275, 688, 338, kWhite),

    text("①", 630, 280, kForeground, 2, 2),
    text("②", 300, 140, kForeground, 2, 2),
    text("③", 860, 170, kForeground, 2, 2),
    text("④", 870, 360, kForeground, 2, 2),
    text("⑤", 870, 560, kForeground, 2, 2),
    text("⑥", 440, 90, kForeground, 2, 2),

    text("【使い方】", 80, 200),
    text("前画面に戻る時はここをｸﾘｯｸしてください", 250, 40),
    box(kHelpReturnBox, kReturnBoxColour),

    text("① 黄色枠内をｸﾘｯｸして材料を選んでください", 100, 240),
    text("   ( Ｍ８～Ｄ３８  初期画面はM16 )", 100, 270),
    text("②に選択材料と、その標準施工寸法を示し", 100, 310),
    text("③に引張強度の計算結果を表示します", 100, 340),
    text("④　長期許容荷重は計算値の４０％", 100, 380),
    text("⑤　短期許容荷重は計算値の６０％", 100, 410),
    text("⑥　付着強度は有効長に比例します", 100, 450),
    text("○　グラフは0から42ｾﾝﾁまでの強度変化です", 100, 490),
    text("○　ＦＣの変更は右上の黄色枠", 100, 530),
    text("○　孔長の変更は下の黄色目盛上をクリック", 100, 560),
};

// The about screen's two lines, y counted from the graph's top (Y0).
constexpr LayoutItem kAboutScreen[] = {
    // text (utf8, x, y, colour, sx, sy)
    text("Ver1.0--2011年3月30日", 200, 250),
    text("ソラノメ技研", 200, 350, kForeground, 2, 1),
};
// clang-format on

// Neither screen has a text that changes.
void noSlots(int, int, int) {}

}  // namespace

void showHelpOverlay(Context& ctx) {
  InputServices& in = ctx.input;
  in.disableFunctionKeys();
  in.setScreen(ScreenName::Help);
  drawItems(ctx.surface, ctx.texts, kHelpOverlay);
  if (waitForKeyOrClick(ctx, &kHelpReturnBox) == WaitOutcome::Key && ctx.state.lastKey.view()[0] == kKeyAbout)
    showAboutScreen(ctx);
  leaveToMainScreen(ctx);
}

void showAboutScreen(Context& ctx) {
  InputServices& in = ctx.input;
  Surface& s = ctx.surface;
  in.disableFunctionKeys();
  in.setScreen(ScreenName::About);
  s.clearWindow();
  drawItemsBelow(s, ctx.texts, kAboutScreen, ctx.state.Y0);
  // Only key code 12, as it opened the screen, leaves it; there is no box to click.
  do {
    waitForKeyOrClick(ctx, nullptr);
  } while (ctx.state.lastKey.view()[0] != kKeyAbout);
  leaveToMainScreen(ctx);
}

void listHelpOverlayTexts(TextInventory& inventory) {
  listTexts(kHelpOverlay, inventory, noSlots);
}

void listAboutScreenTexts(TextInventory& inventory) {
  listTexts(kAboutScreen, inventory, noSlots);
}

}  // namespace toneria
