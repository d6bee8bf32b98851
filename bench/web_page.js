// The browser build's figures: time from page load to the first drawn menu frame, and the battle
// frame time (the game's own work per frame, and the interval between frames, the bot fighting),
// in headless Chromium. Beside them, the desktop's: build/rel/bench/bench_start_scene and bench_battle_frame.
// Usage: node bench/web_page.js [BUILD_DIR]   (a build from scripts/web build; default build/web)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const t = require('../tests/web/page_test.js');

function stats(list) {
  const xs = list.slice().sort((a, b) => a - b);
  const mean = xs.reduce((a, b) => a + b, 0) / xs.length;
  return `mean ${mean.toFixed(2)} ms, median ${xs[xs.length >> 1].toFixed(2)} ms, p95 ${xs[Math.floor(xs.length * 0.95)].toFixed(2)} ms (${xs.length} frames)`;
}

async function main() {
  const buildDir = path.resolve(process.argv[2] || 'build/web');
  const server = await t.serve(buildDir);
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'edgewise-bench-'));
  const { proc, browserUrl } = await t.launch(profile);
  try {
    const s = await t.openPage(browserUrl);
    await s.send('Emulation.setDeviceMetricsOverride', { width: 960, height: 540, deviceScaleFactor: 2, mobile: true });
    await s.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    const firstFrame = async () => {
      const line = await t.waitFor('the first frame', () => s.console.find((l) => l.startsWith('edgewise: first frame after')));
      return Number(/after (\d+)/.exec(line)[1]);
    };
    // The bot fights, so that the frames measured are those of a duel under way.
    await s.send('Page.navigate', { url: url + '?--autoplay=sharp' });
    const firstVisit = await firstFrame();
    for (const text of ['English', 'Close', 'To battle', 'Continue']) await t.tapText(s, text);
    await t.sleep(5000);  // the duel's start settles
    await s.eval('Module.edgewiseFrameTimes.length = 0; Module.edgewiseFrameGaps.length = 0');
    await t.sleep(5000);
    const work = await s.eval('Module.edgewiseFrameTimes.slice()');
    const gaps = await s.eval('Module.edgewiseFrameGaps.slice()');
    // The second visit starts on the menu, as a returning player's does.
    s.console.length = 0;
    await s.send('Page.navigate', { url });
    const menu = await firstFrame();
    console.log(`web: page load to the first drawn frame: ${firstVisit} ms (first visit, language table), ${menu} ms (menu)`);
    console.log(`web: battle frame, the game's work: ${stats(work)}`);
    console.log(`web: battle frame interval: ${stats(gaps)}`);
    console.log('desktop: build/rel/bench/bench_start_scene and build/rel/bench/bench_battle_frame give the same figures natively');
    s.close();
  } finally {
    await t.stop(proc);
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}
main().catch((e) => { console.error(e.stack || e); process.exitCode = 1; });
