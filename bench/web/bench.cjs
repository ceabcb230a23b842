// The calculator's page next to a bare canvas page of the same size (bare.html), in each browser
// engine that runs here: the time from navigation to the first main screen (the end of the first
// present, and where the driver can instrument the page before its scripts, the end of the frame that
// shows it), and from a press to the present that changes the canvas. Every round opens both in fresh browser contexts, in an order that
// rotates from round to round, so that a machine shared with other work slows both alike.
// With --before OTHER_BUILD_WEB_DIR another build's two pages join the same rounds, for a before and
// after in one run.
// The viewport is 1280 x 720 CSS pixels at one device pixel each, where the calculator shows its
// surface at scale 1 as the bare page does; --viewport 1280x800, for one, has it draw the sharp
// picture of a fractional size instead, which the bare page has nothing like. --isolated serves the
// pages isolated from other origins, for the browsers' fine clocks.
// Usage: node bench.cjs BUILD_WEB_DIR [--rounds N] [--clicks N] [--engines chromium,firefox,webkit]
//                                     [--before OTHER_BUILD_WEB_DIR] [--viewport WxH] [--isolated]
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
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

// Served over loopback, as a user would serve them, with nothing kept between contexts.
function serve() {
  const roots = {'/bare/': __dirname, '/single/': webDir, '/app/': path.join(webDir, 'app')};
  if (beforeDir) Object.assign(roots, {'/before-single/': beforeDir, '/before-app/': path.join(beforeDir, 'app')});
  const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.css': 'text/css', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
                 '.svg': 'image/svg+xml'};
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x').pathname;
    const prefix = Object.keys(roots).find((p) => url.startsWith(p));
    const file = prefix && path.join(roots[prefix], url.slice(prefix.length) || 'index.html');
    if (!file || !file.startsWith(roots[prefix]) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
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
// through wherever the page placed its surface; anywhere on the bare canvas.
async function pressPoints(page, kind) {
  if (kind === 'bare') return [[400, 300], [410, 300]];
  const r = await page.evaluate(() => {
    const b = document.getElementById('surface').getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  return [[580, 480], [580, 645]].map(([x, y]) => [r.left + ((x + 0.5) * r.width) / 1000, r.top + ((y + 0.5) * r.height) / 680]);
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
  window.addEventListener('pointerdown', (e) => window.benchPresses.push(e.timeStamp), true);
}
function wrapPresents() {
  if (typeof toneriaPage === 'undefined') return;
  for (const key of Object.keys(toneriaPage)) {
    if (!key.startsWith('present') || typeof toneriaPage[key] !== 'function') continue;
    const f = toneriaPage[key];
    toneriaPage[key] = function (...a) {
      const r = f.apply(this, a);
      window.benchPresented();
      return r;
    };
  }
}
const presentedCount = () => (typeof toneriaPage !== 'undefined' ? toneriaPage.presents : window.bare.presents);
const firstScreen = () => performance.getEntriesByName('toneria-first-screen')[0]?.startTime ?? null;
const firstFrame = () => performance.getEntriesByName('bench-first-frame')[0]?.startTime ?? null;

// One page in one fresh context of an engine of the browser tests: the first screen, then presses one
// after the other, each timed from the press to the last present it caused (at a fractional size the
// sharp picture, which is what shows, is put after the surface's).
async function runPage(engine, browser, url, kind) {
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
    return {first, frame, clicks: times};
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

async function benchEngine(name, base, out) {
  const pages = {bare: `${base}/bare/bare.html`, page: `${base}/single/toneria-anchor.html`, served: `${base}/app/`};
  if (beforeDir) Object.assign(pages, {'page-before': `${base}/before-single/toneria-anchor.html`, 'served-before': `${base}/before-app/`});
  const kinds = Object.keys(pages);
  const engine = lib.engine(name);
  const browser = await engine.launch(1);
  const runner = (url, kind) => runPage(engine, browser, url, kind);
  const stop = () => browser.close();
  const results = Object.fromEntries(kinds.map((k) => [k, {first: [], frame: [], clicks: []}]));
  try {
    // Warms the engine's own caches (its binary's pages, its code cache for the test harness) once.
    for (const k of kinds) await runner(pages[k], k);
    for (let round = 0; round < rounds; ++round) {
      const order = kinds.map((_, i) => kinds[(i + round) % kinds.length]);
      for (const k of order) {
        const r = await runner(pages[k], k);
        results[k].first.push(r.first);
        results[k].frame.push(r.frame);
        results[k].clicks.push(...r.clicks);
      }
    }
  } finally {
    await stop();
  }
  const s = Object.fromEntries(kinds.map((k) => [k, {first: stats(results[k].first), frame: stats(results[k].frame),
                                                   clicks: stats(results[k].clicks)}]));
  out.push({engine: name, viewport: viewportText, stats: s});
  // A bare median of 0 (WebKit's and Firefox's clocks step by whole milliseconds) makes no ratio.
  const ratio = (k, m) => (s[k][m] && s.bare[m]?.median > 0 ? (s[k][m].median / s.bare[m].median).toFixed(2) + '×' : 'n/a');
  console.log(`== ${name}: ${rounds} rounds, ${clicks} presses each, viewport ${viewportText}${isolated ? ', isolated' : ''} (min / median / max, ms)`);
  for (const k of kinds) {
    console.log(`  ${k.padEnd(13)} first main screen ${fmt(s[k].first).padEnd(24)} ${k === 'bare' ? '' : ratio(k, 'first')}`);
    console.log(`  ${k.padEnd(13)} its frame         ${fmt(s[k].frame).padEnd(24)} ${k === 'bare' ? '' : ratio(k, 'frame')}`);
    console.log(`  ${k.padEnd(13)} press to pixels   ${fmt(s[k].clicks).padEnd(24)} ${k === 'bare' ? '' : ratio(k, 'clicks')}`);
  }
}

(async () => {
  if (!fs.existsSync(path.join(webDir, 'toneria-anchor.html'))) {
    console.error(`bench.cjs: ${webDir}/toneria-anchor.html is missing: run make web`);
    process.exit(1);
  }
  console.log(`load: ${os.loadavg().map((l) => l.toFixed(2)).join(' ')} on ${os.cpus().length} cores`);
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const out = [];
  let failed = false;
  for (const name of engines) {
    try {
      await benchEngine(name, base, out);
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
