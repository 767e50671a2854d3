// The browser build in headless Chromium. One case per run:
//   page     loads with no console error or warning, shows the full progress bar under the start
//            prompt, starts on a click, runs, and Escape shows the end card
//   touch    in a phone's viewport a tap while loading starts the show and its sound, letterboxed
//            upright and sideways
//   stills   frames drawn at fixed show times match the offscreen Mesa stills (REF_DIR, FPS)
//   audio    the samples handed to the fallback sound node (a browser without audio worklets)
//            over the first 10 s equal the offline render (REF_WAV)
//   speakers every animation frame made 150 ms slower, what the page's sound node sends on to
//            the speakers over the first 42 s equals the offline render (REF_WAV): no jump, no
//            wrong sample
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
  if (!/ to start$/.test(prompt)) throw new Error(`start screen says '${prompt}'`);
  await page.click('#start');
}

// Counts the screen pixels of the progress bar's fill colour in the screenshot's middle row band.
async function progressBarPixels(page) {
  const shot = await page.screenshot({ encoding: 'base64' });
  return page.evaluate(async (png) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const data = context.getImageData(0, Math.floor(image.height * 0.4), image.width, Math.ceil(image.height * 0.2)).data;
    let count = 0;
    for (let i = 0; i < data.length; i += 4)
      if (Math.abs(data[i] - 77) < 8 && Math.abs(data[i + 1] - 153) < 8 && Math.abs(data[i + 2] - 230) < 8) ++count;
    return count;
  }, shot);
}

async function startDelay(page) {
  await page.waitForFunction(() => zarnexPage.startDelay !== null, { timeout: 10000 });
  return page.evaluate(() => zarnexPage.startDelay);
}

async function pageCase(page, errors, warnings) {
  await waitForPrompt(page);
  // The bar filled to its end, 30 to 738 of 1024 units across and 10 high: about 7000 pixels.
  const bar = await progressBarPixels(page);
  if (bar < 5000) fail(`the start screen shows ${bar} pixels of the progress bar`);
  await start(page);
  console.log(`page: the first show frame ${(await startDelay(page)).toFixed(1)} ms after the click`);
  await sleep(1500);
  const running = await page.evaluate(() => ({
    startHidden: document.getElementById('start').hidden,
    message: document.getElementById('message').textContent,
  }));
  if (!running.startHidden) fail('the start screen is still up after the click');
  if (running.message) fail(`the page reports '${running.message}'`);
  // A window of another shape: the 4:3 picture letterboxed in its middle, its drawing buffer the
  // displayed size in device pixels (at most 4096 wide), drawn into, as the window changes.
  const cases = [
    [1280, 600, 1, { x: 240, y: 0, width: 800, height: 600 }, [800, 600]],
    [1280, 600, 2, { x: 240, y: 0, width: 800, height: 600 }, [1600, 1200]],
    [1024, 768, 2, { x: 0, y: 0, width: 1024, height: 768 }, [2048, 1536]],
    [3000, 2000, 2, { x: 166.65625, y: 0, width: 2666.6875, height: 2000 }, [4096, 3072]],
  ];
  for (const [width, height, deviceScaleFactor, expected, buffer] of cases) {
    await page.setViewport({ width, height, deviceScaleFactor });
    await sleep(300);
    const box = await page.$eval('#canvas', (canvas) => {
      const r = canvas.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height, buffer: [canvas.width, canvas.height] };
    });
    const where = `a ${width} x ${height} window at ${deviceScaleFactor} device pixels per pixel`;
    if (Math.abs(box.x - expected.x) > 0.5 || box.y !== expected.y || Math.abs(box.width - expected.width) > 0.5 || box.height !== expected.height)
      fail(`canvas at ${JSON.stringify(box)} in ${where}`);
    if (box.buffer[0] !== buffer[0] || box.buffer[1] !== buffer[1]) fail(`drawing buffer ${box.buffer.join(' x ')} in ${where}`);
    // The show draws into the whole new buffer: its middle row of the picture is lit somewhere.
    const lit = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const copy = document.createElement('canvas');
      copy.width = canvas.width;
      copy.height = canvas.height;
      Module._zarnexDrawAt(25, 0);
      copy.getContext('2d').drawImage(canvas, 0, 0);
      const data = copy.getContext('2d').getImageData(0, 0, copy.width, copy.height).data;
      let n = 0;
      for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] > 24) ++n;
      return n / (data.length / 4);
    });
    if (lit < 0.3) fail(`only ${(lit * 100).toFixed(1)} % of the drawing buffer lit at 25 s in ${where}`);
  }
  // The figure for the notes, not a check: the mean time between animation frames while the show
  // draws the cube lattice (held at 25 s) in a 1024 x 768 window, at one and two device pixels
  // per pixel.
  for (const deviceScaleFactor of [1, 2]) {
    await page.setViewport({ width: 1024, height: 768, deviceScaleFactor });
    await sleep(500);
    const ms = await page.evaluate(() => new Promise((resolve) => {
      const times = [];
      const tick = (now) => {
        times.push(now);
        if (times.length < 61) requestAnimationFrame(tick);
        else resolve((times[60] - times[0]) / 60);
      };
      requestAnimationFrame(tick);
    }));
    console.log(`page: ${ms.toFixed(1)} ms per frame at ${deviceScaleFactor} device pixels per pixel`);
  }
  // Escape ends the show: the end card comes up, even for a tap that goes down and up between
  // two frames (both events in one task).
  await page.evaluate(() => {
    for (const type of ['keydown', 'keyup'])
      window.dispatchEvent(new KeyboardEvent(type, { key: 'Escape', code: 'Escape', keyCode: 27, bubbles: true }));
  });
  await page.waitForFunction(() => !document.getElementById('end').hidden, { timeout: 10000 }).catch(() => fail('no end card after Escape'));
  if (errors.length) fail(`console errors: ${errors.join(' | ')}`);
  if (warnings.length) fail(`console warnings: ${warnings.join(' | ')}`);
}

