// The calculator's page next to two bare canvas pages of the same size, in each browser engine that
// runs here: bare.html puts one frame on load and a compact box per press; damage.html shows the
// calculator's own first main screen and answers each press with the calculator's own change and the
// box the calculator's page puts for it, from the real program's frames (toneria-bench-frames of
// the native build). Measured: the time from navigation to the first main screen (the end of the
// first present, and where the driver can instrument the page before its scripts, the end of the
// frame that shows it), and from a press to the present that changes the canvas. Every round opens
// each page in a fresh browser context, in an order that rotates from round to round, so that a
// machine shared with other work slows them alike.
// With --before OTHER_BUILD_WEB_DIR another build's two pages join the same rounds, for a before and
// after in one run.
// The viewport is 1280 x 720 CSS pixels at one device pixel each, where the calculator shows its
// surface at scale 1 as the bare pages do; --viewport 1280x800, for one, has it draw the sharp
// picture of a fractional size instead, which the bare pages have nothing like. --isolated serves the
// pages isolated from other origins, for the browsers' fine clocks.
// Usage: node bench.cjs BUILD_WEB_DIR --native BUILD_DIR [--rounds N] [--clicks N]
//                       [--engines chromium,firefox,webkit] [--before OTHER_BUILD_WEB_DIR]
//                       [--viewport WxH] [--isolated]
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const {execFileSync} = require('node:child_process');
const lib = require('../../tests/web/browser_lib.cjs');

const args = process.argv.slice(2);
const webDir = path.resolve(args[0] || 'build-web');
function option(name, fallback) {
  const i = args.indexOf(`--${name}`);
  return i >= 0 ? args[i + 1] : fallback;
}
// A count that is not a whole number in its range would run nothing and still print a table.
function count(name, fallback, max) {
  const text = String(option(name, fallback));
  if (!/^[0-9]+$/.test(text) || Number(text) < 1 || Number(text) > max) {
    console.error(`bench.cjs: --${name} must be a whole number from 1 to ${max}, not '${text}'`);
    process.exit(2);
  }
  return Number(text);
}
const rounds = count('rounds', 10, 1000);
const clicks = count('clicks', 6, 1000);
const engines = option('engines', 'chromium,firefox,webkit').split(',');
const beforeDir = option('before', null) && path.resolve(option('before'));
const viewportText = String(option('viewport', '1280x720'));
if (!/^[1-9][0-9]{2,3}x[1-9][0-9]{2,3}$/.test(viewportText)) {
  console.error(`bench.cjs: --viewport must be WIDTHxHEIGHT in CSS pixels (100 to 9999), not '${viewportText}'`);
  process.exit(2);
}
const [viewWidth, viewHeight] = viewportText.split('x').map(Number);
// Isolated from other origins, a page gets the browser's fine clock (microseconds instead of 0.1 ms
// in Chromium and 1 ms in Firefox), which a press of well under a millisecond needs; it also starts
// a few milliseconds later, bare page and calculator alike.
const isolated = args.includes('--isolated');
const nativeDir = option('native', null) && path.resolve(option('native'));
const framesTool = nativeDir && path.join(nativeDir, 'toneria-bench-frames');
if (!framesTool || !fs.existsSync(framesTool)) {
  console.error(`bench.cjs: --native must name a native build with toneria-bench-frames (make build), not '${nativeDir}'`);
  process.exit(2);
}
const damageFile = path.join(webDir, 'bench-web-damage.bin');

// The calculator's presses in surface pixels: two materials in turn, M20 and M36.
const surfacePresses = [[580, 480], [580, 645]];
const W = 1000, H = 680;
const tile = 16;

// The one box the calculator's page puts for a change from shown to next: its window compares the
// surface in rows of 16-pixel tiles and puts the box around every tile row that differs, the row's
// whole 16 pixels wide.
function pageBox(shown, next) {
  let x1 = W, y1 = H, x2 = -1, y2 = -1;
  for (let y = 0; y < H; ++y) {
    for (let x0 = 0; x0 < W; x0 += tile) {
      const end = Math.min(W, x0 + tile);
      let i = y * W + x0;
      while (i < y * W + end && shown[i] === next[i]) ++i;
      if (i === y * W + end) continue;
      x1 = Math.min(x1, x0), x2 = Math.max(x2, end - 1), y1 = Math.min(y1, y), y2 = Math.max(y2, y);
    }
  }
  return x2 < 0 ? [0, 0, 0, 0] : [x1, y1, x2 - x1 + 1, y2 - y1 + 1];
}

