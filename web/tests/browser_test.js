#!/usr/bin/env node
// The browser build in a real browser: headless Chromium (software GL) driven by
// puppeteer-core, a phone's touch screen emulated, the page served from 127.0.0.1.
//   node web/tests/browser_test.js [--site DIR] [--out DIR]
// Prints one line per check and a report of the measured budgets; exits 1 on a failure.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const http = require('http');
const puppeteer = require('puppeteer-core');
const { serve } = require('../serve.js');

const args = process.argv.slice(2);
const opt = (name, def) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : def; };
const root = path.join(__dirname, '..', '..');
const site = path.resolve(opt('--site', path.join(root, 'build', 'web', 'site')));
const out = path.resolve(opt('--out', path.join(root, 'build', 'web', 'test')));
const WIDTH = 960, HEIGHT = 540;

let failures = 0;
let lastGame = null;
const report = {};
function check(ok, what, detail) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what + (detail !== undefined ? ' (' + detail + ')' : ''));
  if (!ok) failures++;
  return ok;
}
const shown = Date.now();
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function listen(server) {
  return new Promise((resolve) => server.on('listening', () => resolve(server.address().port)));
}

// A remote configuration server of our own on the loopback, another origin than the page.
function remoteConfigServer() {
  const server = http.createServer((req, res) => {
    res.setHeader('Access-Control-Allow-Origin', '*');
    res.setHeader('Content-Type', 'application/json');
    if (req.url.startsWith('/config.json')) { res.writeHead(200); res.end('{"IntersitialCount": 6}'); return; }
    res.writeHead(404); res.end('{}');
  });
  server.listen(0, '127.0.0.1');
  return server;
}

class Game {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.errors = [];
    this.cdp = null;
    page.on('console', (m) => {
      this.lines.push(m.text());
      if (process.env.SHOW_LOG) console.log('  | ' + ((Date.now() - shown) / 1000).toFixed(2) + ' ' + m.text());
    });
    page.on('pageerror', (e) => this.errors.push(String(e && e.message || e)));
  }
  probe(kind, name = '') {
    return this.page.evaluate((k, n) => {
      if (!window.Module || !Module.calledRun || !Module._superhero_probe) return '';
      return Module.ccall('superhero_probe', 'string', ['string', 'string'], [k, n]);
    }, kind, name);
  }
  // Polls from here: for what the page itself says (no game frame needed).
  async waitFor(what, test, seconds) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const v = await test();
      if (v) return v;
      if (Date.now() > until) throw new Error('timed out after ' + seconds + ' s waiting for ' + what);
      await sleep(100);
    }
  }
  // Asks the game once per animation frame, in the page, until the answer matches `want` (a
  // regular expression): a state that lasts a single frame is not missed.
  async waitProbe(kind, name, want, seconds) {
    const got = await this.page.evaluate((k, n, w, s) => new Promise((resolve) => {
      const re = new RegExp(w), until = performance.now() + s * 1000;
      const ask = () => (window.Module && Module.calledRun && Module._superhero_probe)
        ? Module.ccall('superhero_probe', 'string', ['string', 'string'], [k, n]) : '';
      const tick = () => {
        const v = ask();
        if (re.test(v)) resolve({ ok: true, v });
        else if (performance.now() > until) resolve({ ok: false, v });
        else requestAnimationFrame(tick);
      };
      tick();
    }), kind, name, want.source, seconds);
    if (!got.ok) throw new Error('timed out after ' + seconds + ' s waiting for ' + kind + ' ' + name +
                                 ' to match ' + want + ' (last: "' + got.v + '")');
    return got.v;
  }
  async waitScene(name, seconds) { await this.waitProbe('scene', '', new RegExp('^' + name + '$'), seconds); }
  async waitLog(text, seconds) {
    await this.waitFor('the log line "' + text + '"', async () => this.logged(text), seconds);
  }
  // Where a finger would press the UI object of that name, once nothing covers it.
  async point(name, seconds = 30) {
    const p = await this.waitProbe('ui', name, /^[-0-9.]+ [-0-9.]+$/, seconds);
    const [x, y] = p.split(' ').map(Number);
    return { x, y };
  }
  async presses() { return Number((await this.probe('pressed')).split(' ')[0]) || 0; }
  // A tap as a player makes it: on the object once it can be pressed; then the game is asked
  // what the press went to. A full-screen ad that comes up between the look and the tap takes
  // it, as on a phone; the tap is made again once the ad is gone.
  async tap(name) {
    for (let attempt = 1; ; attempt++) {
      const p = await this.point(name);
      const before = await this.presses();
      await this.page.touchscreen.tap(p.x, p.y);
      const seen = await this.waitFor('the game to see the tap on ' + name, async () => {
        const [n, ...to] = (await this.probe('pressed')).split(' ');
        return Number(n) > before && (to.join(' ') || 'nothing');
      }, 10);
      if (seen === name) return;
      if (seen !== 'ad' || attempt === 3) throw new Error('a tap on ' + name + ' went to ' + seen);
    }
  }
  // Fingers through the DevTools protocol: `points` are all the fingers down after the event,
  // each {x, y, id}; the protocol works out which pressed or moved (touchEnd, with none,
  // lifts them all).
  async touch(type, points) {
    if (!this.cdp) this.cdp = await this.page.target().createCDPSession();
    await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  }
  async fps(seconds) {
    return this.page.evaluate((s) => new Promise((resolve) => {
      let frames = 0; const start = performance.now();
      const tick = () => { frames++; if (performance.now() - start < s * 1000) requestAnimationFrame(tick);
                           else resolve(frames * 1000 / (performance.now() - start)); };
      requestAnimationFrame(tick);
    }), seconds);
  }
  async pref(key) { return this.probe('pref', key); }
  async position(name) { return (await this.probe('position', name)).split(' ').map(Number); }
  async shoot(name) {
    fs.mkdirSync(out, { recursive: true });
    const file = path.join(out, name + '.png');
    await this.page.screenshot({ path: file });
    console.log('     screenshot ' + file);
  }
  logged(text) { return this.lines.some((l) => l.includes(text)); }
  audioState() {
    return this.page.evaluate(() => {
      const ctx = window.Module && Module.SDL2 && Module.SDL2.audioContext;
      return ctx ? ctx.state : 'none';
    });
  }
}

