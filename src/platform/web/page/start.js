// Starts the calculator: the program's WebAssembly is stored in the page gzipped and in base64 (a
// third of its raw size), unpacked with the browser's own decompressor, and run. Nothing is fetched,
// so the page works from a file, offline.
'use strict';

(async () => {
  const tooOld =
    'このブラウザでは動きません。新しい Chrome、Edge、Firefox、Safari で開いてください。 ' +
    '(This browser lacks WebAssembly, DecompressionStream or pointer events: use a current Chrome, Edge, Firefox or Safari.)';
  const stopped = 'ﾄﾈﾘｱｱﾝｶｰ は内部のエラーで止まりました。もう一度始めてください。 ' +
    '(The calculator stopped after an internal error: start it again.)';
  const notStarted = 'ﾄﾈﾘｱｱﾝｶｰ を起動できませんでした。もう一度始めても同じなら、新しい Chrome、Edge、Firefox、Safari で開いてください。 ' +
    '(The calculator could not start. If starting it again does not help, use a current Chrome, Edge, Firefox or Safari.)';
  if (typeof WebAssembly !== 'object' || typeof DecompressionStream !== 'function' || typeof PointerEvent !== 'function') {
    toneriaPage.failed(tooOld);
    return;
  }
  if (document.querySelector('link[rel="manifest"]') && 'serviceWorker' in navigator &&
      location.protocol.startsWith('http')) {
    // Installed on a home screen, the page comes from this worker's cache, also offline.
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('service worker:', e));
  }
  try {
    const text = document.getElementById('program-wasm').textContent.trim();
    const packed = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip'));
    const wasmBinary = await new Response(unpacked).arrayBuffer();
    await createToneria({
      wasmBinary,
      print: (t) => console.log(t),
      printErr: (t) => console.error(t),
      // The toolchain's own words are for the console: the page says what the user can do.
      onAbort: (what) => {
        console.error('toneria-anchor aborted:', what);
        toneriaPage.failed(toneriaPage.presents > 0 ? stopped : notStarted);
      },
    });
  } catch (e) {
    console.error('toneria-anchor did not start:', e);
    if (toneriaPage.exitCode === null) toneriaPage.failed(notStarted);
  }
})();