// The changes of the presses, in the order a page gets them: from the first main screen to the first
// material, then round the cycle of materials, which comes back to the first material's picture, so
// any number of presses replays the same few changes.
const changeOfPress = (k) => (k <= surfacePresses.length ? k - 1 : 1 + ((k - 2) % surfacePresses.length));

// damage.bin for damage.html, from the real program's frames: the first main screen and, for each
// change, the runs of pixels it alters and the page's box for it. Returns the box of each of the
// presses a page gets and the picture after them, RGB.
function makeDamage() {
  const points = [...surfacePresses, surfacePresses[0]].map((p) => p.join(','));
  const framesFile = `${damageFile}.frames`;
  execFileSync(framesTool, [framesFile, ...points], {stdio: ['ignore', 'inherit', 'inherit']});
  const bytes = fs.readFileSync(framesFile);
  fs.rmSync(framesFile);
  const frameBytes = (i) => bytes.subarray(i * W * H * 4, (i + 1) * W * H * 4);
  const frames = Array.from({length: points.length + 1}, (_, i) => new Uint32Array(bytes.buffer, bytes.byteOffset + i * W * H * 4, W * H));
  if (!frameBytes(1).equals(frameBytes(points.length))) {
    throw new Error('the presses do not come back to the first material\'s picture');
  }
  const changes = points.length;
  const head = [changes];
  const body = [];
  const boxes = [];
  for (let k = 1; k <= changes; ++k) {
    const [shown, next] = [frames[k - 1], frames[k]];
    const runs = [];
    const pixels = [];
    for (let i = 0; i < W * H; ++i) {
      if (shown[i] === next[i]) continue;
      if (runs.length && runs[runs.length - 2] + runs[runs.length - 1] === i) ++runs[runs.length - 1];
      else runs.push(i, 1);
      pixels.push(next[i]);
    }
    const box = pageBox(shown, next);
    boxes.push(box);
    head.push(...box, runs.length / 2, pixels.length);
    body.push(Uint32Array.from(runs), Uint32Array.from(pixels));
  }
  const buffers = [Uint32Array.from(head), ...body, frames[0]].map((a) => Buffer.from(a.buffer, a.byteOffset, a.byteLength));
  fs.writeFileSync(damageFile, Buffer.concat(buffers));
  const last = frameBytes(changeOfPress(clicks) + 1);
  const rgb = Buffer.alloc(W * H * 3);
  for (let i = 0; i < W * H; ++i) last.copy(rgb, 3 * i, 4 * i, 4 * i + 3);
  return {boxes: Array.from({length: clicks}, (_, k) => boxes[changeOfPress(k + 1)]), last: rgb};
}

