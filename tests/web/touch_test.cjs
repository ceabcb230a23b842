// The page on phones and tablets in Chromium's mobile emulation, and what every user gets around the
// picture: the fill of each viewport, the on-page arrow buttons, taps that are never a double-click,
// two-finger zoom and pan, the screen in words for screen readers and the copy button, the ended
// state, and the messages for a browser that cannot run the page. Every step that changes the
// picture is compared with the replay tool's pixels for the same inputs.
// Engines: chromium
// Usage: node touch_test.cjs BUILD_WEB_DIR TONERIA_REPLAY OUT_DIR
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const lib = require('./browser_lib.cjs');

const [webDir, replay, outDir] = process.argv.slice(2).map((a) => a && path.resolve(a));
if (!outDir) {
  console.error('usage: node touch_test.cjs BUILD_WEB_DIR TONERIA_REPLAY OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});
const url = `file://${path.join(webDir, 'toneria-anchor.html')}`;

let where = 'start-up';
const kWatchdogMs = 240000;
setTimeout(() => {
  console.log(`FAIL: the touch tests hung at ${where}; stopped after ${kWatchdogMs / 1000} s`);
  process.exit(1);
}, kWatchdogMs).unref();

let failures = 0;
function check(ok, what) {
  if (!ok) {
    console.log(`FAIL: ${what}`);
    ++failures;
  }
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const kDefaultLine = '材料 M16、穿孔径 19 mm、穿孔長 130 mm、Fc 25 N/mm2、樹脂の付着強度 74.24 kN、' +
                     'コンクリート円錐破壊強度 51.97 kN、長期許容荷重 付着強度 30 kN・円錐破壊 21 kN、' +
                     '短期許容荷重 付着強度 45 kN・円錐破壊 31 kN';

// A page and the replay script its inputs stand for; expect() compares the canvas with the replay.
function scenario(name, page) {
  const script = [];
  let steps = 0;
  return {
    page,
    async expect(step, lines) {
      script.push(...lines);
      const shot = `${name}-${String(++steps).padStart(2, '0')}-${step}`;
      where = shot;
      const want = lib.replayPixels(replay, outDir, shot, script);
      let got = null, diff = 0;
      for (let i = 0; i < 20; ++i) {
        got = await lib.canvasPixels(page);
        diff = lib.differingPixels(got, want);
        if (diff === 0) return true;
        await sleep(100);
      }
      lib.rgbToPng(got, lib.W, lib.H, path.join(outDir, `${shot}.page.png`));
      return check(false, `${name}, step '${step}': the canvas differs from the replay in ${diff} pixels (${shot})`);
    },
  };
}

async function buttonBox(page, name) {
  return page.evaluate((name) => {
    const b = [...document.querySelectorAll('#keys button')].find((e) => (e.getAttribute('aria-label') || e.textContent) === name || e.textContent.startsWith(name));
    if (!b) return null;
    const r = b.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2, width: r.width, height: r.height};
  }, name);
}

async function tapButton(page, name) {
  const box = await buttonBox(page, name);
  if (!check(box && box.width > 0, `no visible button '${name}'`)) return;
  await page.touchscreen.tap(box.x, box.y);
}

const liveText = (page) => page.evaluate(() => document.getElementById('status').textContent);
// The first words follow the frame that shows the first picture, so a page that has presented may
// not have them yet.
const firstWords = (page) =>
  page.waitForFunction(() => document.getElementById('status').textContent !== '', {timeout: 3000}).catch(() => {});

// The picture on the screen: its CSS size, whether the program draws it through the sharp filter,
// the stage it had to fit, and whether what the screen shows is exactly what the program drew.
async function fillOf(page) {
  const info = await page.evaluate(() => {
    const c = document.getElementById('surface');
    const d = document.getElementById('display');
    const stage = document.getElementById('stage');
    const sharp = stage.classList.contains('sharp');
    const r = (sharp ? d : c).getBoundingClientRect();
    // The emulated screen may be a fraction of a CSS pixel larger than the viewport asked for.
    const room = stage.getBoundingClientRect();
    return {width: r.width, height: r.height, left: r.left, top: r.top, sharp, scale: Number(c.dataset.scale),
            stageW: room.width, stageH: room.height, ratio: devicePixelRatio, displayW: d.width, displayH: d.height,
            viewW: visualViewport.width, viewH: visualViewport.height};
  });
  const deviceW = Math.round(info.width * info.ratio), deviceH = Math.round(info.height * info.ratio);
  // The binding dimension is the one that runs out first; the picture fills it to 90 % at least.
  const fill = Math.max(deviceW / Math.floor(info.stageW * info.ratio + 1e-6), deviceH / Math.floor(info.stageH * info.ratio + 1e-6));
  return {...info, deviceW, deviceH, fill};
}

// Whether the screenshot shows the sharp display canvas pixel for pixel at device pixels.
async function displayShownExactly(page) {
  const shot = await lib.displayed(page);
  const pixels = await page.evaluate(() => {
    const d = document.getElementById('display');
    const data = d.getContext('2d').getImageData(0, 0, d.width, d.height).data;
    let s = '';
    for (let i = 0; i < data.length; i += 4) s += String.fromCharCode(data[i], data[i + 1], data[i + 2]);
    return {w: d.width, h: d.height, b64: btoa(s)};
  });
  const want = Buffer.from(pixels.b64, 'base64');
  const r = await page.evaluate(() => document.getElementById('display').getBoundingClientRect().toJSON());
  const x0 = Math.round(r.left * shot.ratio), y0 = Math.round(r.top * shot.ratio);
  let bad = 0;
  for (let y = 0; y < pixels.h; ++y) {
    for (let x = 0; x < pixels.w; ++x) {
      const s = (y * pixels.w + x) * 3, d = ((y0 + y) * shot.shotW + x0 + x) * 3;
      if (shot.full[d] !== want[s] || shot.full[d + 1] !== want[s + 1] || shot.full[d + 2] !== want[s + 2]) ++bad;
    }
  }
  return bad;
}

// The fill at each viewport the site's devices have: as large as the stage allows, whole device
// pixels where those fill 90 % of the binding dimension, else the program's sharp filter shown at
// device pixels; taps and clicks still act on the surface pixel under them.
const kViewports = [
  {name: 'phone 412x915', scale: 2.625, width: 412, height: 915, touch: true},
  {name: 'phone 915x412', scale: 2.625, width: 915, height: 412, touch: true},
  {name: 'phone 390x844', scale: 3, width: 390, height: 844, touch: true},
  {name: 'tablet 820x1180', scale: 2, width: 820, height: 1180, touch: true},
  {name: 'laptop 1280x900', scale: 1, width: 1280, height: 900, touch: false},
  // Where two device pixels per pixel fill 90 %, the picture is crisp 2 x 2 blocks.
  {name: 'desktop 1100x760', scale: 2, width: 1100, height: 760, touch: false},
  {name: 'laptop 1280x900', scale: 1.5, width: 1280, height: 900, touch: false},
];

async function fills() {
  for (const v of kViewports) {
    const label = `${v.name} at ${v.scale}`;
    where = label;
    const browser = await lib.launch(v.scale);
    try {
      const context = await browser.createBrowserContext();
      const page = await lib.openPage(context, url, {width: v.width, height: v.height, isMobile: v.touch, hasTouch: v.touch,
                                                       isLandscape: v.width > v.height});
      const f = await fillOf(page);
      console.log(`fill ${label}: ${f.width.toFixed(1)} x ${f.height.toFixed(1)} CSS px ` +
                  `(${f.deviceW} x ${f.deviceH} device px, ${f.sharp ? 'sharp filter' : `${f.scale} per pixel`}, ` +
                  `${(f.fill * 100).toFixed(1)} % of the binding dimension)`);
      check(f.fill >= 0.9 && f.fill <= 1.0001, `${label}: the picture fills ${(f.fill * 100).toFixed(1)} % of the binding dimension`);
      check(f.left >= 0 && f.top >= 0 && f.left + f.width <= f.viewW + 0.01 && f.top + f.height <= f.viewH + 0.01,
            `${label}: the picture runs off the viewport (${JSON.stringify(f)})`);
      check(Math.abs(f.deviceW / f.deviceH - lib.W / lib.H) < 0.01, `${label}: the picture is distorted (${f.deviceW} x ${f.deviceH})`);
      if (f.sharp) {
        check(f.scale === 0 && f.displayW === f.deviceW && f.displayH === f.deviceH,
              `${label}: the sharp picture is not drawn at the device pixels it covers (${JSON.stringify(f)})`);
        const bad = await displayShownExactly(page);
        check(bad === 0, `${label}: ${bad} device pixels of the screen differ from the sharp picture`);
      } else {
        const shot = await lib.displayed(page);
        const bad = lib.crispMismatches(shot, await lib.canvasPixels(page));
        check(bad === 0, `${label}: ${bad} surface pixels are not crisp ${shot.scale}x${shot.scale} blocks`);
      }
      // A press lands on the pixel under it at this size: M36, then FC+ at its edge.
      const s = scenario(`fill-${v.width}x${v.height}-${v.scale}`, page);
      const p = await lib.pagePoint(page, 580, 645);
      const q = await lib.pagePoint(page, 868, 105);
      if (v.touch) {
        await page.touchscreen.tap(p.x, p.y);
        await s.expect('m36', ['click 580 645']);
        await page.touchscreen.tap(q.x, q.y);
      } else {
        await page.mouse.click(p.x, p.y);
        await s.expect('m36', ['click 580 645']);
        await page.mouse.click(q.x, q.y);
      }
      await s.expect('fc-plus-edge', ['click 868 105']);
      check(page.problems.length === 0, `${label}: ${page.problems.join('; ')}`);
      await context.close();
    } finally {
      await browser.close();
    }
  }
}

// On a phone: the arrow buttons change D and L exactly as the keys do, two quick taps raise Fc by two,
// the live region reads the state, the copy button copies it, and two fingers zoom and pan.
async function phone(browser) {
  const context = await browser.createBrowserContext();
  const p = await lib.openPage(context, url, {width: 412, height: 915, isMobile: true, hasTouch: true});
  const s = scenario('touch', p);
  // The clipboard of a headless browser is not the user's: the copy is caught on its way there.
  await p.evaluate(() => {
    window.copied = [];
    navigator.clipboard.writeText = async (t) => void window.copied.push(t);
  });

  where = 'the screen in words';
  await firstWords(p);
  check((await liveText(p)) === kDefaultLine, `the live region says '${await liveText(p)}' on the default screen`);
  console.log(`live region on the default screen: ${await liveText(p)}`);
  const tree = await p.accessibility.snapshot();
  const nodes = [];
  (function walk(n) {
    if (!n) return;
    nodes.push(n);
    for (const c of n.children || []) walk(c);
  })(tree);
  const image = nodes.find((n) => n.role === 'img' || n.role === 'image');
  check(image && image.name.includes('ﾄﾈﾘｱｱﾝｶｰ'), `the canvas is no named image: ${JSON.stringify(image)}`);
  for (const name of ['穿孔径 ＋', '穿孔径 －', '穿孔長 ＋', '穿孔長 －', '結果をコピー']) {
    check(nodes.some((n) => n.role === 'button' && n.name === name), `no button named '${name}' for a screen reader`);
    const box = await buttonBox(p, name);
    check(box && box.width >= 44 && box.height >= 44, `the button '${name}' is smaller than 44 x 44 CSS px (${JSON.stringify(box)})`);
  }

  where = 'the arrow buttons';
  await s.expect('start', []);
  for (const [name, key] of [['穿孔径 ＋', 'up'], ['穿孔長 ＋', 'right'], ['穿孔長 ＋', 'right'], ['穿孔径 －', 'down'],
                             ['穿孔長 －', 'left']]) {
    await tapButton(p, name);
    await s.expect(`button-${key}`, [`key ${key}`]);
  }
  check((await liveText(p)).includes('穿孔径 19 mm、穿孔長 140 mm'), `after the arrow buttons the live region says '${await liveText(p)}'`);
  // The program's own limits hold: D cannot go below d + 2 however often the button is tapped.
  for (let i = 0; i < 4; ++i) await tapButton(p, '穿孔径 －');
  await s.expect('d-at-its-limit', ['key down', 'key down', 'key down', 'key down']);
  check((await liveText(p)).includes('穿孔径 18 mm'), `D went past its limit: '${await liveText(p)}'`);

  where = 'two quick taps';
  const plus = await lib.pagePoint(p, 880, 105);
  await p.touchscreen.tap(plus.x, plus.y);
  await sleep(60);
  await p.touchscreen.tap(plus.x, plus.y);
  await s.expect('two-taps-fc', ['click 880 105', 'click 880 105']);
  check((await liveText(p)).includes('Fc 27 N/mm2'), `two quick taps on [+] did not raise Fc by 2: '${await liveText(p)}'`);

  await tapButton(p, '結果をコピー');
  const copied = await p.evaluate(() => window.copied);
  check(copied.length === 1 && copied[0].startsWith('材料 M16、穿孔径 18 mm') && copied[0].includes('Fc 27 N/mm2') &&
        !copied[0].includes('\n'), `the copy button copied ${JSON.stringify(copied)}`);
  await tapButton(p, 'F2');
  await s.expect('formula', ['key f2']);
  check((await liveText(p)).startsWith('計算方法の画面です'), `on the formula screen the live region says '${await liveText(p)}'`);
  // The copy is still the results, not the screen's name.
  await tapButton(p, '結果をコピー');
  check((await p.evaluate(() => window.copied[1])) === copied[0], 'on the formula screen the copy button copied something else');
  const back = await lib.pagePoint(p, 500, 30);
  await p.touchscreen.tap(back.x, back.y);
  await s.expect('from-formula', ['click 500 30']);

  where = 'pinch';
  const cdp = await p.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points.map(([x, y], id) => ({x, y, id}))});
  const rect = () => p.evaluate(() => document.getElementById('surface').getBoundingClientRect().toJSON());
  const fitted = await rect();
  // The fingers spread about a point on the picture; that point stays under them.
  const centre = await lib.pagePoint(p, 745, 565);
  await touch('touchStart', [[centre.x - 20, centre.y], [centre.x + 20, centre.y]]);
  for (let i = 1; i <= 10; ++i) {
    await touch('touchMove', [[centre.x - 20 - 8 * i, centre.y], [centre.x + 20 + 8 * i, centre.y]]);
  }
  await touch('touchEnd', []);
  const zoomed = await rect();
  const factor = zoomed.width / fitted.width;
  console.log(`pinch: ${fitted.width.toFixed(1)} -> ${zoomed.width.toFixed(1)} CSS px wide (x${factor.toFixed(2)})`);
  check(factor > 2.5, `two spreading fingers zoomed only x${factor.toFixed(2)}`);
  const under = await lib.pagePoint(p, 745, 565);
  check(Math.hypot(under.x - centre.x, under.y - centre.y) < 3,
        `the zoom did not stay about the fingers' centre (${JSON.stringify(centre)} -> ${JSON.stringify(under)})`);
  // Nothing was pressed by the pinch; a tap on the zoomed picture is a click on the pixel under it.
  await s.expect('pinched', []);
  await p.touchscreen.tap(under.x, under.y);
  await s.expect('zoomed-tap-d25', ['click 745 565']);
  // Spreading further stops at four times the fitted size.
  await touch('touchStart', [[centre.x - 20, centre.y], [centre.x + 20, centre.y]]);
  await touch('touchMove', [[centre.x - 150, centre.y], [centre.x + 150, centre.y]]);
  await touch('touchEnd', []);
  const most = (await rect()).width / fitted.width;
  check(most > 3.99 && most < 4.01, `the zoom went to x${most.toFixed(2)}, not x4`);
  // One finger pans the zoomed picture, and presses nothing.
  const before = await rect();
  await touch('touchStart', [[200, 200]]);
  for (let i = 1; i <= 5; ++i) await touch('touchMove', [[200 + 10 * i, 200 + 6 * i]]);
  await touch('touchEnd', []);
  const panned = await rect();
  check(Math.abs(panned.left - before.left - 50) < 1 && Math.abs(panned.top - before.top - 30) < 1,
        `one finger did not pan the zoomed picture (${before.left},${before.top} -> ${panned.left},${panned.top})`);
  await s.expect('panned', []);
  // The browser swallows a tap that comes right after a swipe (it stops the swipe's fling), as it
  // would a person's: the button is tapped a moment later.
  await sleep(600);
  await tapButton(p, '表示を元の大きさに');
  const reset = await rect();
  check(Math.abs(reset.width - fitted.width) < 0.01 && Math.abs(reset.left - fitted.left) < 0.01, `the button did not return to the fitted size (${JSON.stringify(fitted)} -> ${JSON.stringify(reset)})`);
  // A two-finger double tap returns to the fitted size too.
  await touch('touchStart', [[centre.x - 20, centre.y], [centre.x + 20, centre.y]]);
  await touch('touchMove', [[centre.x - 60, centre.y], [centre.x + 60, centre.y]]);
  await touch('touchEnd', []);
  for (let i = 0; i < 2; ++i) {
    await touch('touchStart', [[150, 300], [250, 300]]);
    await touch('touchEnd', []);
    await sleep(50);
  }
  const again = await rect();
  check(Math.abs(again.width - fitted.width) < 0.01, `a two-finger double tap left the picture ${again.width.toFixed(1)} wide`);
  const whole = await p.evaluate(() => ({scale: visualViewport.scale, x: scrollX, y: scrollY}));
  check(whole.scale === 1 && whole.x === 0 && whole.y === 0, `the page itself zoomed or scrolled: ${JSON.stringify(whole)}`);
  await s.expect('after-gestures', []);
  check(p.problems.length === 0, `phone: ${p.problems.join('; ')}`);
  await context.close();
}

