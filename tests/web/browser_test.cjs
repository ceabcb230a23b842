// The calculator's page in a browser engine, driven with real input events (mouse clicks, touch
// taps, keys, the on-page buttons): after every step the canvas holds exactly the pixels the replay
// tool draws for the same inputs, and the screen shows them crisp and whole, on a desktop and on a
// phone in both orientations. Also: the page's size and time to the first screen, F1/F2 kept from
// the browser, no CPU while idle, closing the page ends the program, and the served variant works
// offline from its service worker. The steps are the same in every engine; a step that an engine's
// driver cannot take is skipped there with its reason printed.
// Engines: chromium firefox webkit
// Usage: BROWSER_ENGINE=chromium|firefox|webkit node browser_test.cjs BUILD_WEB_DIR TONERIA_REPLAY OUT_DIR
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const lib = require('./browser_lib.cjs');

const [webDir, replay, outDir] = process.argv.slice(2).map((a) => a && path.resolve(a));
if (!outDir) {
  console.error('usage: node browser_test.cjs BUILD_WEB_DIR TONERIA_REPLAY OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(outDir, {recursive: true});
const single = path.join(webDir, 'toneria-anchor.html');
const kPageBudget = 200000;  // the single file, bytes: one file a phone loads at once
const kFirstScreenBudgetMs = 1000;
const kIdlePageCpuMs = 250;
const engine = lib.engine();

// Where the run is, for the watchdog: a browser that stops answering must fail the run, not hang it.
let where = 'start-up';
const kWatchdogMs = 240000;
setTimeout(() => {
  const waiting = lib.waitingFor();
  console.log(`FAIL: the browser tests hung at ${where}${waiting ? `, waiting for ${waiting}` : ''}; ` +
              `stopped after ${kWatchdogMs / 1000} s`);
  process.exit(1);
}, kWatchdogMs).unref();

let failures = 0;
function fail(what) {
  console.log(`FAIL: ${what}`);
  ++failures;
}
function check(ok, what) {
  if (!ok) fail(what);
  return ok;
}
// A step this engine cannot take: said, never counted as passed.
function skip(what, why) {
  console.log(`SKIP (${engine.name}): ${what}: ${why}`);
}

// One scenario: a page and the replay script that its inputs stand for.
class Session {
  constructor(name, page) {
    this.name = name;
    this.page = page;
    this.script = [];
    this.steps = 0;
  }

  // Expects the canvas to equal the replay of every input so far (a loaded machine may still be
  // working: the canvas has up to two seconds to get there).
  async expect(step, lines) {
    this.script.push(...lines);
    const name = `${this.name}-${String(++this.steps).padStart(2, '0')}-${step}`;
    where = name;
    const want = lib.replayPixels(replay, outDir, name, this.script);
    let got = null, diff = 0;
    for (let i = 0; i < 20; ++i) {
      got = await lib.canvasPixels(this.page);
      diff = lib.differingPixels(got, want);
      if (diff === 0) return true;
      await new Promise((r) => setTimeout(r, 100));
    }
    lib.rgbToPng(got, lib.W, lib.H, path.join(outDir, `${name}.page.png`));
    fail(`${this.name}, step '${step}': the canvas differs from the replay in ${diff} pixels ` +
         `(${name}.page.png against ${name}.replay.png in ${outDir})`);
    return false;
  }

  // Between whole scales each present puts into the display canvas only the part of the sharp
  // picture that the changed boxes influence; put together, that must be the picture resampled whole,
  // which the program draws after the room changes size and back.
  async expectSharpWhole(step, viewport) {
    where = `${this.name}, ${step}: the sharp picture`;
    const grab = (keep) => this.page.evaluate((keep) => {
      const c = document.getElementById('display');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      if (keep) window.sharpByBoxes = d;
      const b = window.sharpByBoxes;
      let differ = 0;
      for (let i = 0; i < d.length; i += 4) differ += d[i] !== b[i] || d[i + 1] !== b[i + 1] || d[i + 2] !== b[i + 2] ? 1 : 0;
      return {width: c.width, height: c.height, differ};
    }, keep);
    const before = await grab(true);
    const sized = (w, h, same) => this.page.waitForFunction((w, h, same) => {
      const c = document.getElementById('display');
      return (c.width === w && c.height === h) === same;
    }, {timeout: 5000}, w, h, same);
    await this.page.setViewport({...viewport, height: viewport.height - 40, deviceScaleFactor: 0});
    await sized(before.width, before.height, false);
    await this.page.setViewport({...viewport, deviceScaleFactor: 0});
    await sized(before.width, before.height, true);
    const whole = await grab(false);
    check(whole.differ === 0, `${this.name}, step '${step}': the sharp picture put box by box differs from the ` +
          `picture resampled whole in ${whole.differ} of ${whole.width} x ${whole.height} pixels`);
    // Where the surface is one colour all around, the filter can only give that colour back: a
    // picture resampled from bytes in another order, or from the wrong place, would not.
    const flat = await this.page.evaluate(() => {
      const s = document.getElementById('surface'), c = document.getElementById('display');
      const sw = s.width, sh = s.height, src = s.getContext('2d').getImageData(0, 0, sw, sh).data;
      const dst = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      const around = 3;
      const same = (a, b) => src[a] === src[b] && src[a + 1] === src[b + 1] && src[a + 2] === src[b + 2];
      let checked = 0, differ = 0;
      for (let y = 0; y < c.height; ++y) {
        const sy = Math.floor(((y + 0.5) * sh) / c.height);
        if (sy < around || sy >= sh - around) continue;
        for (let x = 0; x < c.width; ++x) {
          const sx = Math.floor(((x + 0.5) * sw) / c.width);
          if (sx < around || sx >= sw - around) continue;
          const centre = (sy * sw + sx) * 4;
          let uniform = true;
          for (let dy = -around; dy <= around && uniform; ++dy) {
            for (let dx = -around; dx <= around && uniform; ++dx) uniform = same(centre, ((sy + dy) * sw + sx + dx) * 4);
          }
          if (!uniform) continue;
          ++checked;
          const d = (y * c.width + x) * 4;
          if (dst[d] !== src[centre] || dst[d + 1] !== src[centre + 1] || dst[d + 2] !== src[centre + 2]) ++differ;
        }
      }
      return {checked, differ, total: c.width * c.height};
    });
    check(flat.checked > flat.total / 2 && flat.differ === 0,
          `${this.name}, step '${step}': the sharp picture differs from the surface's colour in ${flat.differ} of the ` +
          `${flat.checked} pixels (of ${flat.total}) where the surface is one colour all around`);
  }

  // Grows the program's memory through its own allocator, as a long session may: the buffer that
  // both canvases' views were made of is replaced and detached. Fails loudly if it did not grow, as
  // then nothing after it tests the page's following of the new buffer.
  async growMemory() {
    where = `${this.name}: growing the program's memory`;
    const m = await this.page.evaluate(() => {
      const program = toneriaPage.program;
      if (!program) return null;
      const old = program.HEAPU8.buffer;
      const before = old.byteLength;
      // As large as the whole memory, so no free room inside it can hold the block.
      const block = program._malloc(before);
      program._free(block);
      return {before, after: program.HEAPU8.buffer.byteLength, detached: old.byteLength === 0, block};
    });
    if (!check(m, `${this.name}: the page keeps no program (toneriaPage.program) to grow the memory of`)) return false;
    console.log(`${this.name}: the program's memory: ${m.before} bytes, ${m.after} after the growth`);
    return check(m.block !== 0 && m.after > m.before && m.detached,
                 `${this.name}: the program's memory did not grow (${JSON.stringify(m)})`);
  }

  async click(x, y) {
    const p = await lib.pagePoint(this.page, x, y);
    await this.page.mouse.click(p.x, p.y);
  }
  async dblclick(x, y) {
    // Two presses, the second one marked as the second click by the browser as well.
    const p = await lib.pagePoint(this.page, x, y);
    await this.page.mouse.click(p.x, p.y, {count: 2});
  }
  async tap(x, y) {
    const p = await lib.pagePoint(this.page, x, y);
    await this.page.touchscreen.tap(p.x, p.y);
  }
  async tapButton(label) {
    const box = await this.page.evaluate((label) => {
      const b = [...document.querySelectorAll('#keys button')].find((e) => e.textContent.includes(label));
      if (!b) return null;
      const r = b.getBoundingClientRect();
      return {x: r.left + r.width / 2, y: r.top + r.height / 2, visible: r.width > 0 && r.height > 0};
    }, label);
    if (!check(box && box.visible, `${this.name}: no visible button '${label}'`)) return;
    await this.page.touchscreen.tap(box.x, box.y);
  }
  async key(k, modifier) {
    if (modifier) await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(k);
    if (modifier) await this.page.keyboard.up(modifier);
  }

  // The whole surface is on the screen, undistorted, and each of its pixels is a crisp block.
  async expectShown(what) {
    const shot = await lib.displayed(this.page);
    const surface = await lib.canvasPixels(this.page);
    const inside = shot.left >= 0 && shot.top >= 0 && shot.left + shot.width <= shot.viewW + 0.01 &&
                   shot.top + shot.height <= shot.viewH + 0.01;
    check(inside, `${this.name} ${what}: the surface runs off the viewport (${JSON.stringify(shot)})`);
    check(Math.abs(shot.width / shot.height - lib.W / lib.H) < 1e-3,
          `${this.name} ${what}: the surface is distorted (${shot.width} x ${shot.height})`);
    if (shot.scale >= 1) {
      const bad = lib.crispMismatches(shot, surface);
      check(bad === 0, `${this.name} ${what}: ${bad} surface pixels are not shown as crisp ${shot.scale}x${shot.scale} blocks`);
    }
    return shot;
  }
}

// No page errors or console errors.
async function checkProblems(what, page) {
  if (!engine.can.events) {
    skip(`${what}: no page errors or console errors before the first screen`, engine.lacks.events);
  }
  const problems = await lib.pageProblems(page);
  check(problems.length === 0, `${what}: ${problems.join('; ')}`);
}

async function desktop(browser) {
  // At two device pixels per CSS pixel 2 x 2 per pixel would fill only 85 % of the height: the
  // surface is shown larger, through the sharp filter.
  const context = await browser.createBrowserContext();
  const page = await lib.openPage(context, `file://${single}`, {width: 1280, height: 800});
  const s = new Session('desktop', page);

  const firstScreen = await page.evaluate(() => {
    const m = performance.getEntriesByName('toneria-first-screen')[0];
    const nav = performance.getEntriesByType('navigation')[0];
    return {firstScreen: m.startTime, load: nav.loadEventEnd, domContentLoaded: nav.domContentLoadedEventEnd};
  });
  console.log(`first main screen ${firstScreen.firstScreen.toFixed(0)} ms after navigation start ` +
              `(load event ${firstScreen.load.toFixed(0)} ms)`);
  check(firstScreen.firstScreen <= kFirstScreenBudgetMs,
        `the first main screen took ${firstScreen.firstScreen.toFixed(0)} ms, over ${kFirstScreenBudgetMs} ms`);
  check((await page.title()) === 'ﾄﾈﾘｱｱﾝｶｰ', `the page title is '${await page.title()}'`);
  const fetched = page.requests.filter((u) => u !== `file://${single}` && !u.startsWith('data:'));
  check(fetched.length === 0, `the single page fetched ${fetched.join(', ')}`);

  await s.expect('start', []);
  const shot = await s.expectShown('at ratio 2');
  check(shot.scale === 0, `desktop at ratio 2: the surface is shown at scale ${shot.scale}, not through the sharp filter`);

  // After the memory grew, the first present must put from views of its new buffer into both the
  // surface and the sharp picture, or the page would show a blank or stale canvas.
  await s.growMemory();
  await s.click(880, 105);
  await s.expect('fc-plus', ['click 880 105']);
  // A view kept of the old buffer is empty: the put from it throws in some engines, which ends the
  // program before the sharp picture can be compared.
  await checkProblems('desktop after the memory grew', page);
  await s.expectSharpWhole('fc-plus after the memory grew', {width: 1280, height: 800});
  await s.click(580, 480);
  await s.expect('m20', ['click 580 480']);
  await s.key('ArrowRight');
  await s.expect('right', ['key right']);
  await s.click(350, 630);
  await s.expect('scale-250', ['click 350 630']);
  await s.click(580, 339);
  await s.expect('gap', ['click 580 339']);
  // Both canvases taken away by the browser and given back blank are drawn again whole (the sharp
  // one is then checked against the picture resampled whole).
  await page.evaluate(() => {
    for (const c of [document.getElementById('surface'), document.getElementById('display')]) {
      c.getContext('2d').clearRect(0, 0, c.width, c.height);
      c.dispatchEvent(new Event('contextrestored'));
    }
  });
  await s.expect('restored', []);
  await s.expectSharpWhole('gap', {width: 1280, height: 800});
  await s.key('ArrowUp');
  await s.expect('up', ['key up']);
  // The second press of a double-click is no press: FC+ goes up by one.
  await s.dblclick(880, 105);
  await s.expect('fc-plus-double', ['dblclick 880 105']);
  // A press on the white beside the surface is a press at a position past its edge, as on the desktop.
  await s.click(1040, 300);
  await s.expect('beside', ['click 1040 300']);
  // A mouse that left the page between two quick presses makes the second one a press of its own.
  if (engine.can.leave) {
    const p = await lib.pagePoint(page, 880, 105);
    const started = Date.now();
    await page.mouse.click(p.x, p.y);
    await page.mouse.move(-20, -20);
    await page.mouse.click(p.x, p.y);
    const apart = Date.now() - started;
    await s.expect('left-between', ['click 880 105', 'click 880 105']);
    if (apart >= 300) console.log(`NOTE: the presses around the leave were ${apart} ms apart, too far to pair anyway`);
  } else {
    skip('a leave between two presses', engine.lacks.leave);
  }

  // F1 and F2 are the calculator's, not the browser's.
  await page.evaluate(() => {
    window.lastKeyPrevented = null;
    window.addEventListener('keydown', (e) => (window.lastKeyPrevented = e.defaultPrevented));
  });
  await s.key('F1');
  await s.expect('help', ['key f1']);
  check(await page.evaluate(() => window.lastKeyPrevented === true), 'F1 was left to the browser');
  await s.key('l', 'Control');
  await s.expect('about', ['key ctrl+l']);
  await s.key('l', 'Control');
  await s.expect('from-about', ['key ctrl+l']);
  await s.key('F2');
  await s.expect('formula', ['key f2']);
  check(await page.evaluate(() => window.lastKeyPrevented === true), 'F2 was left to the browser');
  await s.click(500, 30);
  await s.expect('from-formula', ['click 500 30']);
  // The Clear key and Shift+Home are the about key too.
  await s.key('F1');
  await s.expect('help2', ['key f1']);
  await s.key('Clear');
  await s.expect('about-clear', ['key clear']);
  await s.key('Home', 'Shift');
  await s.expect('from-about-shift-home', ['key shift+home']);
  // A key the program has no use for stays the browser's.
  await s.key('F5');
  check(await page.evaluate(() => window.lastKeyPrevented === false), 'F5 was taken from the browser');
  await s.key('F1');
  await s.expect('help3', ['key f1']);
  await s.click(400, 50);
  await s.expect('from-help', ['click 400 50']);
  // Typed characters reach the program as their codes; on the main screen they change nothing.
  await page.keyboard.type('a5');
  await s.expect('typed', ['key a', 'key 5']);

  // An idle page costs no CPU: the program sleeps in the browser's event loop.
  if (engine.can.cdp) {
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const busy = async () => {
      const m = (await cdp.send('Performance.getMetrics')).metrics;
      return m.find((x) => x.name === 'TaskDuration').value;
    };
    const before = await busy();
    await new Promise((r) => setTimeout(r, 2000));
    const idleMs = ((await busy()) - before) * 1000;
    console.log(`idle: ${idleMs.toFixed(1)} ms of main-thread work in 2 s`);
    check(idleMs < 50, `the idle page worked ${idleMs.toFixed(1)} ms in 2 s`);
  } else {
    // Without the page's own task time, the CPU time of the processes that run pages: a program
    // that polled instead of sleeping would take a core's worth.
    const before = lib.pageCpuMs(browser);
    await new Promise((r) => setTimeout(r, 2000));
    const idleMs = lib.pageCpuMs(browser) - before;
    console.log(`idle: ${idleMs.toFixed(0)} ms of CPU in the page processes in 2 s`);
    check(idleMs < kIdlePageCpuMs, `the idle page's processes used ${idleMs.toFixed(0)} ms of CPU in 2 s`);
  }

  // Ctrl+C shows the notice; the next key ends the program, and the page says so.
  await s.key('c', 'Control');
  await s.expect('notice', ['key ctrl+c']);
  await s.key('a');
  await page.waitForFunction(() => toneriaPage.exitCode !== null, {timeout: 3000}).catch(() => {});
  check(await page.evaluate(() => toneriaPage.exitCode === 0), 'after Ctrl+C and a key the program did not end with 0');
  check(await page.evaluate(() => !document.getElementById('message').hidden), 'the page does not say the program ended');
  await checkProblems('desktop', page);
  await context.close();

  // Leaving the page ends the program; one that is only kept for the back button stays.
  where = 'leaving the page';
  const context2 = await browser.createBrowserContext();
  const page2 = await lib.openPage(context2, `file://${single}`, {width: 1100, height: 760});
  await page2.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: true})));
  await new Promise((r) => setTimeout(r, 200));
  check(await page2.evaluate(() => toneriaPage.exitCode === null), 'a page kept in the back-forward cache ended the program');
  await page2.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: false})));
  await page2.waitForFunction(() => toneriaPage.exitCode !== null, {timeout: 3000}).catch(() => {});
  check(await page2.evaluate(() => toneriaPage.exitCode === 0), 'leaving the page did not end the program with 0');
  await context2.close();

  // Leaving it while a long burst of keys is still being worked off ends it too, within seconds. The
  // burst is made in the page (untrusted events, which the page handles alike) so that it is one.
  const context3 = await browser.createBrowserContext();
  const page3 = await lib.openPage(context3, `file://${single}`, {width: 1100, height: 760});
  const started = Date.now();
  await page3.evaluate(() => {
    for (let i = 0; i < 300; ++i) {
      for (const key of ['ArrowUp', 'ArrowDown', 'ArrowRight', 'ArrowLeft']) {
        const keyCode = {ArrowUp: 38, ArrowDown: 40, ArrowRight: 39, ArrowLeft: 37}[key];
        window.dispatchEvent(new KeyboardEvent('keydown', {key, keyCode, cancelable: true}));
      }
    }
    window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: false}));
  });
  await page3.waitForFunction(() => toneriaPage.exitCode !== null, {timeout: 5000}).catch(() => {});
  check(await page3.evaluate(() => toneriaPage.exitCode === 0), 'leaving the page during a burst of keys did not end the program');
  console.log(`leaving during a burst of 1200 keys: ended after ${Date.now() - started} ms`);
  await context3.close();
}