async function open(browser, url, viewport = {}) {
  const page = await browser.newPage();
  await page.setViewport(Object.assign({ width: WIDTH, height: HEIGHT, isMobile: true, hasTouch: true,
                                         deviceScaleFactor: 1 }, viewport));
  const game = new Game(page);
  lastGame = game;
  await page.goto(url, { waitUntil: 'load' });
  return { page, game };
}

// Menu to a level's selection screen: Play, the mode, Select, the level.
async function toLevel(game, modeButton, levelButton) {
  await game.waitScene('MainMenu', 90);
  await game.tap('PlayButton');
  await game.waitScene('LevelSelection', 30);
  await game.tap(modeButton);
  await game.tap('SelectButton');
  await game.tap(levelButton);
  await game.waitScene('Selection', 30);
}

// The page hidden (another tab, the home screen) or shown again, as the browser tells it.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

async function launch(profileDir) {
  const executablePath = process.env.CHROMIUM || '/usr/bin/chromium';
  if (!fs.existsSync(executablePath)) throw new Error('no Chromium at ' + executablePath + ' (./run web installs it)');
  try {
    return await puppeteer.launch({
      executablePath,
      headless: true,
      userDataDir: profileDir,
      args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
             '--window-size=' + WIDTH + ',' + HEIGHT, '--autoplay-policy=user-gesture-required'],
    });
  } catch (e) {
    throw new Error('Chromium cannot start (' + executablePath + '): ' + (e && e.message || e));
  }
}

