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
const report = {};
function check(ok, what, detail) {
  console.log((ok ? 'ok   ' : 'FAIL ') + what + (detail !== undefined ? ' (' + detail + ')' : ''));
  if (!ok) failures++;
  return ok;
}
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
    page.on('console', (m) => this.lines.push(m.text()));
    page.on('pageerror', (e) => this.errors.push(String(e && e.message || e)));
  }
  probe(kind, name = '') {
    return this.page.evaluate((k, n) => {
      if (!window.Module || !Module._superhero_probe || !Module.ccall) return '';
      return Module.ccall('superhero_probe', 'string', ['string', 'string'], [k, n]);
    }, kind, name);
  }
  async waitFor(what, test, seconds) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const v = await test();
      if (v) return v;
      if (Date.now() > until) throw new Error('timed out waiting for ' + what);
      await sleep(100);
    }
  }
  waitScene(name, seconds) {
    return this.waitFor('scene ' + name, async () => (await this.probe('scene')) === name, seconds);
  }
  async point(name, seconds = 10) {
    const p = await this.waitFor('UI ' + name, async () => await this.probe('ui', name), seconds);
    const [x, y] = p.split(' ').map(Number);
    return { x, y };
  }
  async tap(name) {
    const p = await this.point(name);
    await this.page.touchscreen.tap(p.x, p.y);
    await sleep(250);
  }
  // Several fingers through the DevTools protocol: each a {x, y, id}.
  async touch(type, points) {
    const cdp = await this.page.target().createCDPSession();
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    await cdp.detach();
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
  async shoot(name) {
    fs.mkdirSync(out, { recursive: true });
    const file = path.join(out, name + '.png');
    await this.page.screenshot({ path: file });
    console.log('     screenshot ' + file);
  }
  logged(text) { return this.lines.some((l) => l.includes(text)); }
}

async function open(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: WIDTH, height: HEIGHT, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
  const game = new Game(page);
  const started = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  return { page, game, started };
}

async function toMenu(game) {
  await game.waitScene('MainMenu', 90);
  await sleep(500);
}

