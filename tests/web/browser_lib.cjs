// Shared by the browser tests: one driver interface over three engines, the canvas's pixels and what
// the screen shows, input at surface positions, and the replay tool's pixels for the same inputs.
//
// The driver interface is the part of puppeteer's that the tests use, so that Chromium and Firefox
// are driven by puppeteer-core itself (CDP and WebDriver BiDi) and WebKitGTK by the small W3C
// WebDriver client below:
//   engine(name) -> {name, can, launch(deviceScale, {touch})}; `can` says what the engine's driver offers
//   browser.createBrowserContext() -> context;  browser.close()
//   context.newPage() -> page;  context.close()
//   page.goto(url, {waitUntil}), reload(), title(), evaluate(fn, ...args), waitForFunction(fn, {timeout}),
//   setViewport({width, height}), mouse.click(x, y, {count}), keyboard.press/down/up/type,
//   touchscreen.tap(x, y), screenshot({path}), setOfflineMode(on), evaluateOnNewDocument(fn)
// A test asks `can` before a step that needs more, and says so when it skips one.
'use strict';
const {execFileSync, spawn} = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const W = 1000, H = 680;

function findOnPath(names, variable, what) {
  if (process.env[variable]) return process.env[variable];
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error(`no ${names[0]} on PATH: install ${what} (scripts/install-deps.sh does) or set ${variable}`);
}

// Closing the browser also removes its profile.
function removingProfile(browser, profile) {
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// deviceScale: the screen's device pixels per CSS pixel. It is the browser's own, not an emulated one:
// emulation lays the page out at one device pixel per CSS pixel and scales the result, which is not
// what a phone's screen shows.
async function launchChromium(deviceScale = 1) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'toneria-chromium.'));
  // Without the background-networking switches Chromium keeps dialling Google's hosts; this
  // machine's closed network refuses them, many at a time.
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-features=Translate,MediaRouter',
                `--force-device-scale-factor=${deviceScale}`, '--window-size=1280,1024', `--user-data-dir=${profile}`];
  // Chromium refuses to start as root with its sandbox on; users are not root, so only then.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const executablePath = findOnPath(['chromium', 'chromium-browser', 'google-chrome'], 'CHROMIUM', 'Chromium (Debian package chromium)');
  const browser = await puppeteer.launch({executablePath, args, headless: true, defaultViewport: null});
  return removingProfile(browser, profile);
}

// Firefox over WebDriver BiDi, with a fresh profile; its device scale is a preference, and so is a
// touch screen's coarse pointer without hover (which shows the page's key buttons; BiDi's touch
// actions arrive as touch pointer events). Firefox runs as root without further switches.
async function launchFirefox(deviceScale = 1, {touch = false} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'toneria-firefox.'));
  const executablePath = findOnPath(['firefox-esr', 'firefox'], 'FIREFOX', 'Firefox ESR (Debian package firefox-esr)');
  const kCoarse = 1;
  const prefs = {'layout.css.devPixelsPerPx': String(deviceScale)};
  if (touch) Object.assign(prefs, {'ui.primaryPointerCapabilities': kCoarse, 'ui.allPointerCapabilities': kCoarse});
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath, headless: true, userDataDir: profile, defaultViewport: null,
    args: ['--width=1280', '--height=1024'], extraPrefsFirefox: prefs,
  });
  return removingProfile(browser, profile);
}

