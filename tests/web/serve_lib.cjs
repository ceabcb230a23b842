// Shared by the tests of the served page: a static server on loopback, a wait in the page, and the
// frame of a test file. The server mounts folders under URL prefixes (a test may swap a folder for
// another build while it runs), sends the response headers a test asks for and, like a plain file
// server, only Last-Modified for caching (no Cache-Control, no ETag), with If-Modified-Since
// answered by 304.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css',
               '.webmanifest': 'application/manifest+json', '.png': 'image/png', '.svg': 'image/svg+xml',
               '.ico': 'image/vnd.microsoft.icon', '.txt': 'text/plain; charset=utf-8'};

// mounts: {'/app/': dir, ...}; headers: sent with every page file. Resolves to the server, whose
// `mounts` and `headers` may be changed later and whose `requests` lists every path asked for.
function serveFolders(mounts, headers = {}) {
  const server = http.createServer((req, res) => {
    const url = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    server.requests.push(url);
    const prefix = Object.keys(server.mounts).sort((a, b) => b.length - a.length).find((p) => url.startsWith(p));
    const root = prefix && server.mounts[prefix];
    const file = root && path.join(root, url.slice(prefix.length) || 'index.html');
    if (!file || !file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
    const since = req.headers['if-modified-since'];
    if (since && new Date(since) >= modified) {
      res.writeHead(304, {'Last-Modified': modified.toUTCString()});
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                        'Last-Modified': modified.toUTCString(), ...server.headers});
    res.end(fs.readFileSync(file));
  });
  server.mounts = mounts;
  server.headers = headers;
  server.requests = [];
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The browser may keep its connections open; they must not hold the server up.
function stopServing(server) {
  return new Promise((resolve) => {
    server.close(resolve);
    server.closeAllConnections();
  });
}

// Waits until fn, run in the page, returns something true; false when it never does.
async function waitInPage(page, fn, timeout = 10000, ...args) {
  try {
    await page.waitForFunction(fn, {timeout, polling: 50}, ...args);
    return true;
  } catch {
    return false;
  }
}

// The frame of a test file: a watchdog (a browser that stops answering fails the run instead of
// hanging it), check() that counts failures, and finish() with the last line and the exit code.
function testRun(what, watchdogMs) {
  setTimeout(() => {
    console.log(`FAIL: the ${what} tests hung; stopped after ${watchdogMs / 1000} s`);
    process.exit(1);
  }, watchdogMs).unref();
  let failures = 0;
  return {
    check(ok, message) {
      if (!ok) {
        console.log(`FAIL: ${message}`);
        ++failures;
      }
      return ok;
    },
    finish() {
      console.log(failures ? `${failures} ${what} failure(s)` : `all ${what} checks passed`);
      process.exit(failures ? 1 : 0);
    },
  };
}

module.exports = {serveFolders, stopServing, waitInPage, testRun};