// After Ctrl+C and a key the program has ended: the picture is dimmed, the page says so in Japanese,
// keys are the browser's again, and a button starts the calculator afresh.
async function ended(browser) {
  where = 'the ended state';
  const context = await browser.createBrowserContext();
  const page = await lib.openPage(context, url, {width: 1100, height: 760});
  await page.keyboard.down('Control');
  await page.keyboard.press('c');
  await page.keyboard.up('Control');
  await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('中断しました'), {timeout: 3000})
    .catch(() => {});
  check((await liveText(page)).startsWith('中断しました'), `the notice is announced as '${await liveText(page)}'`);
  await page.keyboard.press('a');
  await page.waitForFunction(() => toneriaPage.exitCode !== null, {timeout: 3000}).catch(() => {});
  const state = await page.evaluate(() => {
    const m = document.getElementById('message');
    const c = document.getElementById('surface');
    return {hidden: m.hidden, text: m.textContent, dimmed: Number(getComputedStyle(c).opacity),
            label: c.getAttribute('aria-label'), focused: document.activeElement.id,
            restart: !document.getElementById('restart').hidden};
  });
  check(!state.hidden && state.text.startsWith('ﾄﾈﾘｱｱﾝｶｰ は終了しました'), `the ended page says '${state.text}'`);
  check(state.dimmed < 0.5, `the ended picture is not dimmed (opacity ${state.dimmed})`);
  check(state.label.includes('終了しました'), `the canvas still calls itself '${state.label}'`);
  check(state.restart && state.focused === 'restart', `the button that starts again is not there to press (${JSON.stringify(state)})`);
  await page.evaluate(() => {
    window.lastKeyPrevented = null;
    window.addEventListener('keydown', (e) => (window.lastKeyPrevented = e.defaultPrevented));
  });
  await page.keyboard.press('ArrowUp');
  check(await page.evaluate(() => window.lastKeyPrevented === false), 'the ended page still takes the arrow keys');
  await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.keyboard.press('Enter')]);
  await page.waitForFunction(() => toneriaPage.presents > 0, {timeout: 10000}).catch(() => {});
  await firstWords(page);
  const fresh = await page.evaluate(() => ({presents: toneriaPage.presents, exitCode: toneriaPage.exitCode,
                                            line: document.getElementById('status').textContent}));
  check(fresh.presents > 0 && fresh.exitCode === null && fresh.line === kDefaultLine,
        `the calculator did not start again: ${JSON.stringify(fresh)}`);
  await context.close();
}
// What a browser that cannot run the page shows: Japanese first, then English, in the middle of the
// page, and never the toolchain's own words.
async function messages(browser) {
  const cases = [
    {name: 'no JavaScript', javascript: false, says: 'JavaScript'},
    {name: 'no 2D canvas', setup: () => (HTMLCanvasElement.prototype.getContext = () => null), says: '2D'},
    {name: 'no WebAssembly', setup: () => delete window.WebAssembly, says: 'WebAssembly'},
    // Whichever way the page instantiates the program.
    {name: 'a failed start', setup: () => {
      WebAssembly.instantiate = () => Promise.reject(new Error('broken'));
      WebAssembly.Instance = function() { throw new Error('broken'); };
    }, says: 'could not start'},
  ];
  for (const c of cases) {
    where = c.name;
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    if (c.javascript === false) await page.setJavaScriptEnabled(false);
    if (c.setup) await page.evaluateOnNewDocument(c.setup);
    await page.setViewport({width: 900, height: 700, deviceScaleFactor: 0});
    await page.goto(url, {waitUntil: 'load'});
    if (c.javascript !== false) await page.waitForFunction(() => toneriaPage.exitCode !== null, {timeout: 5000}).catch(() => {});
    const shown = await page.evaluate(() => {
      const panel = [...document.querySelectorAll('.panel')].find((e) => e.getBoundingClientRect().width > 0);
      if (!panel) return null;
      const r = panel.getBoundingClientRect();
      return {text: panel.textContent.trim(), x: r.left + r.width / 2, y: r.top + r.height / 2};
    });
    if (!check(shown, `${c.name}: no message is shown`)) {
      await context.close();
      continue;
    }
    const japanese = /^[^\x00-\x7f]/.test(shown.text) && shown.text.indexOf('(') > shown.text.search(/[。]/);
    check(japanese && shown.text.includes(c.says), `${c.name}: the message is '${shown.text}'`);
    check(!/ASSERTIONS|Aborted|RuntimeError|broken/.test(shown.text), `${c.name}: the toolchain's words reached the page: '${shown.text}'`);
    check(Math.abs(shown.x - 450) < 2 && Math.abs(shown.y - 350) < 2, `${c.name}: the message is not in the middle (${shown.x}, ${shown.y})`);
    await context.close();
  }
}

(async () => {
  for (const [scale, run] of [[2.625, phone], [1, (b) => ended(b).then(() => messages(b))]]) {
    const browser = await lib.launch(scale);
    try {
      await run(browser);
    } catch (e) {
      check(false, `${e.stack || e}`);
    } finally {
      await browser.close();
    }
  }
  try {
    await fills();
  } catch (e) {
    check(false, `${e.stack || e}`);
  }
  console.log(failures ? `${failures} failure(s)` : 'all touch checks passed');
  process.exit(failures ? 1 : 0);
})();