async function phone(browser, orientation) {
  const portrait = orientation === 'portrait';
  const context = await browser.createBrowserContext();
  const page = await lib.openPage(context, `file://${single}`, {
    width: portrait ? 412 : 915, height: portrait ? 915 : 412, isMobile: true, hasTouch: true, isLandscape: !portrait,
  });
  const s = new Session(`phone-${orientation}`, page);
  await s.expect('start', []);
  const shot = await s.expectShown('at start');
  console.log(`phone ${orientation}: surface shown at ${shot.width.toFixed(1)} x ${shot.height.toFixed(1)} CSS px, ` +
              `${shot.scale} device pixel(s) per surface pixel`);
  // Taps land on the right cells: D25 in the grid, FC+, a length on the scale.
  await s.tap(745, 565);
  await s.expect('tap-d25', ['click 745 565']);
  await s.tap(880, 105);
  await s.expect('tap-fc-plus', ['click 880 105']);
  await s.tap(250, 630);
  await s.expect('tap-scale', ['click 250 630']);
  await s.expectShown('after taps');
  // The buttons stand in for F1, F2 and the about key.
  await s.tapButton('F1');
  await s.expect('button-help', ['key f1']);
  await s.tapButton('バージョン');
  await s.expect('button-about', ['key clear']);
  await s.tapButton('バージョン');
  await s.expect('button-from-about', ['key clear']);
  await s.tapButton('F2');
  await s.expect('button-formula', ['key f2']);
  await s.expectShown('formula screen');
  await s.tap(500, 30);
  await s.expect('tap-from-formula', ['click 500 30']);
  await checkProblems(`phone ${orientation}`, page);
  await context.close();
}