// ---- WebKitGTK: WebKitWebDriver (W3C WebDriver over HTTP) driving its MiniBrowser on a private Xvfb.

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.on('error', reject);
    s.listen(0, '127.0.0.1', () => {
      const port = s.address().port;
      s.close(() => resolve(port));
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Whether an X display takes connections now.
function displayAnswers(display) {
  try {
    execFileSync('xdpyinfo', ['-display', display], {stdio: 'ignore', timeout: 10000});
    return true;
  } catch {
    return false;
  }
}

function spawnXvfb(number) {
  return new Promise((resolve, reject) => {
    // Large enough for a 1280 x 1024 window at two device pixels per CSS pixel.
    const child = spawn('Xvfb', [`:${number}`, '-displayfd', '3', '-screen', '0', '2880x2160x24', '-nolisten', 'tcp'],
                        {stdio: ['ignore', 'ignore', 'pipe', 'pipe']});
    let err = '';
    child.stderr.on('data', (d) => (err += d));
    child.on('error', (e) => reject(new Error(`cannot start Xvfb (Debian package xvfb): ${e.message}`)));
    child.on('exit', (code) => reject(new Error(`Xvfb ended with ${code} before it was ready: ${err.trim()}`)));
    child.stdio[3].on('data', () => resolve(child));
  });
}

// The run's Xvfb, started on first use and ended with the process. Its display number is a high
// one of its own: other programs start and stop their X servers at the low numbers all the time,
// and a display taken over from under WebKitGTK leaves WebKitWebDriver waiting for a browser that
// never comes. One whose display stopped answering is replaced.
let xvfb = null;
let endsWithProcess = false;
async function startXvfb() {
  if (!endsWithProcess) {
    endsWithProcess = true;
    process.on('exit', () => xvfb?.child.kill());
    // An interrupted run still ends what it started: the exit handlers run on process.exit.
    for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => process.exit(1));
  }
  if (xvfb && xvfb.child.exitCode === null && displayAnswers(xvfb.display)) return xvfb;
  if (xvfb) xvfb.child.kill();
  xvfb = null;
  let last = null;
  for (let attempt = 0; attempt < 20; ++attempt) {
    const number = 100 + Math.floor(Math.random() * 800);
    if (fs.existsSync(`/tmp/.X11-unix/X${number}`)) continue;
    try {
      const child = await spawnXvfb(number);
      if (displayAnswers(`:${number}`)) {
        xvfb = {child, display: `:${number}`};
        return xvfb;
      }
      child.kill();
    } catch (e) {
      last = e;
    }
  }
  throw last || new Error('no free X display for Xvfb');
}

function findMiniBrowser() {
  if (process.env.WEBKIT_BROWSER) return process.env.WEBKIT_BROWSER;
  for (const dir of ['/usr/lib/x86_64-linux-gnu', '/usr/lib/aarch64-linux-gnu', '/usr/lib']) {
    for (const api of ['webkit2gtk-4.1', 'webkitgtk-6.0', 'webkit2gtk-4.0']) {
      const p = path.join(dir, api, 'MiniBrowser');
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error("no WebKitGTK MiniBrowser: install webkit2gtk-driver (scripts/install-deps.sh does) or set WEBKIT_BROWSER");
}

// W3C WebDriver's names for the keys the tests press; a single character stands for itself.
const kWebDriverKeys = {
  Clear: '\uE005', Enter: '\uE007', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', Escape: '\uE00C',
  Home: '\uE011', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  F1: '\uE031', F2: '\uE032', F3: '\uE033', F4: '\uE034', F5: '\uE035',
};
function webDriverKey(key) {
  if (kWebDriverKeys[key]) return kWebDriverKeys[key];
  if ([...key].length === 1) return key;
  throw new Error(`no WebDriver key for '${key}'`);
}

class WebDriverError extends Error {}
// Longer than the page-load and script limits the sessions are given.
const kCommandTimeoutMs = 45000;
// A new MiniBrowser answers within a few seconds even on a loaded machine.
const kSessionTimeoutMs = 30000;
// The WebDriver commands not answered yet, for a watchdog to name.
const inFlight = new Set();
function waitingFor() {
  return [...inFlight].map((c) => `${c.what} (${((Date.now() - c.at) / 1000).toFixed(1)} s)`).join(', ');
}

class WebKitPage {
  constructor(driver, id) {
    this.driver = driver;
    this.id = id;
    this.mouse = {click: (x, y, opts) => this.click(x, y, opts)};
    this.keyboard = {
      down: (k) => this.keys([{type: 'keyDown', value: webDriverKey(k)}]),
      up: (k) => this.keys([{type: 'keyUp', value: webDriverKey(k)}]),
      press: (k) => this.keys([{type: 'keyDown', value: webDriverKey(k)}, {type: 'keyUp', value: webDriverKey(k)}]),
      type: (text) => this.keys([...text].flatMap((c) => [{type: 'keyDown', value: c}, {type: 'keyUp', value: c}])),
    };
    this.touchscreen = {tap: (x, y) => this.tap(x, y)};
    // WebDriver's pointer takes whole CSS pixels only.
    this.wholePointer = true;
  }

  command(method, where, body) {
    return this.driver.command(method, `/session/${this.id}${where}`, body);
  }
  async goto(url) {
    await this.command('POST', '/url', {url});
  }
  async reload() {
    await this.command('POST', '/refresh', {});
  }
  title() {
    return this.command('GET', '/title');
  }

  // Runs fn in the page with JSON arguments and awaits its result, as puppeteer's evaluate does.
  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      Promise.resolve().then(() => (${fn}).apply(null, args)).then(
        (v) => done({ok: v === undefined ? null : v}), (e) => done({error: String((e && e.stack) || e)}));`;
    const r = await this.command('POST', '/execute/async', {script, args});
    if (r && 'error' in r) throw new Error(`in the page: ${r.error}`);
    return r ? r.ok : r;
  }
  async waitForFunction(fn, {timeout = 30000, polling = 50} = {}, ...args) {
    const end = Date.now() + timeout;
    for (;;) {
      if (await this.evaluate(fn, ...args)) return;
      if (Date.now() > end) throw new Error(`waitForFunction timed out after ${timeout} ms: ${fn}`);
      await sleep(typeof polling === 'number' ? polling : 50);
    }
  }

  // The window is sized so that the viewport gets the size asked for; the browser's own device
  // scale stays.
  async setViewport({width, height, isMobile, hasTouch}) {
    if (isMobile || hasTouch) throw new Error('WebKitGTK over WebDriver has no mobile or touch emulation');
    for (let i = 0; i < 3; ++i) {
      const inner = await this.evaluate(() => [innerWidth, innerHeight]);
      if (inner[0] === width && inner[1] === height) return;
      const outer = await this.command('GET', '/window/rect');
      await this.command('POST', '/window/rect', {width: outer.width + width - inner[0], height: outer.height + height - inner[1]});
      await sleep(50);
    }
    const inner = await this.evaluate(() => [innerWidth, innerHeight]);
    if (inner[0] !== width || inner[1] !== height) throw new Error(`the viewport stays ${inner.join(' x ')}, not ${width} x ${height}`);
  }

  async actions(sources) {
    await this.command('POST', '/actions', {actions: sources});
  }
  keys(actions) {
    return this.actions([{type: 'key', id: 'keyboard', actions}]);
  }
  async click(x, y, {count = 1} = {}) {
    const presses = [];
    for (let i = 0; i < count; ++i) presses.push({type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0});
    await this.actions([{type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'},
                         actions: [{type: 'pointerMove', x: Math.floor(x), y: Math.floor(y), origin: 'viewport'}, ...presses]}]);
  }
  async tap(x, y) {
    await this.actions([{type: 'pointer', id: 'finger', parameters: {pointerType: 'touch'},
                         actions: [{type: 'pointerMove', x: Math.floor(x), y: Math.floor(y), origin: 'viewport'},
                                   {type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}]}]);
  }
  async screenshot({path: file}) {
    fs.writeFileSync(file, Buffer.from(await this.command('GET', '/screenshot'), 'base64'));
  }
  async setOfflineMode() {
    throw new Error('W3C WebDriver has no offline mode');
  }
  async evaluateOnNewDocument() {
    throw new Error('W3C WebDriver runs no script before the page\'s own');
  }
}

// A context is a WebDriver session: a MiniBrowser of its own, so nothing is shared with the last.
class WebKitContext {
  constructor(driver) {
    this.driver = driver;
    this.pages = [];
  }
  async newPage() {
    let created;
    try {
      created = await this.driver.newSession();
    } catch (e) {
      console.log(`NOTE (webkit): ${e.message}; starting the display and WebKitWebDriver again`);
      await this.driver.restart();
      created = await this.driver.newSession();
    }
    const page = new WebKitPage(this.driver, created.sessionId);
    this.pages.push(page);
    await page.command('POST', '/timeouts', {script: 30000, pageLoad: 30000});
    await page.setViewport({width: 1280, height: 1024});
    return page;
  }
  async close() {
    for (const page of this.pages.splice(0)) await this.driver.command('DELETE', `/session/${page.id}`).catch(() => {});
  }
}

class WebKitBrowser {
  constructor(driverPath, deviceScale, miniBrowser) {
    this.driverPath = driverPath;
    this.deviceScale = deviceScale;
    this.miniBrowser = miniBrowser;
    this.contexts = [];
  }

  async start() {
    const {display} = await startXvfb();
    this.port = await freePort();
    const child = spawn(this.driverPath, [`--port=${this.port}`], {
      env: {...process.env, DISPLAY: display, GDK_SCALE: String(this.deviceScale), GDK_BACKEND: 'x11'},
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    this.child = child;
    // What the driver and its browsers say, for the message when a session does not come.
    this.said = '';
    const hear = (d) => (this.said = (this.said + d).slice(-2000));
    child.stdout.on('data', hear);
    child.stderr.on('data', hear);
    // Its MiniBrowsers end with it.
    const endDriver = () => child.kill();
    process.on('exit', endDriver);
    child.once('exit', () => process.off('exit', endDriver));
    for (let i = 0; ; ++i) {
      if (child.exitCode !== null) throw new Error(`WebKitWebDriver ended with ${child.exitCode}: ${this.said.trim()}`);
      try {
        await this.command('GET', '/status');
        return;
      } catch (e) {
        if (e instanceof WebDriverError || i > 200) {
          child.kill();
          throw e;
        }
        await sleep(25);
      }
    }
  }
  async stop() {
    const child = this.child;
    child.kill();
    await new Promise((r) => (child.exitCode !== null || child.signalCode !== null ? r() : child.once('exit', r)));
  }
  async restart() {
    await this.stop();
    await this.start();
  }

  async newSession() {
    try {
      return await this.command('POST', '/session', {capabilities: {alwaysMatch: {
        'webkitgtk:browserOptions': {binary: this.miniBrowser, args: ['--automation']},
      }}}, kSessionTimeoutMs);
    } catch (e) {
      const said = this.said.trim();
      throw new Error(said ? `${e.message} (it said: ${said.split('\n').slice(-3).join(' ')})` : e.message);
    }
  }

  // Every command has a time limit, so that a driver or browser that stops answering fails the step
  // that asked, by name, instead of holding the run.
  async command(method, where, body, timeoutMs = kCommandTimeoutMs) {
    let res, reply;
    const asked = {what: `${method} ${where}`, at: Date.now()};
    inFlight.add(asked);
    try {
      res = await fetch(`http://127.0.0.1:${this.port}${where}`, {
        method, headers: {'Content-Type': 'application/json; charset=utf-8'},
        body: body === undefined ? undefined : JSON.stringify(body), signal: AbortSignal.timeout(timeoutMs),
      });
      reply = await res.json();
    } catch (e) {
      const why = e.name === 'TimeoutError' ? `no answer in ${timeoutMs / 1000} s` : e.message;
      throw new Error(`WebKitWebDriver: ${method} ${where}: ${why}`);
    } finally {
      inFlight.delete(asked);
    }
    if (!res.ok) {
      const v = reply.value || {};
      throw new WebDriverError(`WebKitWebDriver: ${method} ${where}: ${v.error}: ${v.message}`);
    }
    return reply.value;
  }
  async createBrowserContext() {
    const context = new WebKitContext(this);
    this.contexts.push(context);
    return context;
  }
  async close() {
    for (const c of this.contexts.splice(0)) await c.close();
    await this.stop();
  }
}

