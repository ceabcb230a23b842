// Starts the calculator. Its WebAssembly is gzipped (a third of its raw size): in the single file it
// is stored in the page in base64, decoded by the browser itself; served, it is a file beside the
// page. Either way the browser's own decompressor unpacks it, and nothing but the page's own files is
// ever fetched, so the single file works from disk and offline.
'use strict';

(async () => {
  // The smallest module with a 128-bit lane instruction, which the program's present uses.
  const simd = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0,
                               253, 15, 253, 98, 11]);
  if (typeof WebAssembly !== 'object' || typeof DecompressionStream !== 'function' || !WebAssembly.validate(simd) ||
      typeof PointerEvent !== 'function') {
    toneriaPage.showMessage('tooOld');
    return;
  }
  function registerWorker() {
    if (!document.querySelector('link[rel="manifest"]') || !('serviceWorker' in navigator) ||
        !location.protocol.startsWith('http')) return;
    // Installed on a home screen, the page comes from this worker's cache, also offline. The
    // worker's own script is always asked of the server, so that a new version is found.
    navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).catch((e) => console.warn('service worker:', e));
  }

  // A gzipped file of the page, unpacked as a stream of bytes: in the single file stored in base64 in
  // the element of that id, served beside the page.
  async function unpacked(id, file) {
    const stored = document.getElementById(id);
    let packed;
    if (!stored) {
      const response = await fetch(file);
      if (!response.ok) throw new Error(`${file}: HTTP ${response.status}`);
      packed = response.body;
    } else if (typeof Uint8Array.fromBase64 === 'function') {
      packed = new Response(Uint8Array.fromBase64(stored.textContent.trim())).body;
    } else {
      // The browser's own base64 decoder also sits behind a data: URL.
      packed = (await fetch('data:application/octet-stream;base64,' + stored.textContent.trim())).body;
    }
    return packed.pipeThrough(new DecompressionStream('gzip'));
  }

  // Stored in the page, the program's bytes are all here: they are compiled and instantiated at once,
  // in the same turn as the page's parsing (a module compiles its functions only when first called),
  // since every promise the browser settles in a task of its own lets other work go before the
  // program's start. Served, the bytes come over the network and are compiled as they come.
  const stored = document.getElementById('program-wasm') !== null;
  async function compiled() {
    const stream = await unpacked('program-wasm', 'toneria-anchor.wasm.gzip');
    if (!stored && typeof WebAssembly.compileStreaming === 'function') {
      return WebAssembly.compileStreaming(new Response(stream, {headers: {'Content-Type': 'application/wasm'}}));
    }
    // Read chunk by chunk: a Response's arrayBuffer() settles in a task of its own.
    const reader = stream.getReader();
    const chunks = [];
    let size = 0;
    for (let r; !(r = await reader.read()).done; size += r.value.length) chunks.push(r.value);
    const bytes = new Uint8Array(size);
    for (let i = 0, at = 0; i < chunks.length; at += chunks[i++].length) bytes.set(chunks[i], at);
    // Chromium compiles at most 8 MB at once on the page's thread; the program is a fortieth of that.
    return stored ? new WebAssembly.Module(bytes) : WebAssembly.compile(bytes);
  }

  try {
    const module = await compiled();
    const failed = (e) => toneriaPage.showMessage('failed', String(e));
    // Kept for the browser tests, which grow the program's memory through its own allocator (as a
    // long session may) to see both canvases follow the memory's new buffer; the page never uses it.
    toneriaPage.program = await createToneria({
      instantiateWasm(imports, receive) {
        if (!stored) {
          WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)).catch(failed);
          return {};
        }
        // The program's start then runs before createToneria returns.
        try {
          const instance = new WebAssembly.Instance(module, imports);
          receive(instance, module);
          return instance.exports;
        } catch (e) {
          failed(e);
          return {};
        }
      },
      // The formula picture is kept out of the program, which the start would otherwise inflate and
      // compile, until its screen first asks for it.
      resource: async (name) => {
        if (name !== 'FORMULA') throw new Error('no such resource');
        return new Response(await unpacked('formula-picture', 'formula.dib.gzip')).arrayBuffer();
      },
      print: (t) => console.log(t),
      printErr: (t) => console.error(t),
      // Before the first screen an abort is a start that failed.
      onAbort: (what) => toneriaPage.showMessage(toneriaPage.presents > 0 ? 'aborted' : 'failed', String(what)),
    });
    // The program has shown its first screen and waits: only now the worker fetches its copies,
    // which would otherwise compete with the start for the network.
    registerWorker();
  } catch (e) {
    if (toneriaPage.exitCode === null) toneriaPage.showMessage('failed', String(e));
    registerWorker();
  }
})();
