// Starting the machine's own Chromium (headless, WebGL 2 on its software rasteriser) against the
// built page served on a free loopback port: shared by the browser tests and the benchmark.
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { startServer } from './serve.mjs';

export const PAGE_DIR = resolve(fileURLToPath(new URL('.', import.meta.url)), '..', 'build-web');

// SQUADRUN_CHROMIUM, else the first chromium on PATH. No tool may download a browser of its own.
export function findChromium() {
  if (process.env.SQUADRUN_CHROMIUM) return process.env.SQUADRUN_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH (install it, or set SQUADRUN_CHROMIUM to the browser to use)');
}

export async function launchBrowser({ width = 540, height = 960, extraArgs = [] } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'squadrun-chromium-'));
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    // The machine's network is closed: no background connections, updates or sign-in.
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    // As on a phone: sound waits for the first touch.
    '--autoplay-policy=user-gesture-required',
    `--window-size=${width},${height}`,
    ...extraArgs,
  ];
  // Chromium refuses to start as root with its sandbox; users are not root, so only then.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile,
    args,
    defaultViewport: { width, height },
  });
  browser.once('disconnected', () => {
    try {
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch {
      // a profile still being written to: the temporary folder goes with the machine's clean-up
    }
  });
  return browser;
}

export async function servePage() {
  const server = await startServer({ dir: PAGE_DIR, host: '127.0.0.1', port: 0 });
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}
