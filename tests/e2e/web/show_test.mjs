// The browser build in headless Chromium. One case per run:
//   page     loads with no console error, starts on a click, runs, and Escape shows the end card
//   stills   frames drawn at fixed show times match the offscreen Mesa stills (REF_DIR, FPS)
//   audio    the samples handed to Web Audio over the first 10 s equal the offline render (REF_WAV)
//   no-webgl a browser without WebGL gets a message instead of the start screen
//   no-audio without Web Audio the page says so and the show still plays
// Usage: node show_test.mjs CASE WEB_DIR [REF_DIR FPS TIMES [OUT_DIR] | REF_WAV]
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { serve, launch, openPage, waitForPrompt, frameState, fail } from './harness.mjs';

const [testCase, webDir, ...rest] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// In the page: draws show time `time` with cube spin `spin`, reads the canvas in the same task
// (the drawing buffer is not kept), and compares it with the reference picture when given.
async function drawAndCompare(time, spin, reference) {
  const pixelsOf = (source) => {
    const canvas = document.createElement('canvas');
    canvas.width = source.width;
    canvas.height = source.height;
    const context = canvas.getContext('2d');
    context.drawImage(source, 0, 0);
    return { canvas, data: context.getImageData(0, 0, canvas.width, canvas.height).data };
  };
  Module._zarnexDrawAt(time, spin);
  const frame = pixelsOf(document.getElementById('canvas'));
  const result = { png: frame.canvas.toDataURL('image/png'), lit: 0, mean: 0, far: 0 };
  for (let i = 0; i < frame.data.length; i += 4) if (frame.data[i] + frame.data[i + 1] + frame.data[i + 2] > 24) ++result.lit;
  if (!reference) return result;
  const image = new Image();
  image.src = reference;
  await image.decode();
  const expected = pixelsOf(image).data;
  let total = 0;
  for (let i = 0; i < expected.length; i += 4) {
    const d = Math.max(Math.abs(expected[i] - frame.data[i]), Math.abs(expected[i + 1] - frame.data[i + 1]),
                       Math.abs(expected[i + 2] - frame.data[i + 2]));
    total += d;
    if (d > 48) ++result.far;
  }
  result.mean = total / (expected.length / 4);
  result.far /= expected.length / 4;
  return result;
}

// Draws show time t as frame k of a run at fps would have it, against an optional reference PNG.
function drawAt(page, t, fps, referencePng) {
  const { time, spin } = frameState(Math.round(t * fps), fps);
  const reference = referencePng ? `data:image/png;base64,${referencePng.toString('base64')}` : null;
  return page.evaluate(drawAndCompare, time, spin, reference);
}

async function start(page) {
  const prompt = await waitForPrompt(page);
  if (prompt !== 'Click or press a key to start') throw new Error(`start screen says '${prompt}'`);
  await page.click('#start');
}

async function pageCase(page, errors) {
  await start(page);
  await sleep(1500);
  const running = await page.evaluate(() => ({
    startHidden: document.getElementById('start').hidden,
    message: document.getElementById('message').textContent,
  }));
  if (!running.startHidden) fail('the start screen is still up after the click');
  if (running.message) fail(`the page reports '${running.message}'`);
  // A window of another shape: the 4:3 picture letterboxed in its middle.
  await page.setViewport({ width: 1280, height: 600 });
  const box = await page.$eval('#canvas', (canvas) => {
    const r = canvas.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, buffer: [canvas.width, canvas.height] };
  });
  if (box.x !== 240 || box.y !== 0 || box.width !== 800 || box.height !== 600) fail(`canvas at ${JSON.stringify(box)} in a 1280 x 600 window`);
  if (box.buffer[0] !== 1024 || box.buffer[1] !== 768) fail(`drawing buffer ${box.buffer.join(' x ')}`);
  // Escape ends the show: the end card comes up, even for a tap that goes down and up between
  // two frames (both events in one task).
  await page.evaluate(() => {
    for (const type of ['keydown', 'keyup'])
      window.dispatchEvent(new KeyboardEvent(type, { key: 'Escape', code: 'Escape', keyCode: 27, bubbles: true }));
  });
  await page.waitForFunction(() => !document.getElementById('end').hidden, { timeout: 10000 }).catch(() => fail('no end card after Escape'));
  if (errors.length) fail(`console errors: ${errors.join(' | ')}`);
}

