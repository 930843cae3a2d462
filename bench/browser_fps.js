#!/usr/bin/env node
// Frames a second of the browser build in headless Chromium's software renderer (SwiftShader)
// at 960x540: the main menu, then the career city with its traffic (level 1 just started).
// A measurement, not a test: it prints the figures and exits 0 unless the game could not be
// reached.
//   NODE_PATH=<puppeteer-core's node_modules> node bench/browser_fps.js [--site DIR] [--seconds N]
// (web/test.sh installs puppeteer-core into ~/.cache/superhero-web/node-*; ./run web builds
// the site into build/web/site.)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { serve } = require('../web/serve.js');

const args = process.argv.slice(2);
const opt = (name, def) => { const i = args.indexOf(name); return i >= 0 ? args[i + 1] : def; };
const site = path.resolve(opt('--site', path.join(__dirname, '..', 'build', 'web', 'site')));
const seconds = Number(opt('--seconds', '5'));
const WIDTH = 960, HEIGHT = 540;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function main() {
  if (!fs.existsSync(path.join(site, 'superhero.wasm'))) throw new Error('no build in ' + site + ' (./run web)');
  const server = serve({ root: site, host: '127.0.0.1', port: 0 });
  await new Promise((r) => server.on('listening', r));
  const url = 'http://127.0.0.1:' + server.address().port + '/?fullscreen=0&seed=1&remote-config=offline';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'superhero-fps-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
           '--window-size=' + WIDTH + ',' + HEIGHT],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: WIDTH, height: HEIGHT, isMobile: true, hasTouch: true, deviceScaleFactor: 1 });
    const probe = (kind, name = '') => page.evaluate((k, n) => {
      if (!window.Module || !Module.calledRun || !Module._superhero_probe) return '';
      return Module.ccall('superhero_probe', 'string', ['string', 'string'], [k, n]);
    }, kind, name);
    const waitFor = async (what, test, s) => {
      const until = Date.now() + s * 1000;
      for (;;) {
        const v = await test();
        if (v) return v;
        if (Date.now() > until) throw new Error('timed out waiting for ' + what);
        await sleep(100);
      }
    };
    const tap = async (name) => {
      const p = await waitFor('UI ' + name, () => probe('ui', name), 30);
      const [x, y] = p.split(' ').map(Number);
      await page.touchscreen.tap(x, y);
      await sleep(400);
    };
    // Taps `name` until `next` shows (a tap can fall between two slow frames).
    const tapUntil = async (name, next) => {
      for (let i = 0; i < 10; ++i) {
        await tap(name);
        if (await waitFor(next, () => probe('ui', next), 3).catch(() => '')) return;
      }
      throw new Error(name + ' did not lead to ' + next);
    };
    const scene = async (name) => {
      await waitFor('scene ' + name, async () => (await probe('scene')) === name, 90);
      await sleep(2000);
    };
    const fps = () => page.evaluate((s) => new Promise((resolve) => {
      let frames = 0; const start = performance.now();
      const tick = () => { frames++; if (performance.now() - start < s * 1000) requestAnimationFrame(tick);
                           else resolve(frames * 1000 / (performance.now() - start)); };
      requestAnimationFrame(tick);
    }), seconds);

    await page.goto(url, { waitUntil: 'load' });
    await scene('MainMenu');
    await tap('ClaimButton').catch(() => {});
    await tap('NoThanksButton').catch(() => {});
    await sleep(1000);
    const menu = await fps();
    console.log('menu: ' + menu.toFixed(1) + ' fps');
    await tap('PlayButton');
    await scene('LevelSelection');
    await tap('CareerModeButton');
    await sleep(800);
    await tapUntil('SelectButton', 'CareerLevel0');
    await tap('CareerLevel0');
    await scene('Selection');
    await tap('SelectButton');
    await scene('CareerCity');
    await tap('StartMissionButton').catch(() => {});
    await sleep(3000);
    const city = await fps();
    console.log('career city: ' + city.toFixed(1) + ' fps');
    await page.screenshot({ path: path.join(os.tmpdir(), 'superhero-fps-city.png') });
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error('browser_fps: ' + (e && e.message || e)); process.exit(1); });