// WebKitGTK takes its device scale from GDK_SCALE, whole numbers only.
async function launchWebKit(deviceScale = 1) {
  if (!Number.isInteger(deviceScale)) throw new Error(`WebKitGTK has whole device scales only, not ${deviceScale}`);
  const driverPath = findOnPath(['WebKitWebDriver'], 'WEBKIT_DRIVER', 'WebKitWebDriver (Debian package webkit2gtk-driver)');
  const browser = new WebKitBrowser(driverPath, deviceScale, findMiniBrowser());
  await browser.start();
  return browser;
}

// What each engine's driver can do beyond the common interface, and why not where it cannot:
//   cdp: Chrome DevTools Protocol sessions (task-time metrics)
//   touch: a touch screen: touch pointer events and a coarse pointer (launch with {touch: true}, and
//          in Chromium also a viewport with isMobile and hasTouch)
//   scale(s): can run at s device pixels per CSS pixel
//   preload: a script that runs before the page's own
//   offline: switching the network off for the page
//   events: the page's errors, console errors and requests as events
//   leave: moving the mouse out of the viewport
const engines = {
  chromium: {name: 'chromium', launch: launchChromium,
             can: {cdp: true, touch: true, scale: () => true, preload: true, offline: true, events: true, leave: true},
             lacks: {}},
  firefox: {name: 'firefox', launch: launchFirefox,
            can: {cdp: false, touch: true, scale: () => true, preload: true, offline: true, events: true, leave: false},
            lacks: {leave: "WebDriver BiDi's pointer cannot leave the viewport"}},
  webkit: {name: 'webkit', launch: launchWebKit,
           can: {cdp: false, touch: false, scale: (s) => Number.isInteger(s), preload: false, offline: false, events: false,
                 leave: false},
           lacks: {
             leave: "W3C WebDriver's pointer cannot leave the viewport",
             touch: "WebKitGTK's WebDriver turns a touch pointer into a mouse, so a tap would be a click",
             scale: 'WebKitGTK takes its device scale from GDK_SCALE, whole numbers only',
             preload: "W3C WebDriver runs no script before the page's own",
             offline: 'W3C WebDriver has no offline mode',
             events: 'W3C WebDriver reports none; the page records those after it',
           }},
};