async function stillsCase(page, refDir, fps, times, outDir) {
  await start(page);
  await sleep(500);
  for (const t of times) {
    const name = `still-${t.toFixed(2).padStart(6, '0')}s.png`;
    const frame = await drawAt(page, t, fps, readFileSync(join(refDir, name)));
    if (outDir) writeFileSync(join(outDir, `web-${t}s.png`), Buffer.from(frame.png.split(',')[1], 'base64'));
    // Two renderers round additive blending and rasterise edges a little differently, and the
    // page's text renderer has its own advances: the pictures must agree to a mean difference of
    // 10 (of 255) and at most 3 % of pixels off by more than 48.
    console.log(`still ${t}s: mean difference ${frame.mean.toFixed(2)}, ${(frame.far * 100).toFixed(2)}% of pixels off by more than 48, ${frame.lit} lit`);
    if (frame.mean > 10 || frame.far > 0.03) fail(`still at ${t}s differs from the Mesa still`);
    if (frame.lit === 0) fail(`still at ${t}s is black`);
  }
}

async function audioCase(page, refWav) {
  const frames = 10 * 44100;
  await waitForPrompt(page);
  await page.evaluate((n) => { Module.zarnexAudio = { capture: new Int16Array(2 * n) }; }, frames);
  await start(page);
  await page.waitForFunction((n) => Module.zarnexAudio.captured >= 2 * n, { timeout: 60000, polling: 500 }, frames)
    .catch(() => fail('Web Audio did not take 10 s of samples within 60 s'));
  const captured = Buffer.from(await page.evaluate(() => {
    const bytes = new Uint8Array(Module.zarnexAudio.capture.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }), 'base64');
  const wav = readFileSync(refWav);
  const data = wav.indexOf('data', 12);
  const reference = wav.subarray(data + 8, data + 8 + frames * 4);
  if (reference.length !== frames * 4) return fail('the reference render is shorter than 10 s');
  if (!captured.equals(reference)) {
    let i = 0;
    while (captured[i] === reference[i]) ++i;
    return fail(`the samples handed to Web Audio differ from the offline render from frame ${Math.floor(i / 4)} on`);
  }
  console.log(`audio: the first ${frames} frames handed to Web Audio equal the offline render`);
}

async function noWebglCase(page) {
  const prompt = await waitForPrompt(page);
  if (!/needs WebGL/.test(prompt)) fail(`without WebGL the page says '${prompt}'`);
}

async function noAudioCase(page) {
  await start(page);
  await page.waitForFunction(() => document.getElementById('message').textContent !== '', { timeout: 10000 }).catch(() => {});
  const message = await page.$eval('#message', (element) => element.textContent);
  if (message !== 'Failed to init sound system') fail(`without Web Audio the page says '${message}'`);
  // The show goes on: a frame drawn now has the intro's word in it.
  const frame = await drawAt(page, 12, 30);
  if (frame.lit === 0) fail('no picture after the sound failure');
}

const server = await serve(webDir);
const { browser, close } = await launch(testCase === 'no-webgl' ? ['--disable-3d-apis'] : []);
try {
  const init = testCase === 'no-audio' ? () => { delete window.AudioContext; delete window.webkitAudioContext; } : undefined;
  const { page, errors } = await openPage(browser, server.url, init);
  if (testCase === 'page') await pageCase(page, errors);
  else if (testCase === 'stills') await stillsCase(page, rest[0], Number(rest[1]), rest[2].split(',').map(Number), rest[3]);
  else if (testCase === 'audio') await audioCase(page, rest[0]);
  else if (testCase === 'no-webgl') await noWebglCase(page);
  else if (testCase === 'no-audio') await noAudioCase(page);
  else fail(`unknown case '${testCase}'`);
  if (testCase !== 'page' && testCase !== 'no-audio' && errors.length) fail(`console errors: ${errors.join(' | ')}`);
} catch (error) {
  fail(error.stack || String(error));
} finally {
  await close();
  server.close();
}
