// The game's web page keeps its player in the browser: an autoplayed level ends with its REPORT
// line, the level and coins reached outlive a reload, and a save that cannot be read starts a new
// player, as on the desktop. Needs the page built (scripts/web --build-only).
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { BOOT_TIMEOUT, bootToGameplay, openBrowser, probe, servedPage } from './support.mjs';

const site = servedPage();

test('an autoplayed level reports, and the save outlives a reload but not a bad file', { timeout: 600_000 }, async () => {
  const { browser, page, lines } = await openBrowser();
  try {
    await bootToGameplay(page, `${site.url}?autoplay&levels=1&seed=7`);
    await page.waitForFunction(() => window.squadrunReport !== undefined, { timeout: 300_000, polling: 500 });
    const report = await page.evaluate(() => window.squadrunReport);
    const line = lines.find((l) => l.startsWith('REPORT '));
    assert.ok(line, 'one REPORT line on the console');
    assert.deepEqual(JSON.parse(line.slice('REPORT '.length)), report);
    assert.equal(report.exit, 'levels');
    assert.equal(report.levelsPlayed, 1);
    assert.equal(report.seed, 7);
    assert.equal(report.levels[0].level, 1);
    assert.ok(['Win', 'Lose'].includes(report.levels[0].result), report.levels[0].result);
    const ended = await probe(page);
    assert.equal(ended.running, false, 'the frames stop with the report');
    assert.equal(ended.level, report.levels[0].result === 'Win' ? 2 : 1);

    // The game stopped after its writes; once they reach storage a reload finds them.
    await page.evaluate(() => window.squadrunStorageSettled());
    const reloaded = await bootToGameplay(page, `${site.url}?seed=7&frames=60`);
    assert.equal(reloaded.level, ended.level, 'the level reached is kept');
    assert.equal(reloaded.coins, ended.coins, 'and so are the coins');

    // A save that cannot be read: a new player, with a warning, as on the desktop.
    await page.waitForFunction(() => window.squadrunReport !== undefined, { timeout: BOOT_TIMEOUT });
    await page.evaluate(() => {
      window.Module.FS.writeFile('/save/save.dat', 'not a save file');
      window.Module.squadrunStorage.flush();
      return window.squadrunStorageSettled();
    });
    lines.length = 0;
    const fresh = await bootToGameplay(page, `${site.url}?seed=7`);
    assert.equal(fresh.level, 1);
    assert.equal(fresh.coins, 0);
    assert.ok(lines.some((l) => l.includes('save.dat cannot be read')), lines.join('\n'));
  } finally {
    await browser.close();
  }
});
