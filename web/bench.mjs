// The web page's figures beside their budgets (run by scripts/web-bench on a built page).
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { PAGE_DIR, launchBrowser, servePage } from './browser.mjs';

const DOWNLOAD_BUDGET = 8 * 1024 * 1024;  // bytes, gzipped
const FIRST_FRAME_BUDGET = 3000;           // ms from navigation to the first gameplay frame
const RUNS = Number(process.env.RUNS) || 5;
const FILES = ['squadrun.wasm', 'squadrun.js', 'squadrun.data', 'squadrun-data.js', 'index.html', 'page.js', 'page.css'];

const mb = (bytes) => `${(bytes / 1048576).toFixed(2)} MB`;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const quantile = (values, q) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(q * values.length))];
const verdict = (ok) => (ok ? 'within budget' : 'OVER BUDGET');

function downloadSizes() {
  let total = 0;
  console.log('Download (gzip -9 as a server would send it):');
  for (const name of FILES) {
    const bytes = readFileSync(join(PAGE_DIR, name));
    const packed = gzipSync(bytes, { level: 9 }).length;
    total += packed;
    console.log(`  ${name.padEnd(18)} ${mb(bytes.length).padStart(9)} raw  ${mb(packed).padStart(9)} gzipped`);
  }
  console.log(`  ${'total'.padEnd(18)} ${' '.repeat(14)}${mb(total).padStart(9)} gzipped   budget ${mb(DOWNLOAD_BUDGET)}: ${verdict(total <= DOWNLOAD_BUDGET)}`);
}

async function firstGameplayFrame(url) {
  const times = [];
  for (let i = 0; i < RUNS; ++i) {
    const browser = await launchBrowser();  // a fresh profile: nothing cached
    try {
      const page = await browser.newPage();
      await page.goto(`${url}?seed=7`);
      await page.waitForFunction(() => window.squadrunGameplayAt !== undefined, { timeout: 60_000 });
      times.push(await page.evaluate(() => window.squadrunGameplayAt));
    } finally {
      await browser.close();
    }
  }
  const m = median(times);
  console.log(`Navigation to the first gameplay frame, ${RUNS} fresh browsers: median ${m.toFixed(0)} ms ` +
              `(${times.map((t) => t.toFixed(0)).join(', ')})   budget ${FIRST_FRAME_BUDGET} ms: ${verdict(m <= FIRST_FRAME_BUDGET)}`);
}

async function autoplayFrames(url) {
  const browser = await launchBrowser({ width: 540, height: 960 });
  try {
    const page = await browser.newPage();
    // Every animation frame from the first gameplay frame to the report.
    await page.evaluateOnNewDocument(() => {
      window.benchFrameTimes = [];
      let last;
      const tick = (now) => {
        if (last !== undefined && window.squadrunGameplayAt !== undefined && window.squadrunReport === undefined)
          window.benchFrameTimes.push(now - last);
        last = now;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    await page.goto(`${url}?autoplay&levels=1&seed=7`);
    await page.waitForFunction(() => window.squadrunReport !== undefined, { timeout: 600_000, polling: 1000 });
    const frames = await page.evaluate(() => window.benchFrameTimes);
    const report = await page.evaluate(() => window.squadrunReport);
    const m = median(frames);
    console.log(`Autoplayed level at 540x960 (${report.levels[0]?.levelName}, ${report.levels[0]?.result}, ${frames.length} frames): ` +
                `median frame ${m.toFixed(1)} ms (${(1000 / m).toFixed(1)} fps), 90th percentile ${quantile(frames, 0.9).toFixed(1)} ms`);
    console.log('  (software WebGL: SwiftShader on the CPU; a phone\'s GPU draws far faster)');
  } finally {
    await browser.close();
  }
}

const { server, url } = await servePage();
try {
  downloadSizes();
  await firstGameplayFrame(url);
  await autoplayFrames(url);
} finally {
  server.close();
}
