// Shared by the browser tests: headless Chromium with a fresh profile, the canvas's pixels and what
// the screen shows, input at surface positions, and the replay tool's pixels for the same inputs.
'use strict';
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const W = 1000, H = 680;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error('no Chromium on PATH: install it (Debian package chromium) or set CHROMIUM');
}

// deviceScale: the screen's device pixels per CSS pixel. It is the browser's own, not an emulated one:
// emulation lays the page out at one device pixel per CSS pixel and scales the result, which is not
// what a phone's screen shows.
async function launch(deviceScale = 1) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'toneria-chromium.'));
  // Without the background-networking switches Chromium keeps dialling Google's hosts; this
  // machine's closed network refuses them, many at a time.
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-features=Translate,MediaRouter',
                `--force-device-scale-factor=${deviceScale}`, '--window-size=1280,1024', `--user-data-dir=${profile}`];
  // Chromium refuses to start as root with its sandbox on; users are not root, so only then.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: findChromium(), args, headless: true, defaultViewport: null});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return browser;
}

// Opens the page at a viewport (in CSS pixels, at the browser's own device scale) and waits until the
// program has presented its first screen.
async function openPage(context, url, viewport) {
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.problems = problems;
  // Everything the page asks for; the single page must need nothing but itself.
  page.requests = [];
  page.on('request', (r) => page.requests.push(r.url()));
  // A device scale factor of 0 keeps the browser's own.
  await page.setViewport({...viewport, deviceScaleFactor: 0});
  await page.goto(url, {waitUntil: 'load'});
  await page.waitForFunction(() => toneriaPage.presents > 0, {timeout: 10000});
  return page;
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

// Where surface pixel (x, y) is on the page, in CSS pixels: the middle of that pixel.
async function pagePoint(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('surface').getBoundingClientRect();
    return {left: b.left, top: b.top, width: b.width, height: b.height};
  });
  return {x: r.left + ((x + 0.5) * r.width) / W, y: r.top + ((y + 0.5) * r.height) / H};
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

module.exports = {W, H, launch, openPage, canvasPixels, replayPixels, differingPixels, pagePoint, displayed,
                  crispMismatches, rgbToPng, pngToRgb};
