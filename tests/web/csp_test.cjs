// The page under a Content-Security-Policy. The single file keeps its own (its scripts and style by
// hash, WebAssembly, nothing from any network) and runs under it from disk; the served page runs
// under the strict policy a host may send as a header. A start that fails, because the policy forbids
// WebAssembly or every script, shows the page's own message, Japanese first.
// Usage: node csp_test.cjs BUILD_WEB_DIR OUT_DIR
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const lib = require('./browser_lib.cjs');
const {serveFolders, stopServing, waitInPage, testRun} = require('./serve_lib.cjs');

const [webDir, outDir] = process.argv.slice(2).map((a) => a && path.resolve(a));
if (!outDir) {
  console.error('usage: node csp_test.cjs BUILD_WEB_DIR OUT_DIR');
  process.exit(2);
}
const {check, finish} = testRun('policy', 180000);

const kStrict = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";

// A page that records every breach of its policy and every error, opened at url.
async function open(context, url, {fromBase64 = true} = {}) {
  const page = await context.newPage();
  page.problems = [];
  page.on('console', (m) => m.type() === 'error' && page.problems.push(m.text()));
  page.on('pageerror', (e) => page.problems.push(e.message));
  await page.evaluateOnNewDocument((keep) => {
    window.violations = [];
    document.addEventListener('securitypolicyviolation', (e) => window.violations.push(`${e.effectiveDirective} ${e.blockedURI}`));
    // A browser without the native base64 decoder takes the page's other way to it.
    if (!keep) delete Uint8Array.fromBase64;
  }, fromBase64);
  await page.setViewport({width: 1280, height: 800, deviceScaleFactor: 0});
  await page.goto(url, {waitUntil: 'load'});
  return page;
}

// The program starts and a click on M20 changes the canvas.
async function works(page, what) {
  if (!check(await waitInPage(page, () => toneriaPage.presents > 0), `${what}: the program does not start`)) return;
  const before = await lib.canvasPixels(page);
  const p = await lib.pagePoint(page, 580, 480);
  await page.mouse.click(p.x, p.y);
  let changed = false;
  for (let i = 0; i < 20 && !changed; ++i) {
    await new Promise((r) => setTimeout(r, 50));
    changed = lib.differingPixels(before, await lib.canvasPixels(page)) > 0;
  }
  check(changed, `${what}: a click on M20 changes nothing`);
  const violations = await page.evaluate(() => window.violations);
  check(violations.length === 0, `${what}: the policy was breached: ${violations.join('; ')}`);
  check(page.problems.length === 0, `${what}: ${page.problems.join('; ')}`);
}

// The message shown, if any, and whether it says it in Japanese first.
async function shownMessage(page) {
  return page.evaluate(() => {
    const m = document.getElementById('message');
    const shown = !m.hidden && getComputedStyle(m).display !== 'none' && getComputedStyle(m).visibility !== 'hidden';
    return shown ? m.textContent.trim() : '';
  });
}
const japaneseFirst = (text) => /^[\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef]/u.test(text) && /[A-Za-z]{4}/.test(text);

async function single(browser) {
  const html = fs.readFileSync(path.join(webDir, 'toneria-anchor.html'), 'utf8');
  const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]+)">/.exec(html)?.[1] || '';
  check(policy.includes("'wasm-unsafe-eval'") && policy.includes("default-src 'none'") && !/https?:|\*/.test(policy) &&
        !policy.includes("'unsafe-inline'"), `the single file's policy allows more than itself: '${policy}'`);
  for (const fromBase64 of [true, false]) {
    const context = await browser.createBrowserContext();
    const page = await open(context, `file://${path.join(webDir, 'toneria-anchor.html')}`, {fromBase64});
    await works(page, `the single file under its own policy${fromBase64 ? '' : ', without Uint8Array.fromBase64'}`);
    await context.close();
  }
}

async function served(browser) {
  const server = await serveFolders({'/': path.join(webDir, 'app')}, {'Content-Security-Policy': kStrict});
  const url = `http://127.0.0.1:${server.address().port}/`;
  try {
    let context = await browser.createBrowserContext();
    const page = await open(context, url);
    await works(page, 'the served page under the strict header policy');
    check(await waitInPage(page, () => navigator.serviceWorker.controller !== null),
          'under the strict header policy the worker does not control the page');
    await context.close();

    // No WebAssembly allowed: the start fails, and says so.
    server.headers = {'Content-Security-Policy': "default-src 'self'"};
    context = await browser.createBrowserContext();
    const noWasm = await open(context, url);
    await waitInPage(noWasm, () => !document.getElementById('message').hidden, 5000);
    const said = await shownMessage(noWasm);
    check(japaneseFirst(said), `a policy without WebAssembly: the page says '${said}'`);
    await context.close();

    // No script at all: the page's own line shows once the start has plainly not happened.
    server.headers = {'Content-Security-Policy': "default-src 'self'; script-src 'none'"};
    context = await browser.createBrowserContext();
    const noScript = await open(context, url);
    check((await shownMessage(noScript)) === '', 'without scripts the failure shows before the start could have come');
    await new Promise((r) => setTimeout(r, 5500));
    const late = await shownMessage(noScript);
    check(japaneseFirst(late), `without scripts the page says '${late}'`);
    await context.close();
  } finally {
    await stopServing(server);
  }
}

(async () => {
  fs.mkdirSync(outDir, {recursive: true});
  const browser = await lib.launch(1);
  try {
    await single(browser);
    await served(browser);
  } catch (e) {
    check(false, `${e.stack || e}`);
  } finally {
    await browser.close();
  }
  finish();
})();