async function touchCase(page, errors, warnings) {
  const phone = (width, height) => ({ width, height, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: width > height });
  await page.setViewport(phone(390, 844));
  // Tapped while it loads (the program held back a second): the show starts when loading ends.
  await page.setRequestInterception(true);
  page.on('request', (request) => {
    if (request.url().endsWith('.wasm')) setTimeout(() => request.continue(), 1000);
    else request.continue();
  });
  await page.reload({ waitUntil: 'domcontentloaded' });
  await page.tap('#start');
  const prompt = await page.$eval('#prompt', (element) => element.textContent);
  if (prompt !== 'Loading…') fail(`the tap came after loading: '${prompt}'`);
  console.log(`touch: the first show frame ${(await startDelay(page)).toFixed(1)} ms after a tap made while loading`);
  const sound = await page.evaluate(() => Module.zarnexAudio && Module.zarnexAudio.context.state);
  if (sound !== 'running') fail(`the sound is ${sound} after the tap`);
  const cases = [[390, 844, { x: 0, y: 275.75, width: 390, height: 292.5 }], [844, 390, { x: 162, y: 0, width: 520, height: 390 }]];
  for (const [width, height, expected] of cases) {
    await page.setViewport(phone(width, height));
    const box = await page.$eval('#canvas', (canvas) => {
      const r = canvas.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    });
    if (JSON.stringify(box) !== JSON.stringify(expected)) fail(`canvas at ${JSON.stringify(box)} in a ${width} x ${height} phone screen`);
  }
  const running = await page.evaluate(() => document.getElementById('start').hidden);
  if (!running) fail('the start screen is still up after the tap');
  if (errors.length) fail(`console errors: ${errors.join(' | ')}`);
  if (warnings.length) fail(`console warnings: ${warnings.join(' | ')}`);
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

// Installed before the page's scripts: every animation frame starts with slowMs of busy work,
// and a recording worklet sits between whatever the page connects to the speakers and the
// speakers themselves. window.testRecorder.collect() hands over what it has recorded, with the
// audio frame of its first sample, the page's clock at audio time 0 and the stalls: main-thread
// tasks over a second (start and end in ms). The longest frame callback, busy work included, is
// kept in window.testLongestFrame and the longest task (the frame's drawing and compositing with
// it) in window.testLongestTask (ms).
function instrumentPage(slowMs) {
  const requestFrame = window.requestAnimationFrame.bind(window);
  window.testLongestFrame = 0;
  window.requestAnimationFrame = (callback) => requestFrame((time) => {
    const begin = performance.now();
    while (performance.now() < begin + slowMs);
    callback(time);
    window.testLongestFrame = Math.max(window.testLongestFrame, performance.now() - begin);
  });
  window.testLongestTask = 0;
  const stalls = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      window.testLongestTask = Math.max(window.testLongestTask, entry.duration);
      if (entry.duration > 1000) stalls.push([entry.startTime, entry.startTime + entry.duration]);
    }
  }).observe({ entryTypes: ['longtask'] });

  const source = `registerProcessor('test-recorder', class extends AudioWorkletProcessor {
    constructor() {
      super();
      this.samples = new Int16Array(2 * 60 * sampleRate);
      this.frames = 0;
      this.first = -1;
      this.port.onmessage = () => {
        const taken = this.samples.slice(0, 2 * this.frames);
        this.port.postMessage({ samples: taken.buffer, first: this.first }, [taken.buffer]);
      };
    }
    process(inputs, outputs) {
      const input = inputs[0];
      const output = outputs[0];
      if (this.first < 0) this.first = currentFrame;
      for (let i = 0; i < output[0].length; ++i) {
        const left = input.length ? input[0][i] : 0;
        const right = input.length > 1 ? input[1][i] : left;
        output[0][i] = left;
        output[1][i] = right;
        if (2 * this.frames + 1 < this.samples.length) {
          this.samples[2 * this.frames] = Math.round(left * 32768);
          this.samples[2 * this.frames + 1] = Math.round(right * 32768);
          ++this.frames;
        }
      }
      return true;
    }
  });`;
  const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
  const connect = AudioNode.prototype.connect;
  const recorder = { tap: null, node: null };
  window.testRecorder = {
    collect: () => new Promise((resolve) => {
      if (!recorder.node) return resolve('');
      recorder.node.port.onmessage = (event) => {
        const bytes = new Uint8Array(event.data.samples);
        let text = '';
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        const clockAtZero = performance.now() - 1000 * recorder.node.context.currentTime;
        resolve({ samples: btoa(text), first: event.data.first, clockAtZero, stalls });
      };
      recorder.node.port.postMessage('collect');
    }),
  };
  // The recorder's module loads as soon as the page makes its context, so that it is in place
  // before the first sound; until then a gain of 1 passes the samples on unchanged.
  const loaded = new WeakMap();
  const Context = window.AudioContext;
  window.AudioContext = class extends Context {
    constructor(...args) {
      super(...args);
      loaded.set(this, this.audioWorklet.addModule(url));
    }
  };
  AudioNode.prototype.connect = function (target, ...rest) {
    if (!(target instanceof AudioDestinationNode) || this === recorder.tap || this === recorder.node)
      return connect.call(this, target, ...rest);
    if (!recorder.tap) {
      const context = target.context;
      recorder.tap = context.createGain();
      connect.call(recorder.tap, target);
      loaded.get(context).then(() => {
        recorder.node = new AudioWorkletNode(context, 'test-recorder', {
          outputChannelCount: [2], channelCount: 2, channelCountMode: 'explicit',
        });
        recorder.tap.disconnect();
        connect.call(recorder.tap, recorder.node);
        connect.call(recorder.node, target);
      });
    }
    return connect.call(this, recorder.tap, ...rest);
  };
}

