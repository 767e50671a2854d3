// Serves a built page folder on the loopback address and drives it in the system's headless
// Chromium (no browser download): the shared set-up of the browser tests and benchmark.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import puppeteer from 'puppeteer-core';

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// A static file server for dir on 127.0.0.1 and a free port.
export async function serve(dir) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname));
    const file = join(dir, path === '/' ? 'index.html' : path);
    try {
      const body = readFileSync(file);
      response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

export const chromiumPath = process.env.ZARNEX_CHROMIUM || '/usr/bin/chromium';

// Headless Chromium with a fresh profile; WebGL runs on its software renderer. extraArgs can
// take WebGL away (--disable-3d-apis) for the failure cases.
export async function launch(extraArgs = []) {
  const profile = mkdtempSync(join(tmpdir(), 'zarnex-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath,
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader',
      '--autoplay-policy=user-gesture-required', ...extraArgs,
    ],
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// Opens the page, collecting console errors, warnings (the browser's deprecation notes among
// them) and uncaught exceptions; runs init(...initArgs) before the page's own scripts when given.
export async function openPage(browser, url, init, ...initArgs) {
  const page = await browser.newPage();
  const errors = [];
  const warnings = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
    // Without a GPU the browser reads every WebGL frame back for its software compositor and
    // notes the stall as a driver message of the page's context: not the page's doing.
    const text = message.text();
    if ((message.type() === 'warn' || message.type() === 'warning') && !/GL Driver Message \(OpenGL, Performance,/.test(text))
      warnings.push(text);
  });
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.setViewport({ width: 1024, height: 768 });
  if (init) await page.evaluateOnNewDocument(init, ...initArgs);
  await page.goto(url, { waitUntil: 'load' });
  return { page, errors, warnings };
}

export async function waitForPrompt(page) {
  await page.waitForFunction(() => document.getElementById('prompt').textContent !== 'Loading…', { timeout: 30000 });
  return page.$eval('#prompt', (element) => element.textContent);
}

// The show's clock and cube spin at frame k of a run at fps frames per second, in the show's
// single-precision steps (as the capture tool draws its stills).
export function frameState(k, fps) {
  const f = Math.fround;
  const schedule = [15, 53, 82, 93, 123, 136];
  let last = 0;
  let time = 0;
  let spin = 0;
  for (let i = 0; i <= k; ++i) {
    const now = f(i / fps);
    time = f(time + f(now - last));
    last = now;
    if (i === k) break;
    const scene = schedule.findIndex((end) => time < end);
    // The intro and the metaballs leave the spin alone.
    if (scene !== 0 && scene !== 2) spin = f(spin + f(0.2));
  }
  return { time, spin };
}

export function fail(text) {
  console.error(`FAIL: ${text}`);
  process.exitCode = 1;
}
