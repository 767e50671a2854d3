// Browser benchmarks in the system's headless Chromium (software WebGL), printing their figures.
//   node bench/web/run.mjs [BUILD_WEB_DIR]               the GL layer benchmark (zarnex-gl-bench.js)
//   node bench/web/run.mjs show [BUILD_WEB_DIR] [SECONDS] the show page as a visitor sees it: the
//       time from the click to the first show frame, then over SECONDS (60) of the show the frame
//       rate, frame intervals and main-thread tasks over 50 ms
//   node bench/web/run.mjs mix [BUILD_WEB_DIR]           the render's parts in the page, and what
//       mixing costs per second of song (zarnex-mix-bench.js)
import { writeFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch, openPage, waitForPrompt } from '../../tests/e2e/web/harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const mode = ['show', 'mix'].includes(args[0]) ? args.shift() : 'gl';
const webDir = args[0] || join(here, '../../build/web');

// A benchmark program on a page of its own, its console printed until it says it is done.
async function benchPage(browser, url, program) {
  writeFileSync(join(webDir, 'bench.html'),
    '<!doctype html><canvas id="canvas" width="1024" height="768"></canvas>' +
    '<script>var Module = { canvas: document.getElementById("canvas") };</script>' +
    `<script src="${program}"></script>\n`);
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  const done = new Promise((resolve) => {
    page.on('console', (message) => {
      const text = message.text();
      console.log(text);
      if (/bench (done|failed)/.test(text)) resolve();
    });
  });
  await page.goto(`${url}bench.html`);
  await done;
}

// Frame start times and long tasks, gathered in the page from before its own scripts run.
function watchFrames() {
  window.benchFrames = [];
  window.benchLongTasks = [];
  const requestFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => requestFrame((time) => {
    window.benchFrames.push(performance.now());
    callback(time);
  });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) window.benchLongTasks.push(entry.duration);
  }).observe({ entryTypes: ['longtask'] });
}

async function show(browser, url, seconds) {
  const { page } = await openPage(browser, url, watchFrames);
  await waitForPrompt(page);
  await page.click('#start');
  // A page that does not note its first frame counts its frames from the click.
  await page.waitForFunction(() => zarnexPage.startDelay !== null, { timeout: 10000 });
  const startDelay = await page.evaluate(() => zarnexPage.startDelay);
  const from = await page.evaluate(() => ({ frames: window.benchFrames.length, tasks: window.benchLongTasks.length }));
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const { frames, tasks } = await page.evaluate((f) => ({
    frames: window.benchFrames.slice(f.frames), tasks: window.benchLongTasks.slice(f.tasks),
  }), from);
  const intervals = frames.slice(1).map((t, i) => t - frames[i]).sort((a, b) => a - b);
  const at = (q) => intervals[Math.min(intervals.length - 1, Math.floor(q * intervals.length))];
  const span = (frames[frames.length - 1] - frames[0]) / 1000;
  if (startDelay !== undefined) console.log(`show: first frame ${startDelay.toFixed(0)} ms after the click`);
  console.log(`show: ${seconds} s: ${(intervals.length / span).toFixed(1)} frames per second, frame interval median ` +
    `${at(0.5).toFixed(0)} ms, 95th percentile ${at(0.95).toFixed(0)} ms, longest ${at(1).toFixed(0)} ms; ` +
    `${tasks.length} main-thread tasks over 50 ms (longest ${Math.max(0, ...tasks).toFixed(0)} ms)`);
}

const server = await serve(webDir);
const { browser, close } = await launch();
try {
  if (mode === 'show') await show(browser, server.url, Number(args[1] || 60));
  else await benchPage(browser, server.url, mode === 'mix' ? 'zarnex-mix-bench.js' : 'zarnex-gl-bench.js');
} finally {
  await close();
  server.close();
}
