// The page side of the calculator's web window (web_window.cpp calls into toneriaPage): the canvas
// fitted to the viewport, zoomed and panned by two fingers, pointer and touch positions mapped back
// to surface pixels, keys and the on-page buttons queued as records of six numbers, the wait that the
// program sleeps in until a record arrives, the screen in words for screen readers, and the messages.
'use strict';

const toneriaPage = (() => {
  const MOVE = 1, PRESS = 2, RELEASE = 3, KEY_DOWN = 4, CLOSE = 5, FORGET = 6, TAP = 7, RESIZE = 8;
  const SHIFT = 1, CTRL = 2, NUM_LOCK = 4;

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('surface');
  const display = document.getElementById('display');
  const message = document.getElementById('message');
  const status = document.getElementById('status');
  const fittedButton = document.getElementById('fitted');
  let context = null;
  let frame = null;
  let displayContext = null;
  let sharpFrame = null;  // the sharp picture, display-sized
  let width = 0, height = 0;
  let takenKeys = new Uint8Array(256);
  const queue = [];
  // Tells the program how many records the queue holds, in its memory (open passes it in).
  let setQueued = () => {};
  let wake = null;
  let pointerId = null;
  let running = false;
  // The program's memory, and where in it the window keeps its latest words and line of results.
  let memory = () => new Uint8Array(0);
  const words = {at: 0, size: 0, resultsAt: 0, resultsSize: 0};
  const utf8 = new TextDecoder();
  let wordsDue = false;
  const readOut = (at, size) => utf8.decode(memory().subarray(at, at + size));
  const resultsLine = () => readOut(words.resultsAt, words.resultsSize);

  // The words the program announced since they last went in, read out of its memory only now: laid
  // out in the frame that shows the picture they describe, their Japanese (a font looked up, the
  // text shaped, several milliseconds for the first) would hold that frame back.
  function showWords() {
    if (!wordsDue) return;
    wordsDue = false;
    status.textContent = readOut(words.at, words.size);
  }
  const afterFrame = () => setTimeout(showWords);

  function push(kind, a, b, c, d, e) {
    if (!running) return;
    const last = queue.length - 6;
    if ((kind === MOVE || kind === RESIZE) && last >= 0 && queue[last] === kind) {
      // Only the latest position of a run of moves matters, and the latest room of a run of resizes;
      // a busy program would otherwise find a long queue of them.
      queue[last + 1] = a | 0;
      queue[last + 2] = b | 0;
      return;
    }
    queue.push(kind, a | 0, b | 0, c | 0, d | 0, e | 0);
    setQueued(queue.length / 6);
    if (wake) {
      const w = wake;
      wake = null;
      w();
    }
  }

  // Every line the page shows, Japanese first and then English, by key. What went wrong in the
  // toolchain's or the browser's words goes to the console, never to the page.
  const messages = {
    tooOld: 'このブラウザでは動きません。新しい Chrome、Edge、Firefox、Safari で開いてください。 ' +
            '(This browser lacks WebAssembly with SIMD, DecompressionStream or pointer events: use a current Chrome, ' +
            'Edge, Firefox or Safari.)',
    failed: 'ﾄﾈﾘｱｱﾝｶｰ を起動できませんでした。もう一度始めても同じなら、新しい Chrome、Edge、Firefox、Safari で開いてください。 ' +
            '(The calculator could not start. If starting it again does not help, use a current Chrome, Edge, Firefox or Safari.)',
    aborted: 'ﾄﾈﾘｱｱﾝｶｰ は内部のエラーで止まりました。もう一度始めてください。 (The calculator stopped after an internal error: start it again.)',
    ended: 'ﾄﾈﾘｱｱﾝｶｰ は終了しました。 (The calculator has ended.)',
    endedWithError: 'ﾄﾈﾘｱｱﾝｶｰ はエラーで終了しました（{code}）。 (The calculator ended with error {code}.)',
  };

  // The picture dimmed and a message in its middle, with a button that starts the page again.
  function stop(text) {
    showWords();
    running = false;
    queue.length = 0;
    setQueued(0);
    message.classList.remove('unstarted');
    stage.classList.add('ended');
    canvas.setAttribute('aria-label', text);
    document.getElementById('message-text').textContent = text;
    const again = document.getElementById('restart');
    again.hidden = false;
    again.onclick = () => location.reload();
    message.hidden = false;
    again.focus();
  }

  // The room for the picture, in whole device pixels. An emulated or zoomed screen may lay the stage
  // out a fraction larger than the viewport shows.
  function room() {
    const ratio = window.devicePixelRatio || 1;
    const r = stage.getBoundingClientRect();
    return [Math.floor(Math.min(r.width, innerWidth - r.left) * ratio + 1e-6),
            Math.floor(Math.min(r.height, innerHeight - r.top) * ratio + 1e-6)];
  }

  // The room goes to the program, which picks the picture's size by the fill rule it shares with the
  // desktop and answers with layout(). The picture is placed in the room last measured here: measured
  // again after the canvases changed, it would cost a layout of the page before the frame's own.
  let measuredRoom = [0, 0];
  function fit() {
    if (!width) return;
    const [availW, availH] = (measuredRoom = room());
    if (running) return push(RESIZE, availW, availH);
    // An ended program draws no more: its last picture is only scaled into the new room.
    const s = Math.min(availW / width, availH / height);
    sharp = false;
    smooth = true;
    place(Math.floor(width * s), Math.floor(height * s), 0);
  }

  // Both canvases cover the picture's place, centred across at the top; sizes and the left edge are
  // whole device pixels, so that the picture's pixels fall on the screen's.
  function place(w, h, scale) {
    const ratio = window.devicePixelRatio || 1;
    const left = Math.max(0, Math.floor((measuredRoom[0] - w) / 2));
    for (const c of [canvas, display]) {
      c.style.width = w / ratio + 'px';
      c.style.height = h / ratio + 'px';
      c.style.left = left / ratio + 'px';
    }
    canvas.dataset.scale = String(scale);
    applyZoom();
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

  // Two fingers zoom the picture about their centre, one finger pans it while it is zoomed; the
  // transform is the same for both canvases, so positions keep mapping through the canvas's rectangle.
  const kMaxZoom = 4, kSlop = 10, kTwoFingerTapMs = 300, kDoubleTapMs = 500;
  let zoom = 1, panX = 0, panY = 0;
  let sharp = false;   // the program draws the fitted picture into the display canvas
  let smooth = false;  // the surface canvas is scaled by a fraction, so not pixelated
  const touches = new Map();  // pointerId -> {x, y} in client pixels
  let gesture = null;
  let lastTwoFingerTap = -1e9;

  function applyZoom() {
    // The zoomed picture always covers the place of the fitted one.
    // Unzoomed there is nothing to pan, and no layout to force for the canvas's size.
    const clamp = (v, size) => Math.min(0, Math.max(v, size - size * zoom));
    panX = zoom === 1 ? 0 : clamp(panX, canvas.offsetWidth);
    panY = zoom === 1 ? 0 : clamp(panY, canvas.offsetHeight);
    const transform = zoom === 1 ? '' : `translate(${panX}px, ${panY}px) scale(${zoom})`;
    canvas.style.transform = display.style.transform = transform;
    // Zoomed in, each surface pixel is a block again.
    canvas.style.imageRendering = smooth && zoom === 1 ? 'auto' : 'pixelated';
    stage.classList.toggle('sharp', sharp && zoom === 1);
    fittedButton.disabled = zoom === 1;
  }
  function resetZoom() {
    zoom = 1;
    applyZoom();
  }

  function stagePoint(t) {
    const r = stage.getBoundingClientRect();
    return [t.x - r.left, t.y - r.top];
  }
  function pinchStart() {
    const [a, b] = [...touches.values()];
    const [cx, cy] = stagePoint({x: (a.x + b.x) / 2, y: (a.y + b.y) / 2});
    gesture = {kind: 'pinch', start: performance.now(), distance: Math.hypot(a.x - b.x, a.y - b.y) || 1, zoom,
               cx, cy, moved: 0,
               // The unzoomed picture point under the fingers' centre stays under it.
               ux: (cx - canvas.offsetLeft - panX) / zoom, uy: (cy - canvas.offsetTop - panY) / zoom};
  }
  function pinchMove() {
    const [a, b] = [...touches.values()];
    const [cx, cy] = stagePoint({x: (a.x + b.x) / 2, y: (a.y + b.y) / 2});
    const distance = Math.hypot(a.x - b.x, a.y - b.y);
    gesture.moved = Math.max(gesture.moved, Math.abs(distance - gesture.distance), Math.hypot(cx - gesture.cx, cy - gesture.cy));
    zoom = Math.min(kMaxZoom, Math.max(1, (gesture.zoom * distance) / gesture.distance));
    panX = cx - canvas.offsetLeft - zoom * gesture.ux;
    panY = cy - canvas.offsetTop - zoom * gesture.uy;
    applyZoom();
  }
  function panStart(id) {
    const t = touches.get(id);
    gesture = {kind: 'pan', id, x: t.x, y: t.y, panX, panY};
  }

  // A finger is no mouse: it presses when it lifts, where it came down, if it stayed put and no
  // second finger joined; its presses are never a double-click.
  function onTouchDown(e) {
    e.preventDefault();
    stage.setPointerCapture(e.pointerId);
    touches.set(e.pointerId, {x: e.clientX, y: e.clientY});
    if (touches.size === 1) gesture = {kind: 'tap', id: e.pointerId, x: e.clientX, y: e.clientY, panX, panY};
    else if (touches.size === 2) pinchStart();
  }
  function onTouchMove(e) {
    const t = touches.get(e.pointerId);
    if (!t || !gesture) return;
    t.x = e.clientX;
    t.y = e.clientY;
    if (gesture.kind === 'pinch') {
      if (touches.size === 2) pinchMove();
      return;
    }
    if (gesture.id !== e.pointerId) return;
    if (gesture.kind === 'tap' && Math.hypot(t.x - gesture.x, t.y - gesture.y) > kSlop) gesture.kind = zoom > 1 ? 'pan' : 'none';
    if (gesture.kind === 'pan') {
      panX = gesture.panX + t.x - gesture.x;
      panY = gesture.panY + t.y - gesture.y;
      applyZoom();
    }
  }
  function onTouchUp(e) {
    if (!touches.delete(e.pointerId) || !gesture) return;
    if (gesture.kind === 'tap' && e.type === 'pointerup') {
      const [x, y] = surfaceAt({clientX: gesture.x, clientY: gesture.y});
      push(MOVE, x, y);
      push(TAP, x, y);
      push(RELEASE, x, y);
    } else if (gesture.kind === 'pinch') {
      const now = performance.now();
      if (now - gesture.start < kTwoFingerTapMs && gesture.moved < kSlop) {
        // A second two-finger tap soon after the first returns to the fitted size.
        const second = now - lastTwoFingerTap < kDoubleTapMs;
        if (second) resetZoom();
        lastTwoFingerTap = second ? -1e9 : now;
      }
    }
    // The fingers still down go on: two pinch afresh, one pans.
    if (touches.size === 2) pinchStart();
    else if (touches.size === 1) panStart(touches.keys().next().value);
    else if (touches.size === 0) gesture = null;
  }

  // Surface pixel under a page position; outside the canvas it runs on past the edges, as the
  // desktop window's client area does beside the surface.
  function surfaceAt(e) {
    const r = canvas.getBoundingClientRect();
    return [Math.floor(((e.clientX - r.left) * width) / r.width), Math.floor(((e.clientY - r.top) * height) / r.height)];
  }

  function onPointerDown(e) {
    if (e.pointerType === 'touch') return onTouchDown(e);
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
    if (e.pointerType === 'touch') return onTouchMove(e);
    // With no button down the position means nothing to the program, and a press brings its own:
    // no record, no layout of the page to map it, and no program woken just before the press.
    if (!e.isPrimary || pointerId === null) return;
    const [x, y] = surfaceAt(e);
    push(MOVE, x, y);
  }
  function onPointerUp(e) {
    if (e.pointerType === 'touch') return onTouchUp(e);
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
    // An ended program takes no keys: Enter presses the button that starts it again.
    if (!running || e.isComposing || e.metaKey) return;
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

  async function onCopy(e) {
    e.currentTarget.blur();
    const line = resultsLine();
    if (!line) return;
    try {
      await navigator.clipboard.writeText(line);
    } catch {
      // Without the clipboard interface (a page opened from a file in some browsers) the selection
      // is copied the old way.
      const area = document.createElement('textarea');
      area.value = line;
      area.className = 'unseen';
      document.body.append(area);
      area.select();
      document.execCommand('copy');
      area.remove();
    }
    showWords();
    status.textContent = '結果をコピーしました。' + line;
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

  // A canvas the browser took away comes back blank. The frame is the surface's own memory, which
  // may be ahead of the last present (the program waits for the formula picture in mid-drawing), and
  // the next present puts only what differs from the last: it puts the whole surface instead.
  let wholeDue = false;
  function onContextRestored() {
    wholeDue = true;
    if (frame && frame.data.length) context.putImageData(frame, 0, 0);
  }

  return {
    open(caption, taken, w, h, queued, memoryNow) {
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
      setQueued = queued;
      memory = memoryNow;
      running = true;
      stage.addEventListener('pointerdown', onPointerDown);
      stage.addEventListener('pointermove', onPointerMove);
      stage.addEventListener('pointerup', onPointerUp);
      stage.addEventListener('pointercancel', onPointerUp);
      stage.addEventListener('contextmenu', (e) => e.preventDefault());
      stage.addEventListener('lostpointercapture', onLostCapture);
      stage.addEventListener('pointerleave', onPointerLeave);
      window.addEventListener('blur', () => push(FORGET));
      // Safari's own pinch of the whole page comes as gesture events as well.
      document.addEventListener('gesturestart', (e) => e.preventDefault());
      window.addEventListener('keydown', onKeyDown);
      window.addEventListener('pagehide', onPageHide);
      // The stage changes size with the window, and when the buttons come or go or move aside.
      if (typeof ResizeObserver === 'function') new ResizeObserver(fit).observe(stage);
      else window.addEventListener('resize', fit);
      canvas.addEventListener('contextrestored', onContextRestored);
      display.addEventListener('contextrestored', () => {
        if (sharpFrame && sharpFrame.data.length) displayContext.putImageData(sharpFrame, 0, 0);
      });
      for (const b of document.querySelectorAll('#keys button[data-keycode]')) b.addEventListener('click', onButton);
      document.getElementById('copy').addEventListener('click', onCopy);
      fittedButton.addEventListener('click', (e) => {
        e.currentTarget.blur();
        resetZoom();
      });
      watchRatio();
      fit();
      return 1;
    },
    // The picture's size in device pixels, as the fill rule chose it: wholeScale device pixels per
    // surface pixel, or (0) a size between, which the program draws sharp with presentSharp.
    layout(w, h, wholeScale) {
      smooth = wholeScale === 0;
      if (wholeScale === 0 && (display.width !== w || display.height !== h)) {
        display.width = w;
        display.height = h;
        displayContext = display.getContext('2d', {alpha: false});
        sharpFrame = null;
        sharp = false;
      } else if (wholeScale > 0) {
        display.width = display.height = 1;
        sharpFrame = null;
        sharp = false;
      }
      place(w, h, wholeScale);
    },
    // The sharp picture stays in the program's memory: the frame is a view of it, made again when
    // the memory has grown (which replaces its buffer) or the picture moved.
    presentSharp(buffer, at, w, h, x, y, boxW, boxH) {
      if (!displayContext || display.width !== w || display.height !== h) return;
      if (!sharpFrame || sharpFrame.data.buffer !== buffer || sharpFrame.data.byteOffset !== at || sharpFrame.width !== w ||
          sharpFrame.height !== h) {
        sharpFrame = new ImageData(new Uint8ClampedArray(buffer, at, w * h * 4), w, h);
      }
      displayContext.putImageData(sharpFrame, 0, 0, x, y, boxW, boxH);
      if (!sharp) {
        sharp = true;
        applyZoom();
      }
    },
    presents: 0,
    // The surface itself, in the canvas's byte order, stays in the program's memory: frame is a view
    // of it, made again only when the memory has grown (which replaces its buffer). boxes holds x, y,
    // width, height for each box that changed since the last present; only those are put.
    presentBoxes(buffer, offset, boxes) {
      if (!frame || frame.data.buffer !== buffer || frame.data.byteOffset !== offset) {
        frame = new ImageData(new Uint8ClampedArray(buffer, offset, width * height * 4), width, height);
      }
      if (wholeDue) {
        wholeDue = false;
        context.putImageData(frame, 0, 0);
      } else {
        for (let i = 0; i + 3 < boxes.length; i += 4) context.putImageData(frame, 0, 0, boxes[i], boxes[i + 1], boxes[i + 2], boxes[i + 3]);
      }
      // The first present is the first whole main screen; the mark lets anyone time it.
      if (this.presents++ === 0) performance.mark('toneria-first-screen');
    },
    exitCode: null,
    take(out, max) {
      const n = Math.min(max, queue.length / 6);
      out.set(queue.splice(0, n * 6));
      setQueued(queue.length / 6);
      return n;
    },
    nextEvent() {
      if (queue.length) return Promise.resolve();
      return new Promise((resolve) => {
        wake = resolve;
      });
    },
    // The screen in words, from the program's state, and the line of results that the copy button
    // copies, both UTF-8 in the program's memory; the words go in after the next frame.
    announce(at, size, resultsAt, resultsSize) {
      words.at = at;
      words.size = size;
      words.resultsAt = resultsAt;
      words.resultsSize = resultsSize;
      if (wordsDue) return;
      wordsDue = true;
      requestAnimationFrame(afterFrame);
    },
    ended(code) {
      this.exitCode = code;
      stop(code === 0 ? messages.ended : messages.endedWithError.replaceAll('{code}', String(code)));
    },
    // The program could not start or stopped on an error; what the browser said of it, if anything,
    // is for the console.
    showMessage(key, detail) {
      if (detail !== undefined) console.error(`toneria-anchor (${key}):`, detail);
      if (this.exitCode === null) this.exitCode = -1;
      stop(messages[key] || messages.failed);
    },
    // The program's own words on why it cannot start (Japanese first, as every message).
    failed(text) {
      if (this.exitCode === null) this.exitCode = -1;
      stop(text);
    },
  };
})();