// A laptop at 150 %: larger than one device pixel per surface pixel, through the sharp filter, and
// clicks land.
async function laptop(browser) {
  const context = await browser.createBrowserContext();
  const page = await lib.openPage(context, `file://${single}`, {width: 1280, height: 720});
  const s = new Session('laptop', page);
  await s.expect('start', []);
  const shot = await s.expectShown('at ratio 1.5');
  check(shot.scale === 0, `laptop at ratio 1.5: the surface is shown at scale ${shot.scale}, not through the sharp filter`);
  await s.click(580, 645);
  await s.expect('m36', ['click 580 645']);
  await context.close();
}

// A plain static server for the served variant: the page, its manifest, worker and icons; the files
// named in `missing` it answers with 404.
function serve(dir, missing = []) {
  const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.webmanifest': 'application/manifest+json',
                 '.png': 'image/png', '.svg': 'image/svg+xml'};
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    const file = path.join(dir, name);
    if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory() || missing.includes(name)) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A window smaller than the surface scales it down, undistorted, and clicks still land on the right
// cells; a browser without what the page needs says so instead of showing nothing.
async function smallAndOld(browser) {
  const context = await browser.createBrowserContext();
  const page = await lib.openPage(context, `file://${single}`, {width: 1280, height: 800});
  const s = new Session('small', page);
  await page.setViewport({width: 700, height: 500, deviceScaleFactor: 0});
  await page.waitForFunction(() => document.getElementById('surface').getBoundingClientRect().width < 800);
  const shot = await s.expectShown('in a 700 x 500 window');
  check(shot.scale === 0 && shot.width > 690, `small: the surface is not scaled down to the window (${shot.width} px wide)`);
  await s.click(580, 480);
  await s.expect('m20', ['click 580 480']);
  await s.click(870, 105);
  await s.expect('fc-plus', ['click 870 105']);
  check(await page.evaluate(() => getComputedStyle(document.getElementById('keys')).display === 'none'),
        'small: the function-key buttons show without a touch screen');
  await context.close();

  if (!engine.can.preload) {
    skip('a browser without DecompressionStream', engine.lacks.preload);
    return;
  }
  where = 'a browser without DecompressionStream';
  const old = await browser.createBrowserContext();
  const oldPage = await old.newPage();
  await oldPage.evaluateOnNewDocument(() => delete window.DecompressionStream);
  await oldPage.goto(`file://${single}`, {waitUntil: 'load'});
  await oldPage.waitForFunction(() => toneriaPage.exitCode !== null, {timeout: 5000}).catch(() => {});
  const said = await oldPage.evaluate(() => document.getElementById('message').hidden ? '' : document.getElementById('message').textContent);
  check(said.includes('DecompressionStream'), `a browser without DecompressionStream is told '${said}'`);
  await old.close();
}