// The engine a test file runs in: run.sh names it in BROWSER_ENGINE; Chromium when run by hand.
function engine(name = process.env.BROWSER_ENGINE || 'chromium') {
  const e = engines[name];
  if (!e) throw new Error(`unknown browser engine '${name}' (${Object.keys(engines).join(', ')})`);
  return e;
}

// Kept for the Chromium-only test files.
const launch = launchChromium;

// The CPU time, in ms, that the browser's page processes (those that run the pages' scripts) have
// used so far, from Linux's /proc: where a driver cannot report the page's own work, its process's
// stands in for it. The browser's own housekeeping elsewhere is left out.
function pageCpuMs(browser) {
  const root = browser.child ? browser.child.pid : browser.process()?.pid;
  if (!root) throw new Error('the browser was not started by this run: its processes are unknown');
  const parents = new Map();
  const times = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    let stat, args;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
      // Chromium and Firefox rewrite their command lines into one string with spaces.
      args = fs.readFileSync(`/proc/${entry}/cmdline`, 'utf8').split(/[\0 ]/);
    } catch {
      continue;  // a process that ended meanwhile
    }
    // The command name in parentheses may hold spaces; the fields after it are plain numbers.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    parents.set(Number(entry), Number(fields[1]));
    // Firefox's content processes, WebKit's web processes, Chromium's renderers.
    const runsPages = args.includes('-isForBrowser') || path.basename(args[0]) === 'WebKitWebProcess' ||
                      args.includes('--type=renderer');
    if (runsPages) times.set(Number(entry), Number(fields[11]) + Number(fields[12]));
  }
  let ticks = 0;
  for (const [pid, t] of times) {
    for (let p = pid; p > 1; p = parents.get(p)) {
      if (p === root) {
        ticks += t;
        break;
      }
    }
  }
  const hz = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;
  return (ticks * 1000) / hz;
}