async function main() {
  if (!fs.existsSync(path.join(site, 'superhero.wasm'))) throw new Error('no build in ' + site + ' (./run web)');
  const pageServer = serve({ root: site, host: '127.0.0.1', port: 0 });
  const port = await listen(pageServer);
  const configServer = remoteConfigServer();
  const configPort = await listen(configServer);
  const url = 'http://127.0.0.1:' + port + '/?fullscreen=0&remote-config=' +
              encodeURIComponent('http://127.0.0.1:' + configPort + '/config.json');
  const profileDir = fs.mkdtempSync(path.join(os.tmpdir(), 'superhero-browser-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profileDir,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--window-size=' + WIDTH + ',' + HEIGHT, '--autoplay-policy=user-gesture-required'],
  });
  try {
    // ---- Loading, the menu, the daily reward ----
    let { page, game, started } = await open(browser, url);
    await game.waitFor('the game to start', async () => game.logged('superhero: playing in a window'), 30);
    report.firstFrameSeconds = (Date.now() - started) / 1000;
    check(report.firstFrameSeconds <= 1.5, 'first frame within 1.5 s of navigation', report.firstFrameSeconds.toFixed(2) + ' s');
    await toMenu(game);
    report.menuSeconds = (Date.now() - started) / 1000;
    check(true, 'the main menu', report.menuSeconds.toFixed(1) + ' s after navigation');
    check(game.lines.length > 5, 'the game\'s log arrives as console lines', game.lines.length + ' lines');
    report.menuFps = await game.fps(4);
    await game.shoot('menu');
    check(await game.waitFor('remote configuration', async () => game.logged('QZ >> RemoteConfig Values Loaded:'), 20),
          'remote configuration from a loopback server arrives through fetch');
    check((await game.pref('Coins')) === '' || (await game.pref('Coins')) === '0', 'a fresh profile has no coins');
    await game.tap('ClaimButton');
    const coins = await game.waitFor('coins', async () => (await game.pref('Coins')) === '500' && '500', 5).catch(() => game.pref('Coins'));
    check(coins === '500', 'a touch on Claim pays the daily reward', 'Coins ' + coins);
    await game.tap('NoThanksButton');
    await sleep(1500);  // the write to IndexedDB

    // ---- A second tab on the same profile is refused ----
    const second = await browser.newPage();
    await second.setViewport({ width: WIDTH, height: HEIGHT, isMobile: true, hasTouch: true });
    await second.goto(url, { waitUntil: 'load' });
    await sleep(1000);
    const refused = await second.evaluate(() => document.getElementById('stopped').style.display === 'flex' &&
                                             document.getElementById('stopped-text').textContent);
    check(!!refused && refused.includes('in use by another copy'), 'a second tab is refused', refused || 'it started');
    await second.close();

    // ---- A reload keeps the coins ----
    await page.reload({ waitUntil: 'load' });
    game.lines.length = 0;
    await toMenu(game);
    const kept = await game.pref('Coins');
    check(kept === '500', 'after a reload the coins are still there', 'Coins ' + kept);

    // ---- Career: the city, the stick held by one finger while another presses Jump ----
    await game.tap('PlayButton');
    await game.waitScene('LevelSelection', 30);
    await game.tap('CareerModeButton');
    await game.tap('SelectButton');
    await sleep(300);
    await game.tap('CareerLevel0');
    await game.waitScene('Selection', 30);
    await game.tap('SelectButton');
    await game.waitScene('CareerCity', 60);
    await sleep(1000);
    const start = await game.point('StartMissionButton', 30).catch(() => null);
    if (start) { await game.page.touchscreen.tap(start.x, start.y); await sleep(500); }
    const stick = await game.point('PlayerJoystick', 20);
    const jump = await game.point('JumpButton', 20);
    const before = (await game.probe('position', 'Player')).split(' ').map(Number);
    await game.touch('touchStart', [{ x: stick.x, y: stick.y, id: 1 }]);
    await game.touch('touchMove', [{ x: stick.x, y: stick.y - 60, id: 1 }]);
    await sleep(300);
    await game.touch('touchStart', [{ x: stick.x, y: stick.y - 60, id: 1 }, { x: jump.x, y: jump.y, id: 2 }]);
    await sleep(150);
    const stickHeld = await game.probe('held', 'PlayerJoystick');
    const jumpHeld = await game.probe('held', 'JumpButton');
    await game.touch('touchEnd', [{ x: stick.x, y: stick.y - 60, id: 1 }]);  // the Jump finger lifts
    await sleep(1500);
    const after = (await game.probe('position', 'Player')).split(' ').map(Number);
    await game.touch('touchEnd', []);
    const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
    check(stickHeld !== 'false' && stickHeld !== '' && jumpHeld === 'true',
          'the stick held by one finger while a second presses Jump', 'stick ' + stickHeld + ', jump ' + jumpHeld);
    check(moved > 1, 'the stick moves the hero', moved.toFixed(2) + ' m');
    report.cityFps = await game.fps(5);
    await game.shoot('city');

    // ---- A parking level and beat 'em up level 1 take touches ----
    for (const mode of [
      { button: 'ParkingModeButton', level: 'ParkingLevel1', scene: 'ParkingGame', play: 'VehiclePlayButton', control: 'SteerLeftButton', shot: 'parking' },
      { button: 'BeatEmUpModeButton', level: 'BEULevel1', scene: '01_Game', play: 'SelectButton', control: 'PunchButton', shot: 'fight' },
    ]) {
      await page.reload({ waitUntil: 'load' });
      await toMenu(game);
      await game.tap('PlayButton');
      await game.waitScene('LevelSelection', 30);
      await game.tap(mode.button);
      await game.tap('SelectButton');
      await sleep(300);
      await game.tap(mode.level);
      await game.waitScene('Selection', 30);
      await game.tap(mode.play);
      await game.waitScene(mode.scene, 60);
      await sleep(1500);
      const c = await game.point(mode.control, 20);
      await game.touch('touchStart', [{ x: c.x, y: c.y, id: 5 }]);
      await sleep(200);
      const held = await game.probe('held', mode.control);
      await game.touch('touchEnd', []);
      check(held === 'true', mode.scene + ' starts and takes touches', mode.control + ' held: ' + held);
      if (mode.shot === 'fight') report.fightFps = await game.fps(3);
      await game.shoot(mode.shot);
    }
    check(game.errors.length === 0, 'no page error', game.errors.join(' | '));
  } finally {
    await browser.close();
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