// Served over loopback, as a user would serve them, with nothing kept between contexts.
function serve() {
  const roots = {'/bare/': __dirname, '/single/': webDir, '/app/': path.join(webDir, 'app')};
  const files = {'/bare/damage.bin': damageFile};
  if (beforeDir) Object.assign(roots, {'/before-single/': beforeDir, '/before-app/': path.join(beforeDir, 'app')});
  const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.css': 'text/css', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
                 '.svg': 'image/svg+xml'};
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x').pathname;
    const prefix = Object.keys(roots).find((p) => url.startsWith(p));
    const file = files[url] || (prefix && path.join(roots[prefix], url.slice(prefix.length) || 'index.html'));
    if (!file || (!files[url] && !file.startsWith(roots[prefix])) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-store',
                        ...(isolated ? {'Cross-Origin-Opener-Policy': 'same-origin', 'Cross-Origin-Embedder-Policy': 'require-corp'} : {})});
    res.end(fs.readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Where a press lands for each page, in CSS pixels: two materials in turn for the calculator, mapped
// through wherever the page placed its surface; anywhere on a bare canvas.
async function pressPoints(page, kind) {
  if (kind.startsWith('bare')) return [[400, 300], [410, 300]];
  const r = await page.evaluate(() => {
    const b = document.getElementById('surface').getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  return surfacePresses.map(([x, y]) => [r.left + ((x + 0.5) * r.width) / 1000, r.top + ((y + 0.5) * r.height) / 680]);
}

// In the page before any of its own scripts: the time of each press, and a hook that stamps every
// present (the page's own present functions are wrapped once it has started).
function instrument() {
  // The first screen's frame: the first task after the rendering that follows the mark, that is once
  // the browser has laid out, painted and handed on the frame with the picture in it.
  const mark = performance.mark.bind(performance);
  performance.mark = (name, ...rest) => {
    if (name === 'toneria-first-screen') requestAnimationFrame(() => setTimeout(() => mark('bench-first-frame')));
    return mark(name, ...rest);
  };
  window.benchPresses = [];
  window.benchPresents = [];
  window.benchPresented = () => window.benchPresents.push(performance.now());
  window.benchBoxes = [];
  window.addEventListener('pointerdown', (e) => window.benchPresses.push(e.timeStamp), true);
}
function wrapPresents() {
  if (typeof toneriaPage === 'undefined') return;
  for (const key of Object.keys(toneriaPage)) {
    if (!key.startsWith('present') || typeof toneriaPage[key] !== 'function') continue;
    const f = toneriaPage[key];
    toneriaPage[key] = function (...a) {
      // Which boxes each press had put, to hold against the bare page's.
      if (key === 'presentBoxes') window.benchBoxes.push([window.benchPresses.length, ...a[2]]);
      const r = f.apply(this, a);
      window.benchPresented();
      return r;
    };
  }
}
const presentedCount = () => (typeof toneriaPage !== 'undefined' ? toneriaPage.presents : window.bare?.presents);
const firstScreen = () => performance.getEntriesByName('toneria-first-screen')[0]?.startTime ?? null;
const firstFrame = () => performance.getEntriesByName('bench-first-frame')[0]?.startTime ?? null;

// One page in one fresh context of an engine of the browser tests: the first screen, then presses one
// after the other, each timed from the press to the last present it caused (at a fractional size the
// sharp picture, which is what shows, is put after the surface's).
async function runPage(engine, browser, url, kind, readBack) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport({width: viewWidth, height: viewHeight, deviceScaleFactor: 1});
    // The instrument goes in before the page's own scripts where the driver can put it there, else
    // as early as it lets: right after navigation, before the program's first present is read.
    if (engine.can.preload) await page.evaluateOnNewDocument(instrument);
    await page.goto(url, {waitUntil: 'load'});
    await page.waitForFunction(presentedCount, {timeout: 20000, polling: 20});
    const first = await page.evaluate(firstScreen);
    let frame = null;
    if (engine.can.preload) {
      await page.waitForFunction(firstFrame, {timeout: 5000, polling: 5});
      frame = await page.evaluate(firstFrame);
    } else {
      await page.evaluate(instrument);
    }
    await page.evaluate(wrapPresents);
    const times = [];
    const points = await pressPoints(page, kind);
    for (let i = 0; i < clicks; ++i) {
      const before = await page.evaluate(() => window.benchPresents.length);
      const [x, y] = points[i % points.length];
      await page.mouse.click(x, y);
      await page.waitForFunction((n) => window.benchPresents.length > n, {timeout: 5000, polling: 5}, before);
      // Let the program finish its cycle and go back to waiting before the next press.
      await new Promise((r) => setTimeout(r, 60));
      times.push(await page.evaluate(() => {
        const press = window.benchPresses[window.benchPresses.length - 1];
        return window.benchPresents[window.benchPresents.length - 1] - press;
      }));
    }
    const boxes = kind.startsWith('bare') ? null : await page.evaluate(() => window.benchBoxes);
    const shown = readBack ? await lib.canvasPixels(page) : null;
    return {first, frame, clicks: times, boxes, shown};
  } finally {
    await context.close();
  }
}

function stats(values) {
  const v = values.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!v.length) return null;
  const mid = v.length >> 1;
  return {min: v[0], median: v.length % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2, max: v[v.length - 1], n: v.length};
}
const ms = (v) => v.toFixed(v < 10 ? 2 : 1);
const fmt = (s) => (s ? `${ms(s.min)} / ${ms(s.median)} / ${ms(s.max)}` : 'n/a');

// The boxes a calculator page put for each press, held against the box damage.html puts for it: a
// floor with other damage than the page's would measure something else.
function boxesDiffer(runs, expected) {
  const differ = [];
  for (const boxes of runs) {
    for (let k = 1; k <= expected.length; ++k) {
      const put = boxes.filter((b) => b[0] === k).flatMap((b) => b.slice(1));
      if (put.join() !== expected[k - 1].join()) differ.push(`press ${k}: [${put.join(', ')}] against [${expected[k - 1].join(', ')}]`);
    }
  }
  return differ;
}