// Opens the page at a viewport (in CSS pixels, at the browser's own device scale) and waits until the
// program has presented its first screen.
async function openPage(context, url, viewport) {
  const page = await context.newPage();
  const problems = [];
  // Everything the page asks for; the single page must need nothing but itself.
  page.requests = [];
  if (page.on) {
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('console', (m) => {
      if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
    });
    page.on('request', (r) => page.requests.push(r.url()));
  }
  page.problems = problems;
  // A device scale factor of 0 keeps the browser's own.
  await page.setViewport({...viewport, deviceScaleFactor: 0});
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => toneriaPage.presents > 0, {timeout: 10000});
  if (!page.on) {
    // Without request events the page's own record of what it loaded stands in; without error
    // events the page records its own from here on.
    page.requests = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
    await page.evaluate(() => {
      const seen = (window.toneriaTestProblems = []);
      addEventListener('error', (e) => seen.push(`page error: ${e.message}`));
      addEventListener('unhandledrejection', (e) => seen.push(`page error: ${e.reason}`));
      const error = console.error.bind(console);
      console.error = (...args) => {
        seen.push(`console error: ${args.join(' ')}`);
        error(...args);
      };
    });
  }
  return page;
}

// The page's errors and console errors so far (for a driver without error events, only those since
// the first screen).
async function pageProblems(page) {
  if (page.on) return page.problems;
  return page.evaluate(() => window.toneriaTestProblems || []);
}

