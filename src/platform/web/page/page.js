// The page side of the calculator's web window (web_window.cpp calls into toneriaPage): the canvas
// fitted to the viewport at a whole number of device pixels per surface pixel, pointer and touch
// positions mapped back to surface pixels, keys and the function-key buttons queued as records of
// six numbers, and the wait that the program sleeps in until a record arrives.
'use strict';

const toneriaPage = (() => {
  const MOVE = 1, PRESS = 2, RELEASE = 3, KEY_DOWN = 4, CLOSE = 5, FORGET = 6;
  const SHIFT = 1, CTRL = 2, NUM_LOCK = 4;

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('surface');
  const message = document.getElementById('message');
  let context = null;
  let frame = null;
  let width = 0, height = 0;
  let takenKeys = new Uint8Array(256);
  const queue = [];
  let wake = null;
  let pointerId = null;
  let running = false;

  function push(kind, a, b, c, d, e) {
    if (!running) return;
    const last = queue.length - 6;
    if (kind === MOVE && last >= 0 && queue[last] === MOVE) {
      // Only the latest position of a run of moves matters; a busy program would otherwise find a
      // long queue of them.
      queue[last + 1] = a | 0;
      queue[last + 2] = b | 0;
      return;
    }
    queue.push(kind, a | 0, b | 0, c | 0, d | 0, e | 0);
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  // Every line the page shows, Japanese first and then English, by key.
  const messages = {
    tooOld: 'このブラウザでは動きません。新しい Chrome、Edge、Firefox、Safari で開いてください。 ' +
            '(This browser lacks WebAssembly with SIMD or DecompressionStream: use a current Chrome, Edge, Firefox or Safari.)',
    failed: 'ﾄﾈﾘｱｱﾝｶｰ を起動できません。再読み込みしてください。 (The calculator could not start: {detail}. Please reload the page.)',
    aborted: 'ﾄﾈﾘｱｱﾝｶｰ が異常終了しました。再読み込みしてください。 (The calculator stopped on an error: {detail}. Please reload the page.)',
    ended: 'ﾄﾈﾘｱｱﾝｶｰ は終了しました。再読み込みすると最初から始まります。 (The calculator has ended. Reload the page to start again.)',
    endedWithError: 'ﾄﾈﾘｱｱﾝｶｰ はエラーで終了しました（{detail}）。再読み込みしてください。 ' +
                    '(The calculator ended with error {detail}. Please reload the page.)',
  };

  // Shows the line of that key; every key but the ended ones means the program is not running.
  function showMessage(key, detail = '') {
    message.classList.remove('unstarted');
    message.textContent = (messages[key] || messages.failed).replaceAll('{detail}', String(detail));
    message.hidden = false;
  }

  // The largest whole number of device pixels per surface pixel that fits the stage keeps every
  // pixel crisp; only a stage smaller than the surface in device pixels scales it down, smoothly,
  // so that thin lines stay visible.
  function fit() {
    if (!width) return;
    const ratio = window.devicePixelRatio || 1;
    const availW = stage.clientWidth, availH = stage.clientHeight;
    const scale = Math.floor(Math.min((availW * ratio) / width, (availH * ratio) / height));
    // Sizes and the left edge are whole device pixels, so that the scaled pixels fall on the screen's.
    const css = (devicePx) => devicePx / ratio;
    let w, h;
    if (scale >= 1) {
      w = width * scale;
      h = height * scale;
      canvas.style.imageRendering = 'pixelated';
    } else {
      // The other side follows the one that limits, so the picture keeps its proportions.
      const s = Math.min(availW / width, availH / height) * ratio;
      w = Math.min(Math.floor(width * s + 1e-6), Math.floor(availW * ratio));
      h = Math.min(Math.round((w * height) / width), Math.floor(availH * ratio));
      canvas.style.imageRendering = 'auto';
    }
    // Centred across, at the top.
    const left = Math.max(0, Math.floor((availW * ratio - w) / 2));
    canvas.style.width = css(w) + 'px';
    canvas.style.height = css(h) + 'px';
    canvas.style.left = css(left) + 'px';
    canvas.dataset.scale = String(Math.max(scale, 0));
  }

  let ratioQuery = null;
  function watchRatio() {
    // A change of zoom or of screen changes devicePixelRatio without always resizing the viewport.
    if (ratioQuery) ratioQuery.removeEventListener('change', onRatio);
    ratioQuery = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    ratioQuery.addEventListener('change', onRatio);
  }
  function onRatio() {
    watchRatio();
    fit();
  }

  // Surface pixel under a page position; outside the canvas it runs on past the edges, as the
  // desktop window's client area does beside the surface.
  function surfaceAt(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor(((e.clientX - r.left) * width) / r.width), Math.floor(((e.clientY - r.top) * height) / r.height)];
  }

  function onPointerDown(e) {
    if (!e.isPrimary) return;
    if (e.button !== 0) {
      push(FORGET);
      return;
    }
    e.preventDefault();
    pointerId = e.pointerId;
    // Keeps the release coming when the finger or the mouse leaves the stage while down.
    stage.setPointerCapture(e.pointerId);
    const [x, y] = surfaceAt(e);
    push(MOVE, x, y);
    // The double-click rule counts in the screen's pixels, CSS pixels here, not the surface's.
    push(PRESS, x, y, Math.round(e.timeStamp), Math.round(e.clientX), Math.round(e.clientY));
  }
  function onPointerMove(e) {
    if (!e.isPrimary) return;
    const [x, y] = surfaceAt(e);
    push(MOVE, x, y);
  }
  function onPointerUp(e) {
    if (e.pointerId !== pointerId) return;
    pointerId = null;
    const [x, y] = surfaceAt(e);
    push(RELEASE, x, y);
  }

  // WebKit ends a pointer capture with a pointerleave from the stage while the mouse is still over it;
  // taken for a leave, it would keep every double-click from pairing.
  let captureJustEnded = false;
  function onLostCapture() {
    captureJustEnded = true;
    setTimeout(() => (captureJustEnded = false), 0);
  }
  function onPointerLeave(e) {
    if (e.pointerType !== 'mouse' || pointerId !== null) return;
    if (captureJustEnded) {
      const r = stage.getBoundingClientRect();
      if (e.clientX >= r.left && e.clientX < r.right && e.clientY >= r.top && e.clientY < r.bottom) return;
    }
    push(FORGET);
  }

  function onKeyDown(e) {
    if (e.isComposing || e.metaKey) return;
    // AltGr, which some keyboards report as Ctrl+Alt, only types a character.
    const altGraph = e.getModifierState('AltGraph');
    if (e.altKey && !altGraph) return;
    const ctrl = e.ctrlKey && !altGraph;
    const chars = [...e.key];
    const typed = chars.length === 1 && !ctrl ? chars[0].codePointAt(0) : 0;
    const code = e.keyCode & 255;
    // The program's key table (passed in at open) says which keys mean something; only those are
    // kept from the browser, so F5, F11, Ctrl+plus and the like go on working.
    const taken = typed !== 0 || (takenKeys[code] & (ctrl ? 2 : 1)) !== 0;
    if (!taken) return;
    e.preventDefault();
    const mods = (e.shiftKey ? SHIFT : 0) | (ctrl ? CTRL : 0) | (e.getModifierState('NumLock') ? NUM_LOCK : 0);
    push(KEY_DOWN, code, typed, mods, 0);
  }

  function onButton(e) {
    // The buttons stand in for keys a touch screen has not got: they queue exactly that key. They
    // keep no focus, or a keyboard's Enter or space would press the last one again.
    e.preventDefault();
    e.currentTarget.blur();
    push(KEY_DOWN, Number(e.currentTarget.dataset.keycode), 0, 0, 0);
  }

  function onPageHide(e) {
    // A page kept for the back button is only frozen; a page really left ends the program.
    if (!e.persisted) push(CLOSE, 0, 0);
  }

  function onContextRestored() {
    if (frame && frame.data.length) context.putImageData(frame, 0, 0);
  }

  return {
    open(caption, taken, w, h) {
      document.title = caption;
      // The program runs: the line prepared for a start that never came goes.
      message.classList.remove('unstarted');
      message.hidden = true;
      context = canvas.getContext('2d', {alpha: false});
      if (!context) return 0;
      width = w;
      height = h;
      canvas.width = w;
      canvas.height = h;
      takenKeys = taken;
      running = true;
      stage.addEventListener('pointerdown', onPointerDown);
      stage.addEventListener('pointermove', onPointerMove);
      stage.addEventListener('pointerup', onPointerUp);
      stage.addEventListener('pointercancel', onPointerUp);
      stage.addEventListener('contextmenu', (e) => e.preventDefault());
      stage.addEventListener('lostpointercapture', onLostCapture);
      stage.addEventListener('pointerleave', onPointerLeave);
      window.addEventListener('blur', () => push(FORGET));
      window.addEventListener('keydown', onKeyDown);
      window.addEventListener('pagehide', onPageHide);
      // The stage changes size with the window, and when the buttons come or go or move aside.
      if (typeof ResizeObserver === 'function') new ResizeObserver(fit).observe(stage);
      else window.addEventListener('resize', fit);
      canvas.addEventListener('contextrestored', onContextRestored);
      for (const b of document.querySelectorAll('#keys button')) b.addEventListener('click', onButton);
      watchRatio();
      fit();
      return 1;
    },
    presents: 0,
    // The surface's bytes stay in the program's memory: frame is a view of them, made again only
    // when the memory has grown (which replaces its buffer). boxes holds x, y, width, height for each
    // box that changed since the last present; only those are put.
    presentBoxes(buffer, offset, boxes) {
      if (!frame || frame.data.buffer !== buffer || frame.data.byteOffset !== offset) {
        frame = new ImageData(new Uint8ClampedArray(buffer, offset, width * height * 4), width, height);
      }
      for (let i = 0; i + 3 < boxes.length; i += 4) context.putImageData(frame, 0, 0, boxes[i], boxes[i + 1], boxes[i + 2], boxes[i + 3]);
      // The first present is the first whole main screen; the mark lets anyone time it.
      if (this.presents++ === 0) performance.mark('toneria-first-screen');
    },
    exitCode: null,
    pending() {
      return queue.length > 0;
    },
    take(out, max) {
      const n = Math.min(max, queue.length / 6);
      out.set(queue.splice(0, n * 6));
      return n;
    },
    nextEvent() {
      if (queue.length) return Promise.resolve();
      return new Promise((resolve) => {
        wake = resolve;
      });
    },
    ended(code) {
      running = false;
      queue.length = 0;
      this.exitCode = code;
      if (code === 0) showMessage('ended');
      else showMessage('endedWithError', code);
    },
    // The program could not start or stopped on an error: detail says why, in the browser's words.
    showMessage(key, detail) {
      running = false;
      if (this.exitCode === null) this.exitCode = -1;
      showMessage(key, detail);
    },
    failed(text) {
      this.showMessage('failed', text);
    },
  };
})();
