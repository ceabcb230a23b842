// The served page's offline copy: a new build put up behind a server that sends only Last-Modified
// is shown at the latest on the second visit after it went up (never the old one stored under the
// new build's name), and two copies installed under two paths of one origin keep their own caches
// and both work offline, the icon the browser asks for included.
// Usage: node offline_test.cjs BUILD_WEB_DIR OUT_DIR
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const lib = require('./browser_lib.cjs');
const {serveFolders, stopServing, waitInPage, testRun} = require('./serve_lib.cjs');

const [webDir, outDir] = process.argv.slice(2).map((a) => a && path.resolve(a));
if (!outDir) {
  console.error('usage: node offline_test.cjs BUILD_WEB_DIR OUT_DIR');
  process.exit(2);
}
const {check, finish} = testRun('offline', 180000);

// Build B: build A's files with a page that says which build it is and a worker of another version,
// as the next release would be. A's files were last modified a month ago, B's a day ago, so that a
// browser's heuristic freshness keeps A's page in its HTTP cache for days.
function twoBuilds() {
  const a = path.join(outDir, 'build-a'), b = path.join(outDir, 'build-b');
  for (const dir of [a, b]) {
    fs.rmSync(dir, {recursive: true, force: true});
    fs.cpSync(path.join(webDir, 'app'), dir, {recursive: true});
  }
  const mark = (dir, name) => {
    const index = path.join(dir, 'index.html');
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<head>', `<head>\n<meta name="toneria-build" content="${name}">`));
  };
  mark(a, 'A');
  mark(b, 'B');
  const worker = path.join(b, 'sw.js');
  const text = fs.readFileSync(worker, 'utf8');
  const version = /const VERSION = '([^']+)'/.exec(text)[1];
  fs.writeFileSync(worker, text.replace(`'${version}'`, `'${version}-next'`));
  const day = 86400;
  for (const [dir, age] of [[a, 30 * day], [b, day]]) {
    const when = Date.now() / 1000 - age;
    for (const f of fs.readdirSync(dir)) fs.utimesSync(path.join(dir, f), when, when);
  }
  return {a, b, versionB: `${version}-next`};
}

const build = () => document.querySelector('meta[name="toneria-build"]')?.content;
const controlled = () => navigator.serviceWorker.controller !== null && toneriaPage.presents > 0;

async function update(browser) {
  const {a, b, versionB} = twoBuilds();
  const server = await serveFolders({'/anchor/': a});
  const url = `http://127.0.0.1:${server.address().port}/anchor/`;
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(url, {waitUntil: 'load'});
    if (!check(await waitInPage(page, controlled), 'build A: the worker does not control the page')) return;
    await page.reload({waitUntil: 'load'});
    check((await page.evaluate(build)) === 'A', 'build A is not shown');

    // B goes up. The first visit after it may still show A, from the worker's cache; the worker of
    // B installs meanwhile and replaces A's cache.
    server.mounts['/anchor/'] = b;
    await page.goto(url, {waitUntil: 'load'});
    const replaced = await waitInPage(page, async (v) => {
      const names = await caches.keys();
      return names.length === 1 && names[0].endsWith(` ${v}`);
    }, 15000, versionB);
    check(replaced, `the worker of build B did not replace the cache of A: ${await page.evaluate(() => caches.keys())}`);
    await page.goto(url, {waitUntil: 'load'});
    await waitInPage(page, () => toneriaPage.presents > 0);
    check((await page.evaluate(build)) === 'B', `the second visit after B went up shows build ${await page.evaluate(build)}`);

    // And B is what stays offline.
    await stopServing(server);
    await page.setOfflineMode(true);
    await page.reload({waitUntil: 'load'});
    check(await waitInPage(page, () => toneriaPage.presents > 0), 'offline after the update, the page does not start');
    check((await page.evaluate(build)) === 'B', `offline after the update, the page is build ${await page.evaluate(build)}`);
  } finally {
    await context.close();
    await stopServing(server).catch(() => {});
  }
}

async function twoPaths(browser) {
  const server = await serveFolders({'/one/': path.join(webDir, 'app'), '/two/': path.join(webDir, 'app')});
  const base = `http://127.0.0.1:${server.address().port}`;
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const problems = [];
    page.on('console', (m) => m.type() === 'error' && problems.push(m.text()));
    page.on('requestfailed', (r) => problems.push(`${r.url()}: ${r.failure()?.errorText}`));
    for (const where of ['one', 'two']) {
      await page.goto(`${base}/${where}/`, {waitUntil: 'load'});
      check(await waitInPage(page, controlled), `/${where}/: the worker does not control the page`);
    }
    const names = await page.evaluate(() => caches.keys());
    check(names.length === 2 && names.some((n) => n.includes(`${base}/one/ `)) && names.some((n) => n.includes(`${base}/two/ `)),
          `two installs keep ${names.length} cache(s): ${names.join(', ')}`);

    await stopServing(server);
    await page.setOfflineMode(true);
    for (const where of ['one', 'two']) {
      await page.goto(`${base}/${where}/`, {waitUntil: 'load'});
      check(await waitInPage(page, () => toneriaPage.presents > 0), `offline, /${where}/ does not start`);
      const icon = await page.evaluate(async () => {
        const r = await fetch('favicon.ico');
        return r.ok && r.headers.get('Content-Type');
      }).catch((e) => String(e));
      check(icon === 'image/vnd.microsoft.icon', `offline, /${where}/favicon.ico is not answered: ${icon}`);
    }
    check(problems.length === 0, `offline: ${problems.join('; ')}`);
  } finally {
    await context.close();
    await stopServing(server).catch(() => {});
  }
}

(async () => {
  fs.mkdirSync(outDir, {recursive: true});
  const browser = await lib.launch(1);
  try {
    await update(browser);
    await twoPaths(browser);
  } catch (e) {
    check(false, `${e.stack || e}`);
  } finally {
    await browser.close();
  }
  finish();
})();