// The canvas's own pixels: the surface as the program last presented it, RGB.
async function canvasPixels(page) {
  const b64 = await page.evaluate(() => {
    const c = document.getElementById('surface');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const rgb = new Uint8Array((d.length / 4) * 3);
    for (let i = 0, j = 0; i < d.length; i += 4, j += 3) {
      rgb[j] = d[i];
      rgb[j + 1] = d[i + 1];
      rgb[j + 2] = d[i + 2];
    }
    let s = '';
    for (let i = 0; i < rgb.length; i += 0x8000) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

function pngToRgb(file) {
  return execFileSync('convert', [file, '-depth', '8', 'rgb:-'], {maxBuffer: 64 << 20});
}

function rgbToPng(rgb, w, h, file) {
  execFileSync('convert', ['-size', `${w}x${h}`, '-depth', '8', 'rgb:-', `PNG24:${file}`], {input: rgb});
}

// What the replay tool draws for the same inputs, RGB.
function replayPixels(replay, outDir, name, lines) {
  const shot = path.join(outDir, `${name}.replay.png`);
  const script = path.join(outDir, `${name}.replay`);
  fs.writeFileSync(script, [...lines, `shot ${shot}`, ''].join('\n'));
  execFileSync(replay, [script], {stdio: ['ignore', 'ignore', 'inherit']});
  return pngToRgb(shot);
}

function differingPixels(a, b) {
  if (a.length !== b.length) return Math.max(a.length, b.length) / 3;
  let n = 0;
  for (let i = 0; i < a.length; i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
  }
  return n;
}

// Where surface pixel (x, y) is on the page, in CSS pixels: the middle of that pixel, or for a driver
// whose pointer takes whole CSS pixels only, a whole position inside that pixel (the nearest one to
// its middle when the pixel is narrower than a CSS pixel and holds none).
async function pagePoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('surface').getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  const at = (origin, size, count, i) => {
    const lo = origin + (i * size) / count, hi = origin + ((i + 1) * size) / count;
    if (!page.wholePointer) return (lo + hi) / 2;
    const whole = Math.ceil(lo - 1e-9);
    return whole < hi ? whole : Math.round((lo + hi) / 2);
  };
  return {x: at(r.left, r.width, W, x), y: at(r.top, r.height, H, y)};
}

// The canvas as the screen shows it, cut from a screenshot at device pixels, with the number of
// device pixels per surface pixel.
async function displayed(page) {
  const info = await page.evaluate(() => {
    const b = document.getElementById('surface').getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height, ratio: devicePixelRatio,
            viewW: innerWidth, viewH: innerHeight, scale: Number(document.getElementById('surface').dataset.scale)};
  });
  const file = path.join(os.tmpdir(), `toneria-shot-${process.pid}.png`);
  await page.screenshot({path: file, type: 'png'});
  const size = execFileSync('identify', ['-format', '%w %h', file]).toString().split(' ').map(Number);
  const full = pngToRgb(file);
  fs.rmSync(file);
  return {...info, shotW: size[0], shotH: size[1], full};
}

// Whether the screenshot shows each surface pixel as a whole k x k block of device pixels, of the
// surface's own colour; returns the number of surface pixels that are not.
function crispMismatches(shot, surface) {
  const k = shot.scale;
  const x0 = Math.round(shot.left * shot.ratio), y0 = Math.round(shot.top * shot.ratio);
  let bad = 0;
  for (let y = 0; y < H; ++y) {
    for (let x = 0; x < W; ++x) {
      const s = (y * W + x) * 3;
      let ok = true;
      for (let dy = 0; dy < k && ok; ++dy) {
        for (let dx = 0; dx < k && ok; ++dx) {
          const px = x0 + x * k + dx, py = y0 + y * k + dy;
          if (px >= shot.shotW || py >= shot.shotH) {
            ok = false;
            break;
          }
          const d = (py * shot.shotW + px) * 3;
          ok = shot.full[d] === surface[s] && shot.full[d + 1] === surface[s + 1] && shot.full[d + 2] === surface[s + 2];
        }
      }
      if (!ok) ++bad;
    }
  }
  return bad;
}

module.exports = {W, H, engine, engines, launch, waitingFor, pageCpuMs, openPage, pageProblems, canvasPixels, replayPixels, differingPixels, pagePoint,
                  displayed, crispMismatches, rgbToPng, pngToRgb};