async function benchEngine(name, base, out, damage) {
  const damageBoxes = damage.boxes;
  const pages = {bare: `${base}/bare/bare.html`, 'bare-damage': `${base}/bare/damage.html`, page: `${base}/single/toneria-anchor.html`, served: `${base}/app/`};
  if (beforeDir) Object.assign(pages, {'page-before': `${base}/before-single/toneria-anchor.html`, 'served-before': `${base}/before-app/`});
  const kinds = Object.keys(pages);
  const engine = lib.engine(name);
  const browser = await engine.launch(1);
  const runner = (url, kind, readBack = false) => runPage(engine, browser, url, kind, readBack);
  const stop = () => browser.close();
  const results = Object.fromEntries(kinds.map((k) => [k, {first: [], frame: [], clicks: [], boxes: []}]));
  try {
    // Warms the engine's own caches (its binary's pages, its code cache for the test harness) once,
    // and reads back what each page shows after its presses: the bare page with the calculator's
    // damage must end on the calculator's picture, as the calculator's pages do.
    for (const k of kinds) {
      const r = await runner(pages[k], k, k !== 'bare');
      const n = r.shown ? lib.differingPixels(r.shown, damage.last) : 0;
      if (n) console.log(`  ${k}: after its presses ${n} pixels differ from the program's frame`);
    }
    for (let round = 0; round < rounds; ++round) {
      const order = kinds.map((_, i) => kinds[(i + round) % kinds.length]);
      for (const k of order) {
        const r = await runner(pages[k], k);
        results[k].first.push(r.first);
        results[k].frame.push(r.frame);
        results[k].clicks.push(...r.clicks);
        if (r.boxes) results[k].boxes.push(r.boxes);
      }
    }
  } finally {
    await stop();
  }
  const s = Object.fromEntries(kinds.map((k) => [k, {first: stats(results[k].first), frame: stats(results[k].frame),
                                                   clicks: stats(results[k].clicks)}]));
  const differ = Object.fromEntries(kinds.filter((k) => !k.startsWith('bare')).map((k) => [k, boxesDiffer(results[k].boxes, damageBoxes)]));
  out.push({engine: name, viewport: viewportText, stats: s, damageBoxes, boxesDiffer: differ});
  // A bare median of 0 (WebKit's and Firefox's clocks step by whole milliseconds) makes no ratio.
  const ratio = (k, m, floor = 'bare') =>
    s[k][m] && s[floor][m]?.median > 0 ? (s[k][m].median / s[floor][m].median).toFixed(2) + '×' : 'n/a';
  console.log(`== ${name}: ${rounds} rounds, ${clicks} presses each, viewport ${viewportText}${isolated ? ', isolated' : ''} (min / median / max, ms)`);
  // The first screen's floor is the bare page's; a press's is the bare page that puts the same damage,
  // with the compact box beside it.
  for (const k of kinds) {
    const bare = k.startsWith('bare');
    console.log(`  ${k.padEnd(13)} first main screen ${fmt(s[k].first).padEnd(24)} ${k === 'bare' ? '' : ratio(k, 'first')}`);
    console.log(`  ${k.padEnd(13)} its frame         ${fmt(s[k].frame).padEnd(24)} ${k === 'bare' ? '' : ratio(k, 'frame')}`);
    const against = bare ? '' : `${ratio(k, 'clicks', 'bare-damage')} its damage, `;
    console.log(`  ${k.padEnd(13)} press to pixels   ${fmt(s[k].clicks).padEnd(24)} ${k === 'bare' ? '' : `${against}${ratio(k, 'clicks')} compact box`}`);
  }
  console.log(`  the boxes of each press: ${damageBoxes.map((b) => `[${b.join(', ')}]`).join(' ')}`);
  for (const [k, d] of Object.entries(differ)) {
    if (d.length) console.log(`  ${k}: put other boxes than its damage's on ${d.length} presses, first ${d[0]}`);
  }
}

(async () => {
  if (!fs.existsSync(path.join(webDir, 'toneria-anchor.html'))) {
    console.error(`bench.cjs: ${webDir}/toneria-anchor.html is missing: run make web`);
    process.exit(1);
  }
  console.log(`load: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')} on ${os.cpus().length} cores`);
  const damage = makeDamage();
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const out = [];
  let failed = false;
  for (const name of engines) {
    try {
      await benchEngine(name, base, out, damage);
    } catch (e) {
      console.log(`== ${name}: does not run here: ${String(e.message || e).split('\n')[0]}`);
      if (name === 'chromium') failed = true;
    }
  }
  server.close();
  server.closeAllConnections();
  console.log(`load: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')}`);
  fs.writeFileSync(path.join(webDir, 'bench-web.json'), JSON.stringify(out, null, 2) + '\n');
  process.exit(failed ? 1 : 0);
})();