// Walks the recorded frames along the reference: a jump is a place where the recording goes
// on from another point of the song (sound repeated or lost), a wrong frame one that matches
// no point of the song near where it should be. Both taken as 32-bit stereo frames. Each fault
// is listed with its recorded frame (at), the song frame (song) and its wrong frames.
function compareWithSong(recorded, reference, rate) {
  const span = 256;
  const matchesAt = (i, j) => {
    if (i + span > recorded.length || j + span > reference.length) return false;
    for (let k = 0; k < span; ++k) if (recorded[i + k] !== reference[j + k]) return false;
    return true;
  };
  const find = (i, from, to) => {
    for (let j = Math.max(0, from); j < Math.min(to, reference.length); ++j) if (matchesAt(i, j)) return j;
    return -1;
  };
  // Before the recorder was in place and before the sound started there is silence.
  let i = 0;
  while (i < recorded.length && recorded[i] === 0) ++i;
  const start = find(i, 0, 5 * rate);
  if (start < 0) return { start: -1 };
  let j = start;
  const faults = [];
  while (i < recorded.length && j < reference.length) {
    if (recorded[i] === reference[j]) {
      ++i;
      ++j;
      continue;
    }
    const k = find(i, j - 3 * rate, j + 3 * rate);
    if (k >= 0) {
      faults.push({ at: i, song: j, to: k, wrong: 0 });
      j = k;
      continue;
    }
    // Skip a render quantum before searching again: a stretch of foreign sound costs one search per quantum.
    const fault = { at: i, song: j, wrong: 0, silent: true };
    for (const end = i + 128; i < end && i < recorded.length && j < reference.length; ++i, ++j) {
      if (recorded[i] !== reference[j]) ++fault.wrong;
      if (recorded[i] !== 0) fault.silent = false;
    }
    faults.push(fault);
  }
  return { start, end: j, faults };
}

