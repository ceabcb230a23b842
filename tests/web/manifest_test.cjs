// The served page can be installed: Chromium finds no installability error, the manifest names the
// app's identity and a maskable icon, and every icon it names is there at the size it states.
// Usage: node manifest_test.cjs BUILD_WEB_DIR
'use strict';
const path = require('node:path');
const lib = require('./browser_lib.cjs');
const {serveFolders, stopServing, waitInPage, testRun} = require('./serve_lib.cjs');

const webDir = process.argv[2] && path.resolve(process.argv[2]);
if (!webDir) {
  console.error('usage: node manifest_test.cjs BUILD_WEB_DIR');
  process.exit(2);
}
const {check, finish} = testRun('manifest', 120000);

(async () => {
  const server = await serveFolders({'/anchor/': path.join(webDir, 'app')});
  const url = `http://127.0.0.1:${server.address().port}/anchor/`;
  const browser = await lib.launch(1);
  try {
    const page = await browser.newPage();
    await page.goto(url, {waitUntil: 'load'});
    check(await waitInPage(page, () => navigator.serviceWorker.controller !== null && toneriaPage.presents > 0),
          'the worker does not control the page');
    const cdp = await page.createCDPSession();
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0,
          `Chromium cannot install the page: ${installabilityErrors.map((e) => e.errorId).join(', ')}`);

    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const json = await (await fetch(link.href)).json();
      // Each icon as the browser decodes it, beside what the manifest says of it.
      json.decoded = await Promise.all(json.icons.map(async (icon) => {
        const image = new Image();
        image.src = new URL(icon.src, link.href).href;
        try {
          await image.decode();
          return `${image.naturalWidth}x${image.naturalHeight}`;
        } catch {
          return 'missing';
        }
      }));
      return json;
    });
    check(typeof manifest.id === 'string' && manifest.id !== '', `the manifest has no id: ${JSON.stringify(manifest.id)}`);
    check(manifest.icons.some((i) => (i.purpose || '').split(' ').includes('maskable')), 'the manifest has no maskable icon');
    manifest.icons.forEach((icon, i) => {
      const decoded = manifest.decoded[i];
      check(decoded !== 'missing' && (icon.sizes === 'any' || icon.sizes === decoded),
            `icon ${icon.src} is ${decoded}, the manifest says ${icon.sizes}`);
    });
  } catch (e) {
    check(false, `${e.stack || e}`);
  } finally {
    await browser.close();
    await stopServing(server);
  }
  finish();
})();
