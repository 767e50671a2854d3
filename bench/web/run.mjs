// Runs the GL layer benchmark (build/web/zarnex-gl-bench.js) in the system's headless Chromium
// and prints its figures. Usage: node bench/web/run.mjs [BUILD_WEB_DIR]
import { writeFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve, launch } from '../../tests/e2e/web/harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const webDir = process.argv[2] || join(here, '../../build/web');
writeFileSync(join(webDir, 'bench.html'),
  '<!doctype html><canvas id="canvas" width="1024" height="768"></canvas>' +
  '<script>var Module = { canvas: document.getElementById("canvas") };</script>' +
  '<script src="zarnex-gl-bench.js"></script>\n');
const server = await serve(webDir);
const { browser, close } = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1024, height: 768 });
  const done = new Promise((resolve) => {
    page.on('console', (message) => {
      const text = message.text();
      console.log(text);
      if (/bench (done|failed)/.test(text)) resolve();
    });
  });
  await page.goto(`${server.url}bench.html`);
  await done;
} finally {
  await close();
  server.close();
}