async function speakersCase(page, refWav) {
  const rate = 44100;
  const seconds = 42;
  await start(page);
  const clicked = Date.now();
  await sleep(seconds * 1000 + 2000);
  const recording = await page.evaluate(() => window.testRecorder.collect());
  const captured = Buffer.from(recording.samples, 'base64');
  const longest = await page.evaluate(() => [window.testLongestFrame, window.testLongestTask]);
  console.log(`speakers: recorded ${(captured.length / 4 / rate).toFixed(1)} s in ${((Date.now() - clicked) / 1000).toFixed(1)} s; ` +
    `the longest frame callback ${longest[0].toFixed(0)} ms, the longest main-thread task ${longest[1].toFixed(0)} ms`);
  const wav = readFileSync(refWav);
  const data = wav.indexOf('data', 12);
  const referenceBytes = wav.subarray(data + 8);
  const frames = (bytes) => new Int32Array(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length - bytes.length % 4));
  const result = compareWithSong(frames(captured), frames(referenceBytes), rate);
  if (result.start < 0) return fail('the recording matches no start of the song');
  const from = result.start / rate;
  const to = result.end / rate;
  // The page feeds its sound two seconds ahead from the main thread: a task that holds that
  // thread longer (a machine short of processor time) silences it, whatever the page does.
  // Faults during such a stall, or in the half second after it, are shown but not counted.
  const pageTime = (fault) => recording.clockAtZero + 1000 * (recording.first + fault.at) / rate;
  const stalled = (fault) => recording.stalls.some(([begin, end]) => pageTime(fault) >= begin && pageTime(fault) <= end + 500);
  const describe = (fault) => fault.to !== undefined ? `a jump at ${(fault.song / rate).toFixed(3)} s of the song on to ${(fault.to / rate).toFixed(3)} s`
    : `${fault.wrong} wrong${fault.silent ? ', silent,' : ''} frames at ${(fault.song / rate).toFixed(3)} s of the song`;
  const summary = (faults) => `${faults.filter((f) => f.to !== undefined).length} jumps, ${faults.reduce((n, f) => n + f.wrong, 0)} wrong frames`;
  const counted = result.faults.filter((fault) => !stalled(fault));
  const excused = result.faults.filter(stalled);
  console.log(`speakers: song from ${from.toFixed(2)} s to ${to.toFixed(2)} s: ${summary(counted)}`);
  if (excused.length) {
    const spans = recording.stalls.map(([begin, end]) => `${(end - begin).toFixed(0)} ms`).join(', ');
    console.log(`speakers: not counted, during main-thread stalls (${spans}): ${summary(excused)}, from ${describe(excused[0])}`);
  }
  if (counted.length) fail(`what reaches the speakers has ${summary(counted)}, from ${counted.slice(0, 5).map(describe).join('; ')}`);
  // The lattice scene (from 15 s on) loads the page the most.
  if (to - from < 30 || to < 40) fail(`the recording covers only ${from.toFixed(2)} s to ${to.toFixed(2)} s of the song`);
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
  const inits = {
    'no-audio': [() => { delete window.AudioContext; delete window.webkitAudioContext; }],
    audio: [() => { delete window.AudioWorkletNode; }],
    speakers: [instrumentPage, 150],
  };
  const { page, errors, warnings } = await openPage(browser, server.url, ...(inits[testCase] || []));
  if (testCase === 'page') await pageCase(page, errors, warnings);
  else if (testCase === 'touch') await touchCase(page, errors, warnings);
  else if (testCase === 'stills') await stillsCase(page, rest[0], Number(rest[1]), rest[2].split(',').map(Number), rest[3]);
  else if (testCase === 'audio') await audioCase(page, rest[0]);
  else if (testCase === 'speakers') await speakersCase(page, rest[0]);
  else if (testCase === 'no-webgl') await noWebglCase(page);
  else if (testCase === 'no-audio') await noAudioCase(page);
  else fail(`unknown case '${testCase}'`);
  if (!['page', 'touch', 'no-audio'].includes(testCase) && errors.length) fail(`console errors: ${errors.join(' | ')}`);
} catch (error) {
  fail(error.stack || String(error));
} finally {
  await close();
  server.close();
}