async function main() {
  if (!fs.existsSync(path.join(site, 'superhero.wasm'))) throw new Error('no build in ' + site + ' (./run web)');
  const pageServer = serve({ root: site, host: '127.0.0.1', port: 0 });
  const port = await listen(pageServer);
  const configServer = remoteConfigServer();
  const configPort = await listen(configServer);
  const base = 'http://127.0.0.1:' + port + '/';
  const url = base + '?fullscreen=0&remote-config=' +
              encodeURIComponent('http://127.0.0.1:' + configPort + '/config.json');
  const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'superhero-browser-'));
  let browser;
  try {
    browser = await launch(profileDir);
    // ---- Loading, the menu, the daily reward ----
    let { page, game } = await open(browser, url);
    // Seconds from navigation: the downloads, the runtime's start, the first frame drawn.
    report.load = await game.waitFor('the first frame', async () => page.evaluate(() => {
      const mark = (n) => { const m = performance.getEntriesByName(n)[0]; return m && m.startTime / 1000; };
      const got = (f) => { const r = performance.getEntriesByType('resource').find((e) => e.name.endsWith('/' + f));
                           return r && r.responseEnd / 1000; };
      const firstFrame = mark('superhero-first-frame');
      return firstFrame && { js: got('superhero.js'), wasm: got('superhero.wasm'), data: got('superhero.data'),
                             runtime: mark('superhero-runtime'), firstFrame };
    }), 60);
    report.firstFrameSeconds = report.load.firstFrame;
    await game.waitScene('MainMenu', 90);
    report.menuSeconds = await page.evaluate(() => performance.now() / 1000);
    check(true, 'the main menu', report.menuSeconds.toFixed(1) + ' s after navigation');
    check(game.lines.length > 5, 'the game\'s log arrives as console lines', game.lines.length + ' lines');
    report.menuFps = await game.fps(4);
    await game.shoot('menu');
    await game.waitLog('QZ >> RemoteConfig Values Loaded:', 20);
    check(true, 'remote configuration from a loopback server arrives through fetch');
    check((await game.pref('Coins')) === '' || (await game.pref('Coins')) === '0', 'a fresh profile has no coins');
    // Headless Chromium lets sound play without a touch; a phone holds it back, as here.
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    const silent = await game.audioState();
    await game.tap('ClaimButton');
    const coins = await game.waitProbe('pref', 'Coins', /^500$/, 10).catch(() => game.pref('Coins'));
    check(coins === '500', 'a touch on Claim pays the daily reward', 'Coins ' + coins);
    const sounding = await game.waitFor('the sound to start', async () => (await game.audioState()) === 'running' && 'running', 5)
      .catch(() => game.audioState());
    check(silent !== 'running' && sounding === 'running', 'sound starts on the first touch', silent + ' -> ' + sounding);
    await game.tap('NoThanksButton');

    // ---- Hidden: the app in the background, sound off, the profile stored; back again ----
    const writes = await page.evaluate(() => Module.profileWrites || 0);
    await setHidden(page, true);
    const paused = await game.probe('paused');
    const quiet = await game.waitFor('the sound to pause', async () => (await game.audioState()) === 'suspended' && 'suspended', 5)
      .catch(() => game.audioState());
    const stored = await game.waitFor('the profile to be stored', async () =>
      (await page.evaluate(() => Module.profileWrites || 0)) > writes, 5).catch(() => false);
    check(paused === 'true' && quiet === 'suspended' && stored, 'a hidden page puts the app in the background',
          'paused ' + paused + ', sound ' + quiet + ', profile stored ' + !!stored);
    const firstReturn = game.lines.length;
    await setHidden(page, false);
    await game.waitProbe('paused', '', /^false$/, 10);
    const back = await game.waitFor('the sound to resume', async () => (await game.audioState()) === 'running' && 'running', 5)
      .catch(() => game.audioState());
    check(back === 'running', 'shown again, the app comes back with its sound', 'sound ' + back);
    // The app-open rules as on a phone: the return just after the start-up's app-open ad
    // shows none; the next one (more than 5 s on) shows one.
    const swallowed = !game.lines.slice(firstReturn).some((l) => l.includes('>>>>>show addmob app oppen'));
    await setHidden(page, true);
    await game.waitProbe('paused', '', /^true$/, 10);
    await setHidden(page, false);
    const adShown = await game.waitLog('>>>>>show addmob app oppen', 10).then(() => true, () => false);
    check(swallowed && adShown, 'coming back opens an app-open ad by the app-open rules',
          'first return ' + (swallowed ? 'none' : 'an ad') + ', second ' + (adShown ? 'an ad' : 'none'));

    // ---- A second tab on the same profile is refused ----
    const second = await browser.newPage();
    await second.setViewport({ width: WIDTH, height: HEIGHT, isMobile: true, hasTouch: true });
    await second.goto(url, { waitUntil: 'load' });
    const refused = await new Game(second).waitFor('the second tab to stop', async () => second.evaluate(() =>
      document.getElementById('stopped').style.display === 'flex' && document.getElementById('stopped-text').textContent), 10)
      .catch(() => '');
    check(!!refused && refused.includes('in use by another copy'), 'a second tab is refused', refused || 'it started');
    await second.close();

    // ---- A reload keeps the coins ----
    await page.reload({ waitUntil: 'load' });
    game.lines.length = 0;
    await game.waitScene('MainMenu', 90);
    const kept = await game.pref('Coins');
    check(kept === '500', 'after a reload the coins are still there', 'Coins ' + kept);

    // ---- Career: the city, the stick held by one finger while another presses Jump ----
    await toLevel(game, 'CareerModeButton', 'CareerLevel0');
    await game.tap('SelectButton');
    await game.waitScene('CareerCity', 90);
    check(!game.logged('navigation mesh cache'), 'the city loads its shipped navigation mesh',
          game.lines.filter((l) => l.includes('navigation mesh')).join(' | ') || 'no bake');
    // The briefing types itself out on game time first (slowly where the frames are slow).
    await game.point('StartMissionButton', 180);
    await game.tap('StartMissionButton');
    const stick = await game.point('PlayerJoystick');
    const jump = await game.point('JumpButton');
    const before = await game.position('Player');
    const held = { id: 1, x: stick.x, y: stick.y - 60 };
    await game.touch('touchStart', [{ id: 1, x: stick.x, y: stick.y }]);
    await game.touch('touchMove', [held]);
    const stickHeld = await game.waitProbe('held', 'PlayerJoystick', /^[-0-9.]+ [-0-9.]+$/, 10).catch((e) => e.message);
    await game.touch('touchStart', [held, { id: 2, x: jump.x, y: jump.y }]);
    const jumpHeld = await game.waitProbe('held', 'JumpButton', /^true$/, 10).catch((e) => e.message);
    const jumped = await game.waitProbe('field', 'ThirdPersonController.isJumping', /^true$/, 10).then(() => true, () => false);
    const stillHeld = await game.probe('held', 'PlayerJoystick');
    const moved = await game.waitFor('the hero to walk 2 m', async () => {
      const p = await game.position('Player');
      const d = Math.hypot(p[0] - before[0], p[2] - before[2]);
      return d > 2 && d;
    }, 20).catch(async () => { const p = await game.position('Player'); return Math.hypot(p[0] - before[0], p[2] - before[2]); });
    check(/ /.test(stickHeld) && jumpHeld === 'true' && /[1-9]/.test(stillHeld),
          'the stick held by one finger while a second presses Jump', 'stick ' + stickHeld + ', jump ' + jumpHeld + ', stick then ' + stillHeld);
    check(jumped, 'the second finger makes the hero jump');
    check(moved > 2, 'the stick walks the hero', moved.toFixed(2) + ' m');
    report.cityFps = await game.fps(5);
    await game.shoot('city');
    // (The protocol lifts all fingers at once; one finger lifting alone is the window's unit test.)
    await game.touch('touchEnd', []);
    const letGo = [await game.waitProbe('held', 'PlayerJoystick', /^false$/, 10).catch((e) => e.message),
                   await game.waitProbe('held', 'JumpButton', /^false$/, 10).catch((e) => e.message)];
    check(letGo.join() === 'false,false', 'lifting the fingers lets go of both', letGo.join(', '));

    // ---- A parking level and beat 'em up level 1 take touches ----
    for (const mode of [
      { button: 'ParkingModeButton', level: 'ParkingLevel1', scene: 'ParkingGame', play: 'VehiclePlayButton', control: 'SteerLeftButton', shot: 'parking' },
      { button: 'BeatEmUpModeButton', level: 'BEULevel1', scene: '01_Game', play: 'SelectButton', control: 'PunchButton', shot: 'fight' },
    ]) {
      await page.reload({ waitUntil: 'load' });
      await toLevel(game, mode.button, mode.level);
      await game.tap(mode.play);
      await game.waitScene(mode.scene, 90);
      const c = await game.point(mode.control);
      await game.touch('touchStart', [{ x: c.x, y: c.y, id: 5 }]);
      const on = await game.waitProbe('held', mode.control, /^true$/, 10).catch((e) => e.message);
      await game.touch('touchEnd', []);
      const off = await game.waitProbe('held', mode.control, /^false$/, 10).catch((e) => e.message);
      check(on === 'true' && off === 'false', mode.scene + ' starts and takes touches', mode.control + ' held ' + on + ', let go ' + off);
      if (mode.shot === 'fight') report.fightFps = await game.fps(3);
      await game.shoot(mode.shot);
    }
    check(game.errors.length === 0, 'no page error', game.errors.join(' | '));
    await page.close();

    // ---- The device's pixel ratio, full screen on the first tap, an upright phone ----
    const sharp = await open(browser, base + '?remote-config=offline', { deviceScaleFactor: 2 });
    await sharp.game.waitProbe('screen', '', /^[0-9]+ [0-9]+$/, 30);
    const size = await sharp.page.evaluate(() => {
      const c = document.getElementById('canvas');
      return { css: [innerWidth, innerHeight], backing: [c.width, c.height], dpr: devicePixelRatio };
    });
    const screenSize = await sharp.game.waitProbe('screen', '', /^[0-9]+ [0-9]+$/, 5);
    check(size.backing[0] === size.css[0] * 2 && size.backing[1] === size.css[1] * 2 &&
          screenSize === size.css[0] + ' ' + size.css[1],
          'the canvas is drawn at the device\'s pixel ratio and laid out in page points',
          'page ' + size.css.join('x') + ', canvas ' + size.backing.join('x') + ', game screen ' + screenSize + ', ratio ' + size.dpr);
    await sharp.page.touchscreen.tap(10, 10);
    const full = await sharp.game.waitFor('full screen', async () => sharp.page.evaluate(() => !!document.fullscreenElement), 5)
      .catch(() => false);
    report.fullScreenOnFirstTap = full;  // headless Chromium may refuse it, as some phones do
    await sharp.page.close();
    const upright = await open(browser, base + '?remote-config=offline', { width: 390, height: 844 });
    const prompt = await upright.page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    check(prompt === 'flex', 'held upright, the page asks the player to turn the phone', 'prompt ' + prompt);
    await upright.page.close();
  } catch (e) {
    // What the page showed when it failed.
    if (browser) {
      fs.mkdirSync(out, { recursive: true });
      for (const p of await browser.pages()) await p.screenshot({ path: path.join(out, 'failure.png') }).catch(() => {});
    }
    if (lastGame) console.log('     the game\'s last lines:\n       ' + lastGame.lines.slice(-12).join('\n       '));
    throw e;
  } finally {
    if (browser) await browser.close();
    pageServer.close();
    configServer.close();
    fs.rmSync(profileDir, { recursive: true, force: true });
  }
  for (const f of ['superhero.wasm', 'superhero.data', 'superhero.js']) {
    const bytes = fs.readFileSync(path.join(site, f));
    report[f + ' gzip MB'] = +(require('zlib').gzipSync(bytes, { level: 9 }).length / 1e6).toFixed(2);
  }
  console.log('report: ' + JSON.stringify(report, (k, v) => typeof v === 'number' ? +v.toFixed(2) : v));
}

main().then(() => process.exit(failures ? 1 : 0), (e) => {
  console.log('FAIL ' + (e && e.stack || e));
  process.exit(1);
});
