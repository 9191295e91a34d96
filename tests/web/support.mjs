// What the browser tests share: the page served for one test file, a fresh browser per test, and
// the page's own hooks (window.squadrunGameplayAt, window.squadrunProbe()).
import { after, before } from 'node:test';
import { launchBrowser, servePage } from '../../web/browser.mjs';

export const BOOT_TIMEOUT = 60_000;
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Serves the built page while the file's tests run; `site.url` is its address.
export function servedPage() {
  const site = {};
  before(async () => Object.assign(site, await servePage()));
  after(() => site.server?.close());
  return site;
}

// A fresh browser (a fresh profile, so fresh storage) with one page whose console lines are kept.
export async function openBrowser(options) {
  const browser = await launchBrowser(options);
  const page = await browser.newPage();
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push(`pageerror: ${error.message}`));
  return { browser, page, lines };
}

export const probe = (page) => page.evaluate(() => window.squadrunProbe());

// Opens `address` and waits for the first frame of the gameplay screen; returns the probe then.
export async function bootToGameplay(page, address) {
  await page.goto(address);
  await page.waitForFunction(() => window.squadrunGameplayAt !== undefined, { timeout: BOOT_TIMEOUT });
  return probe(page);
}