async function served(browser) {
  where = 'the served variant';
  const server = await serve(path.join(webDir, 'app'));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const context = await browser.createBrowserContext();
  const page = await lib.openPage(context, url, {width: 1100, height: 760});
  const manifest = await page.evaluate(async () => {
    const href = document.querySelector('link[rel="manifest"]').href;
    return (await fetch(href)).json();
  });
  check(manifest.display === 'standalone' && manifest.start_url && manifest.icons.some((i) => i.sizes === '256x256'),
        `the manifest cannot install the page: ${JSON.stringify(manifest)}`);
  await page.waitForFunction(async () => (await navigator.serviceWorker.ready) && navigator.serviceWorker.controller !== null,
                             {timeout: 10000}).catch(() => {});
  const controlled = await page.evaluate(() => navigator.serviceWorker.controller !== null);
  if (check(controlled, 'the service worker does not control the served page')) {
    // Offline, and with the server gone, the page still comes up from the worker's cache.
    // The browser may keep its connections open; they must not hold the server up.
    await new Promise((r) => {
      server.close(r);
      server.closeAllConnections();
    });
    if (engine.can.offline) await page.setOfflineMode(true);
    else skip('the served page offline', `${engine.lacks.offline}; the page is reloaded with its server gone only`);
    await page.reload({waitUntil: 'load'});
    await page.waitForFunction(() => toneriaPage.presents > 0, {timeout: 10000}).catch(() => {});
    const s = new Session('served-offline', page);
    await s.expect('start', []);
    await s.click(580, 480);
    await s.expect('m20', ['click 580 480']);
    // The formula picture, which the page fetches only when its screen first asks, is cached too.
    await s.key('F2');
    await s.expect('formula', ['key f2']);
  } else {
    server.close();
    server.closeAllConnections();
  }
  await context.close();
}

