// Starts the game in the page: one tab per profile, the profile folder on IndexedDB, the
// loading bar, full screen on the first tap, sound paused while the page is hidden.
'use strict';
(function () {
  const PROFILE_DIR = '/profile';
  const statusText = document.getElementById('status');
  const fill = document.getElementById('fill');
  const params = new URLSearchParams(location.search);

  function stop(message) {
    document.getElementById('loading').style.display = 'none';
    document.getElementById('stopped-text').textContent = message;
    document.getElementById('stopped').style.display = 'flex';
    console.error('superhero: ' + message);
  }

  // The command line: the profile in the stored folder; only these options come from the
  // address, so a link cannot make the game do anything else.
  function commandLine() {
    const args = ['play', '--profile', PROFILE_DIR + '/profile.db'];
    const remote = params.get('remote-config');
    if (remote !== null) args.push('--remote-config', remote);
    const seed = params.get('seed');
    if (seed !== null && /^[0-9]{1,18}$/.test(seed)) args.push('--seed', seed);
    return args;
  }

  let syncing = false, again = false;
  // Writes the profile folder back to IndexedDB, one write at a time; a change during a
  // write is written after it, so the last state always lands.
  function persistProfile() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error('superhero: the profile could not be stored: ' + err);
      else Module.profileWrites = (Module.profileWrites || 0) + 1;
      if (again) { again = false; persistProfile(); }
    });
  }

  // Touches are the game's: no page scrolling or zooming, and no mouse events made up from
  // them afterwards (the game would see each tap twice: as a finger and as the mouse).
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel'])
    document.getElementById('canvas').addEventListener(type, function (e) { e.preventDefault(); },
                                                       { passive: false });

  function start() {
    window.Module = {
      canvas: document.getElementById('canvas'),
      arguments: commandLine(),
      print: function (line) { console.log(line); },
      printErr: function (line) { console.warn(line); },
      persistProfile: persistProfile,
      preRun: [function () {
        ENV.SDL_VIDEODRIVER = 'emscripten';
        // The profile folder comes back from IndexedDB before the game opens it.
        FS.mkdir(PROFILE_DIR);
        FS.mount(IDBFS, {}, PROFILE_DIR);
        Module.addRunDependency('profile');
        FS.syncfs(true, function (err) {
          if (err) console.error('superhero: the stored profile could not be read: ' + err);
          Module.removeRunDependency('profile');
        });
      }],
      setStatus: function (text) {
        const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
        if (m) fill.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
        if (text) statusText.textContent = text.replace(/\(.*\)/, '').trim() || 'Loading…';
      },
      onRuntimeInitialized: function () {
        performance.mark('superhero-runtime');
        fill.style.width = '100%';
        statusText.textContent = 'Starting…';
      },
      // The loading screen stays up until the game has drawn its first frame.
      firstFrameShown: function () {
        document.getElementById('loading').style.display = 'none';
        Module.canvas.focus();
      },
      onAbort: function (what) { stop('The game stopped: ' + what); },
    };
    window.addEventListener('error', function (e) { console.error('superhero: page error: ' + e.message); });
    const script = document.createElement('script');
    script.src = 'superhero.js';
    script.onerror = function () { stop('The game could not be loaded.'); };
    document.body.appendChild(script);
  }

  // Full screen on the first tap, where the browser allows it (not on every phone).
  function goFullScreen() {
    const el = document.documentElement;
    const request = el.requestFullscreen || el.webkitRequestFullscreen;
    if (request && !document.fullscreenElement) {
      try {
        const p = request.call(el, { navigationUI: 'hide' });
        if (p && p.catch) p.catch(function () {});
      } catch (e) { /* not allowed here */ }
    }
    if (screen.orientation && screen.orientation.lock)
      screen.orientation.lock('landscape').catch(function () {});
  }
  if (params.get('fullscreen') !== '0')
    window.addEventListener('touchend', goFullScreen, { once: true });

  // Sound pauses with the page. The browser lets it start only from a user's gesture, and a
  // touch counts as one when it ends (not when it starts, which is when SDL tries, once): so
  // any touch, click or key resumes sound that is held back.
  function audio() { return window.Module && Module.SDL2 && Module.SDL2.audioContext; }
  function resumeSound() {
    const ctx = audio();
    if (ctx && ctx.state === 'suspended' && !document.hidden) ctx.resume().catch(function () {});
  }
  for (const type of ['touchend', 'mousedown', 'keydown'])
    window.addEventListener(type, resumeSound, true);
  document.addEventListener('visibilitychange', function () {
    const ctx = audio();
    if (!ctx) return;
    if (document.hidden) ctx.suspend(); else resumeSound();
  });

  if (!window.crossOriginIsolated) {
    // The game's threads need it: the two headers, on a secure page (https, or localhost).
    stop(window.isSecureContext
      ? 'This page must be served with cross-origin isolation (see the README: ./run web).'
      : 'Open the game over https (or on localhost): the browser gives its threads only to a ' +
        'secure page (see the README: on a phone on your own network).');
    return;
  }
  // One tab per profile, as one copy of the game per profile on the desktop: the lock is
  // held for as long as the page lives.
  if (!navigator.locks) { start(); return; }
  navigator.locks.request('superhero-profile', { ifAvailable: true }, function (lock) {
    if (!lock) {
      stop('The profile is in use by another copy of the game (another tab or window). ' +
           'Close it, then reload this page.');
      return;
    }
    start();
    return new Promise(function () {});  // held until the page goes away
  });
})();
