// The game's web page in the machine's headless Chromium: it boots into the gameplay screen and
// shows the game, touches steer with the first finger only and start the sound, a hidden page
// holds the game, and a browser without WebGL 2 or a bad address gets a message instead of a
// blank page. Needs the page built (scripts/web --build-only).
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { BOOT_TIMEOUT, bootToGameplay, openBrowser, probe, servedPage, sleep } from './support.mjs';

const site = servedPage();
// Shares of the screenshot's pixels in the game's colours, worked out in the page itself. With
// SQUADRUN_WEB_SHOTS set to a folder, the screenshot is kept there as NAME.png to look at.
async function colourShares(page, name) {
  const png = await page.screenshot({ encoding: 'base64' });
  if (process.env.SQUADRUN_WEB_SHOTS) {
    writeFileSync(join(process.env.SQUADRUN_WEB_SHOTS, `${name}.png`), Buffer.from(png, 'base64'));
  }
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = `data:image/png;base64,${data}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const counts = { road: 0, green: 0, blue: 0, red: 0, dark: 0 };
    const colours = new Set();
    let total = 0;
    for (let i = 0; i < pixels.length; i += 16) {
      const [r, g, b] = [pixels[i], pixels[i + 1], pixels[i + 2]];
      total += 1;
      colours.add((r >> 4) * 256 + (g >> 4) * 16 + (b >> 4));
      if (Math.max(r, g, b) < 24) counts.dark += 1;
      // The road's blue-grey, bright in a run and dimmed under the home overlay.
      if (r > 50 && r < 150 && g >= r && g - r < 20 && b - g > 15 && b - g < 50) counts.road += 1;
      if (g > r + 30 && g > b + 30) counts.green += 1;
      if (b > r + 60 && b > g + 10) counts.blue += 1;
      if (r > g + 80 && r > b + 80) counts.red += 1;
    }
    const shares = Object.fromEntries(Object.entries(counts).map(([k, v]) => [k, v / total]));
    return { ...shares, colours: colours.size };
  }, png);
}

describe('the game page', { timeout: 600_000 }, () => {
  test('boots into the gameplay screen and shows the game', async () => {
    const { browser, page, lines } = await openBrowser();
    try {
      const state = await bootToGameplay(page, `${site.url}?seed=7`);
      assert.equal(state.running, true);
      assert.ok(state.gameplayState !== undefined, 'the gameplay screen is up');
      assert.equal(state.level, 1, 'a fresh browser has a fresh player');
      await sleep(1500);
      const shares = await colourShares(page, 'boot');
      console.log('screenshot colours', JSON.stringify(shares));
      assert.ok(shares.dark < 0.05, `not blank: ${shares.dark} dark`);
      assert.ok(shares.colours > 100, `${shares.colours} colours`);
      assert.ok(shares.road > 0.2, `the road: ${shares.road}`);
      assert.ok(shares.green > 0.01, `trees and grass: ${shares.green}`);
      assert.ok(shares.blue > 0.005, `the squad: ${shares.blue}`);
      assert.ok(!lines.some((l) => l.startsWith('pageerror')), lines.join('\n'));
    } finally {
      await browser.close();
    }
  });
  test('the first finger steers the squad, a second one does not, and touching starts the sound', async () => {
    const { browser, page } = await openBrowser();
    try {
      // A fixed step per frame: the run moves slowly enough for the drags below.
      await bootToGameplay(page, `${site.url}?seed=7&fixed-dt=0.0167`);
      // The home screen takes input once its opening animation is over.
      await page.waitForFunction(() => window.squadrunProbe().gameSeconds > 2.5, { timeout: BOOT_TIMEOUT });
      const soundState = () => page.evaluate(() => window.Module.SDL2?.audioContext?.state ?? 'none');
      // Headless Chromium lets a page's sound start untouched; a phone's browser holds it until
      // the first touch. Hold it as a phone would (when the game has made its sound already).
      const held = await page.evaluate(async () => {
        const sound = window.Module.SDL2?.audioContext;
        if (sound) await sound.suspend();
        return sound?.state ?? 'none';
      });
      assert.ok(held === 'suspended' || held === 'none', held);

      const touch = await page.createCDPSession();
      const send = (type, points) => touch.send('Input.dispatchTouchEvent', { type, touchPoints: points });
      const finger = (id, x, y) => ({ id, x, y });
      const frame = () => sleep(250);  // a few frames of the software-rendered page
      const squadX = async () => (await probe(page)).squadX;

      await send('touchStart', [finger(1, 270, 750)]);
      await frame();
      for (let x = 285; x <= 420; x += 15) {
        await send('touchMove', [finger(1, x, 750)]);
        await frame();
      }
      const steered = await probe(page);
      assert.equal(steered.squadRunning, true, 'the first drag starts the run');
      assert.ok(steered.squadX > 0.5, `a drag to the right moves the squad right: x ${steered.squadX}`);
      await send('touchEnd', []);
      await frame();
      assert.equal(await soundState(), 'running', 'the first touch starts the sound');

      // One finger holds still while a second one drags: the squad stays where it is.
      await send('touchStart', [finger(2, 270, 750)]);
      await frame();
      const still = await squadX();
      await send('touchStart', [finger(2, 270, 750), finger(3, 100, 600)]);
      await frame();
      for (let x = 120; x <= 300; x += 20) {
        await send('touchMove', [finger(2, 270, 750), finger(3, x, 600)]);
        await frame();
      }
      assert.ok(Math.abs((await squadX()) - still) < 0.05, 'the second finger does not steer');
      for (let x = 250; x >= 150; x -= 20) {
        await send('touchMove', [finger(2, x, 750), finger(3, 300, 600)]);
        await frame();
      }
      assert.ok((await squadX()) < still - 0.5, 'the first finger still does');
      await send('touchEnd', []);
    } finally {
      await browser.close();
    }
  });

  test('a hidden page holds the game and leaves the hidden time out', async () => {
    const { browser, page } = await openBrowser();
    try {
      await bootToGameplay(page, `${site.url}?seed=7`);
      await sleep(500);
      const other = await browser.newPage();
      await other.bringToFront();
      await page.waitForFunction(() => document.visibilityState === 'hidden');
      const hidden = await probe(page);
      assert.equal(hidden.paused, true, 'the app is paused at once');
      assert.equal(hidden.hidden, true);
      const sound = () => page.evaluate(() => window.Module.SDL2?.audioContext?.state ?? 'none');
      const hiddenSound = await sound();
      assert.ok(hiddenSound === 'suspended' || hiddenSound === 'none', `no sound while hidden: ${hiddenSound}`);
      await sleep(3000);
      const still = await probe(page);
      assert.equal(still.frames, hidden.frames, 'no frame runs while hidden');

      await page.bringToFront();
      await page.waitForFunction((frames) => window.squadrunProbe().frames > frames + 2, {}, hidden.frames);
      const shown = await probe(page);
      assert.equal(shown.paused, false);
      if (hiddenSound === 'suspended') assert.equal(await sound(), 'running', 'the sound comes back');
      assert.ok(shown.realtime - hidden.realtime < 2, `the real-time clock skips the hidden 3 s: ${hidden.realtime} then ${shown.realtime}`);
    } finally {
      await browser.close();
    }
  });

  test('says why instead of showing a blank page', async () => {
    const message = (page) => page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
    const { browser, page } = await openBrowser();
    try {
      await page.goto(`${site.url}?levels=two`);
      await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: BOOT_TIMEOUT });
      assert.match(await message(page), /--levels expects a positive whole number/);
      await page.goto(`${site.url}?headless`);
      await page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: BOOT_TIMEOUT });
      assert.match(await message(page), /not available in the browser/);
    } finally {
      await browser.close();
    }
    const noWebGL = await openBrowser({ extraArgs: ['--disable-webgl'] });
    try {
      await noWebGL.page.goto(site.url);
      await noWebGL.page.waitForFunction(() => !document.getElementById('message').hidden, { timeout: BOOT_TIMEOUT });
      assert.match(await message(noWebGL.page), /needs WebGL 2/);
    } finally {
      await noWebGL.browser.close();
    }
  });
});