// A formula picture the page cannot get is a picture that fails to load: the program rebuilds its
// main screen, as after any failed load, and goes on.
async function servedWithoutPicture(browser) {
  where = 'the served variant without its formula picture';
  const server = await serve(path.join(webDir, 'app'), ['formula.dib.gzip']);
  const context = await browser.createBrowserContext();
  const page = await lib.openPage(context, `http://127.0.0.1:${server.address().port}/`, {width: 1100, height: 760});
  const s = new Session('served-no-picture', page);
  await s.expect('start', []);
  await s.key('ArrowUp');
  await s.expect('d-up', ['key up']);
  await s.key('F2');
  await s.expect('no-picture', ['fail image', 'key f2']);
  await s.click(580, 480);
  await s.expect('m20', ['click 580 480']);
  await context.close();
  server.close();
  server.closeAllConnections();
}

(async () => {
  const size = fs.statSync(single).size;
  console.log(`page size: ${size} bytes (${(size / 1048576).toFixed(2)} MiB)`);
  check(size <= kPageBudget, `the page is ${size} bytes, over ${kPageBudget}`);
  // A desktop screen at twice the pixels of its layout, a laptop at 1.5, a phone at 2.6, and a plain one.
  const scenarios = [
    {name: 'desktop', scale: 2, run: desktop},
    {name: 'laptop', scale: 1.5, run: laptop},
    {name: 'phone', scale: 2.6, touch: true, run: (b) => phone(b, 'portrait').then(() => phone(b, 'landscape'))},
    {name: 'small window and old browser, served', scale: 1, run: (b) => smallAndOld(b).then(() => served(b)).then(() => servedWithoutPicture(b))},
  ];
  console.log(`engine: ${engine.name}`);
  for (const {name, scale, touch, run} of scenarios) {
    if (touch && !engine.can.touch) {
      skip(name, `needs a touch screen: ${engine.lacks.touch}`);
      continue;
    }
    if (!engine.can.scale(scale)) {
      skip(name, `cannot run at ${scale} device pixels per CSS pixel: ${engine.lacks.scale}`);
      continue;
    }
    where = `${name} at device scale ${scale}`;
    const started = Date.now();
    const browser = await engine.launch(scale, {touch});
    try {
      await run(browser);
    } catch (e) {
      fail(`${name}: ${e.stack || e}`);
    } finally {
      await browser.close();
    }
    console.log(`${name}: ${((Date.now() - started) / 1000).toFixed(1)} s`);
  }
  console.log(failures ? `${engine.name}: ${failures} failure(s)` : `${engine.name}: all browser checks passed`);
  process.exit(failures ? 1 : 0);
})();
