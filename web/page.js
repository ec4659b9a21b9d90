// The page around the game: builds the command line from the address, keeps the data directory
// in IndexedDB, starts sound on the first touch, and in script mode reports like the desktop
// runner (standard output into #hornrush-output, its exit code as that element's data-exit).
'use strict';
(function () {
  const query = new URLSearchParams(location.search);
  const output = document.getElementById('hornrush-output');
  const log = document.getElementById('hornrush-log');
  const notice = document.getElementById('hornrush-notice');
  const script = query.get('script');
  const dataDir = '/data';
  const scriptFile = '/run.script';
  const kLogLines = 2000;

  const args = ['--data-dir', dataDir];
  if (script !== null) args.push('--window', '--script', scriptFile);
  for (const name of ['seed', 'fps', 'start', 'ads-config-url']) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  }

  function append(pre, line, limit) {
    pre.appendChild(document.createTextNode(line + '\n'));
    if (limit && pre.childNodes.length > limit) pre.removeChild(pre.firstChild);
  }

  let noticeShown = false;
  function sayOnce(text) {
    if (noticeShown) return;
    noticeShown = true;
    notice.textContent = text;
    notice.style.display = 'block';
    append(log, 'page: ' + text);
    setTimeout(() => { notice.style.display = 'none'; }, 8000);
  }

  // One copy to IndexedDB at a time; a save during a copy asks for one more after it.
  let storage = true;
  let syncing = false;
  let again = false;
  let settledWaiters = [];
  function storageLost(error) {
    storage = false;
    sayOnce('This browser keeps no storage for the page: progress will not be kept.');
    append(log, 'page: storage: ' + error);
  }
  function persist() {
    if (!storage) return;
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, (error) => {
      syncing = false;
      if (error) storageLost(error);
      if (again && storage) { again = false; persist(); return; }
      again = false;
      settledWaiters.splice(0).forEach((done) => done());
    });
  }
  function settled() {
    return new Promise((done) => { if (!syncing) done(); else settledWaiters.push(done); });
  }

  function mountData() {
    // Levels, links and the like are packed under /assets.
    ENV['HORNRUSH_ASSETS_DIR'] = '/assets';
    FS.mkdir(dataDir);
    if (typeof indexedDB === 'undefined') { storageLost('no IndexedDB'); return; }
    try {
      FS.mount(IDBFS, {}, dataDir);
    } catch (e) { storageLost(e); return; }
    addRunDependency('hornrush-data');
    FS.syncfs(true, (error) => {
      if (error) storageLost(error);
      removeRunDependency('hornrush-data');
    });
  }

  // Recast and Detour come as a module of their own (engine/nav/web/recast.js calls it): it loads
  // beside the game, which starts once it is there (without it, levels play with no navigation).
  const navigation = import('./recast-navigation.wasm.js')
    .then((m) => m.default())
    .then((recast) => { window.Module.hrRecast = recast; })
    .catch((e) => append(log, 'page: navigation module: ' + e));
  function waitForNavigation() {
    addRunDependency('hornrush-navigation');
    navigation.finally(() => removeRunDependency('hornrush-navigation'));
  }

  function fetchScript() {
    if (script === null) return;
    addRunDependency('hornrush-script');
    fetch(script, {cache: 'no-store'})
      .then((answer) => { if (!answer.ok) throw new Error('status ' + answer.status); return answer.text(); })
      .then((text) => FS.writeFile(scriptFile, text))
      .catch((e) => append(log, 'hornrush: cannot fetch script ' + script + ': ' + e.message))
      .finally(() => removeRunDependency('hornrush-script'));
  }

  // Screenshots the script took, as images in the page (a headless browser prints them).
  function showScreenshots() {
    let names = [];
    try { names = FS.readdir(dataDir).filter((n) => n.endsWith('.png')); } catch (e) { return; }
    for (const name of names) {
      const bytes = FS.readFile(dataDir + '/' + name);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      const img = document.createElement('img');
      img.className = 'hornrush-screenshot';
      img.dataset.name = name;
      img.style.display = 'none';
      img.src = 'data:image/png;base64,' + btoa(text);
      document.body.appendChild(img);
    }
  }

  // A headless browser under a virtual time budget prints the page as soon as no timer is
  // pending: while the game loads and while its last save reaches IndexedDB nothing else is, so
  // a script's page keeps one of its own until the exit code is there.
  const heartbeat = script !== null ? setInterval(() => {}, 50) : null;

  let finished = false;
  function finish(code) {
    if (finished) return;
    finished = true;
    persist();
    settled().then(() => {
      if (heartbeat !== null) clearInterval(heartbeat);
      showScreenshots();
      output.dataset.exit = String(code);
      document.title = 'Hornrush (exit ' + code + ')';
    });
  }

  // Browsers hold sound until a gesture: the first tap, click or key starts it.
  function startSound() {
    const sdl = window.Module && Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state !== 'running') sdl.audioContext.resume();
  }
  for (const kind of ['pointerdown', 'touchend', 'keydown']) window.addEventListener(kind, startSound, {capture: true});

  document.getElementById('fullscreen').addEventListener('click', () => {
    const page = document.documentElement;
    const request = page.requestFullscreen || page.webkitRequestFullscreen;
    if (!document.fullscreenElement && request) {
      Promise.resolve(request.call(page, {navigationUI: 'hide'}))
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
        .catch(() => {});
    } else if (document.exitFullscreen) {
      document.exitFullscreen();
    }
    document.getElementById('canvas').focus();
  });

  // Figures for the benchmark (bench/web_bench.py): page load to the first frame shown, and
  // frames per second from the script's line "bench-start" on, in the output element's data.
  let frames = 0;
  let benchStart = null;
  function frameShown() {
    if (++frames === 1) output.dataset.firstFrameMs = performance.now().toFixed(0);
    if (benchStart && frames % 30 === 0) {
      const seconds = (performance.now() - benchStart.time) / 1000;
      output.dataset.benchFps = ((frames - benchStart.frames) / seconds).toFixed(1);
    }
  }
  function print(line) {
    append(output, line);
    if (line === 'bench-start') benchStart = {frames: frames, time: performance.now()};
  }

  window.Module = {
    canvas: document.getElementById('canvas'),
    arguments: args,
    preRun: [mountData, fetchScript, waitForNavigation],
    print: print,
    hornrushFrameShown: frameShown,
    printErr: (line) => { append(log, line, kLogLines); console.log(line); },
    onExit: finish,
    onAbort: () => finish(3),
    hornrushPersist: persist,
    // The game reads its clips itself: Emscripten's loader would otherwise hand every packed
    // sound to an audio element first, and hold the start until each one has loaded.
    noAudioDecoding: true,
    noImageDecoding: true,
    // Played in a tab, frames follow the display; a script's frames run on timers.
    hornrushFrameByAnimation: script === null,
  };
})();
