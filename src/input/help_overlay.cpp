#include "input/help_overlay.h"

#include <array>
#include <span>
#include <string_view>

#include "input/input_services.h"
#include "input/screen_wait.h"
#include "platform/window.h"
#include "screen/colours.h"
#include "screen/cp932.h"
#include "screen/regions.h"
#include "screen/surface.h"
#include "screen/text_inventory.h"

namespace toneria {
namespace {

// White covers over the parts of the main screen the legend explains or would clash with.
constexpr std::array<Rect, 10> kCovers{{
    // x1, y1,  x2,  y2
    {0, 196, 530, 619},
    {0, 300, 105, 700},
    {0, 660, 547, 700},
    {0, 640, 130, 700},
    {114, 128, 512, 187},
    // From the top of the values' clearing box: the Mincho face puts the 3 x 3 digits' ink from
    // y 137, which a cover from 139 would leave as a red fringe above the marker.
    {735, 129, 965, 259},
    {815, 350, 965, 453},
    {815, 550, 965, 653},
    {0, 0, 750, 122},
    {612, 275, 688, 338},
}};

struct Placed {
  std::string_view utf8;
  int x, y;
  int sx = 1, sy = 1;
};

constexpr std::array<Placed, 6> kMarkers{{
    // text, x,  y, sx, sy
    {"①", 630, 280, 2, 2},
    {"②", 300, 140, 2, 2},
    {"③", 860, 170, 2, 2},
    {"④", 870, 360, 2, 2},
    {"⑤", 870, 560, 2, 2},
    {"⑥", 440, 90, 2, 2},
}};

// Drawn before the return box, the legend after it.
constexpr std::array<Placed, 2> kHeadings{{
    // text, x, y
    {"【使い方】", 80, 200},
    {"前画面に戻る時はここをｸﾘｯｸしてください", 250, 40},
}};

constexpr std::array<Placed, 10> kLegend{{
    // text, x, y
    {"① 黄色枠内をｸﾘｯｸして材料を選んでください", 100, 240},
    {"   ( Ｍ８～Ｄ３８  初期画面はM16 )", 100, 270},
    {"②に選択材料と、その標準施工寸法を示し", 100, 310},
    {"③に引張強度の計算結果を表示します", 100, 340},
    {"④　長期許容荷重は計算値の４０％", 100, 380},
    {"⑤　短期許容荷重は計算値の６０％", 100, 410},
    {"⑥　付着強度は有効長に比例します", 100, 450},
    {"○　グラフは0から42ｾﾝﾁまでの強度変化です", 100, 490},
    {"○　ＦＣの変更は右上の黄色枠", 100, 530},
    {"○　孔長の変更は下の黄色目盛上をクリック", 100, 560},
}};

// The about screen's two lines, y counted from the graph's top (Y0).
constexpr std::array<Placed, 2> kAboutLines{{
    // text, x, y, sx, sy
    {"Ver1.0--2011年3月30日", 200, 250},
    {"ソラノメ技研", 200, 350, 2, 1},
}};

void drawPlaced(Context& ctx, std::span<const Placed> texts, float dy = 0) {
  for (const Placed& t : texts) ctx.surface.drawText(t.x, t.y + dy, t.sx, t.sy, ctx.texts(t.utf8));
}

void listPlaced(TextInventory& inventory, std::span<const Placed> texts) {
  for (const Placed& t : texts) inventory.drawn(t.utf8, t.sx, t.sy);
}

}  // namespace

void showHelpOverlay(Context& ctx) {
  InputServices& in = ctx.input;
  Surface& s = ctx.surface;
  in.disableFunctionKeys();
  in.setScreen(ScreenName::Help);
  for (const Rect& r : kCovers) s.fillBox(r, kWhite);
  drawPlaced(ctx, kMarkers);
  drawPlaced(ctx, kHeadings);
  s.drawBox(kHelpReturnBox, kReturnBoxColour);
  drawPlaced(ctx, kLegend);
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
  drawPlaced(ctx, kAboutLines, ctx.state.Y0);
  // Only key code 12, as it opened the screen, leaves it; there is no box to click.
  do {
    waitForKeyOrClick(ctx, nullptr);
  } while (ctx.state.lastKey.view()[0] != kKeyAbout);
  leaveToMainScreen(ctx);
}

void listHelpOverlayTexts(TextInventory& inventory) {
  listPlaced(inventory, kMarkers);
  listPlaced(inventory, kHeadings);
  listPlaced(inventory, kLegend);
}

void listAboutScreenTexts(TextInventory& inventory) {
  listPlaced(inventory, kAboutLines);
}

}  // namespace toneria
