// Plays the real page in headless Chromium through its DevTools protocol: it loads, the language
// table appears, taps choose English and start a battle, a screenshot shows the fighters, the bot
// (an address option) wins the battle, and a reload keeps the chosen language and the gold won.
// The taps find their controls through the page's hook into the game's layout, by the words they
// show. Usage: node page_test.js BUILD_DIR
'use strict';
const http = require('http');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawn } = require('child_process');
const zlib = require('zlib');
// Node 22 has a WebSocket of its own; before it, Debian's node-ws.
const WebSocket = globalThis.WebSocket || require('ws');

const buildDir = path.resolve(process.argv[2] || 'build/web');
const chromium = process.env.CHROMIUM || 'chromium';
const width = 1280, height = 720;

// Bounds on every wait: generous for a machine under load, yet a hung browser ends the run.
const limits = {
  start: 120000,      // the page loads and the game's first frames run
  control: 45000,     // a control appears on the screen and can be tapped
  battle: 180000,     // a level-1 battle of the bot ends (20 to 40 s of game time)
  answer: 60000,      // one DevTools call
  whole: 20 * 60000,  // the whole test
};

function fail(message) {
  const e = new Error(message);
  e.pageTest = true;
  throw e;
}

// Chromium runs in a process group of its own, so that its helpers end with it however the test
// ends (failure, a timeout, Ctrl+C).
const browsers = new Set();
function killBrowsers(signal = 'SIGKILL') {
  for (const proc of browsers) {
    try { process.kill(-proc.pid, signal); } catch (e) { /* already gone */ }
  }
}
process.on('exit', () => killBrowsers());
for (const signal of ['SIGINT', 'SIGTERM']) process.on(signal, () => { killBrowsers(); process.exit(130); });

// --- a static server for the build folder, on the loopback only ---
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream' };
function serve(dir = buildDir) {
  const server = http.createServer((req, res) => {
    const name = path.basename(new URL(req.url, 'http://x').pathname) || 'index.html';
    const file = path.join(dir, name);
    if (!fs.existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(name)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- Chromium and one page session ---
function launch(profile) {
  const proc = spawn(chromium, ['--headless=new', '--no-sandbox', '--disable-gpu', '--mute-audio',
    '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
    '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1', 'about:blank'],
  { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  browsers.add(proc);
  proc.log = '';
  proc.on('exit', () => browsers.delete(proc));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => { stop(proc); reject(new Error(`chromium did not start within ${limits.start / 1000} s`)); }, limits.start);
    proc.on('error', (e) => { clearTimeout(timer); reject(new Error(`cannot start ${chromium}: ${e.message}`)); });
    proc.stderr.on('data', (d) => {
      proc.log = (proc.log + d).slice(-4000);
      const m = /DevTools listening on (ws:\/\/[^\s]+)/.exec(proc.log);
      if (m) { clearTimeout(timer); resolve({ proc, browserUrl: m[1] }); }
    });
    proc.on('exit', (code, signal) => { clearTimeout(timer); reject(new Error(`chromium ended (${signal || code}): ${proc.log.slice(-500)}`)); });
  });
}
// Ends Chromium and its helpers: politely, then for sure.
async function stop(proc) {
  if (!browsers.has(proc)) return;
  const ended = new Promise((r) => proc.once('exit', r));
  try { process.kill(-proc.pid, 'SIGTERM'); } catch (e) { return; }
  const timer = setTimeout(() => { try { process.kill(-proc.pid, 'SIGKILL'); } catch (e) { /* gone */ } }, 5000);
  await ended;
  clearTimeout(timer);
}

class Session {
  constructor(ws) {
    this.ws = ws; this.next = 1; this.pending = new Map(); this.console = [];
    ws.onmessage = (e) => {
      const msg = JSON.parse(e.data);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject, timer } = this.pending.get(msg.id);
        clearTimeout(timer);
        this.pending.delete(msg.id);
        if (msg.error) reject(new Error(JSON.stringify(msg.error))); else resolve(msg.result);
      } else if (msg.method === 'Runtime.consoleAPICalled') {
        const line = msg.params.args.map((a) => a.value !== undefined ? String(a.value) : a.description || '').join(' ');
        this.console.push(line);
        if (process.env.EDGEWISE_PAGE_VERBOSE) console.log('  console: ' + line);
      } else if (msg.method === 'Runtime.exceptionThrown') {
        this.console.push('EXCEPTION ' + JSON.stringify(msg.params.exceptionDetails).slice(0, 400));
      }
    };
    ws.onclose = () => {
      for (const { reject, timer } of this.pending.values()) { clearTimeout(timer); reject(new Error('the DevTools connection closed (did chromium end?)')); }
      this.pending.clear();
    };
  }
  send(method, params = {}) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.pending.delete(id);
        reject(new Error(`chromium did not answer ${method} within ${limits.answer / 1000} s`));
      }, limits.answer);
      this.pending.set(id, { resolve, reject, timer });
    });
  }
  // The value of a page expression; throws what the page threw.
  async eval(expr) {
    const r = await this.send('Runtime.evaluate', { expression: expr, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception ? r.exceptionDetails.exception.description : r.exceptionDetails.text);
    return r.result.value;
  }
  close() { this.ws.close(); }
}

async function openPage(browserUrl) {
  const port = new URL(browserUrl).port;
  const list = await (await fetch(`http://127.0.0.1:${port}/json/list`, { signal: AbortSignal.timeout(limits.answer) })).json();
  const page = list.find((t) => t.type === 'page');
  const ws = new WebSocket(page.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = reject; });
  const s = new Session(ws);
  await s.send('Runtime.enable');
  await s.send('Page.enable');
  return s;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
// Polls `test` until it gives a true value; a test that throws (the page is between two loads)
// counts as not yet. `why` says what was seen last, for the failure message.
async function waitFor(what, test, ms = limits.control, why = () => '') {
  const end = Date.now() + ms;
  let error = '';
  while (Date.now() < end) {
    try {
      const v = await test();
      if (v) return v;
    } catch (e) {
      error = e.message;
    }
    await sleep(100);
  }
  const seen = why() || error;
  fail(`timed out after ${ms / 1000} s waiting for ${what}${seen ? ' (last seen: ' + seen + ')' : ''}`);
}

// --- pictures: decode the PNG screenshot (8-bit RGB/RGBA, no interlace) ---
function decodePng(buf) {
  let pos = 8, w = 0, h = 0, type = 0; const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString('ascii', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') { w = body.readUInt32BE(0); h = body.readUInt32BE(4); type = body[9]; }
    if (kind === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const bpp = type === 6 ? 4 : 3, raw = zlib.inflateSync(Buffer.concat(idat)), stride = w * bpp;
  const out = Buffer.alloc(h * stride);
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)], src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? out[y * stride + x - bpp] : 0, b = y > 0 ? out[(y - 1) * stride + x] : 0;
      const c = x >= bpp && y > 0 ? out[(y - 1) * stride + x - bpp] : 0;
      let v = src[x];
      if (f === 1) v += a; else if (f === 2) v += b; else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c); v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      out[y * stride + x] = v & 255;
    }
  }
  return { w, h, bpp, px: out };
}
async function screenshot(s, file) {
  const r = await s.send('Page.captureScreenshot', { format: 'png' });
  const buf = Buffer.from(r.data, 'base64');
  if (file) fs.writeFileSync(file, buf);
  return decodePng(buf);
}
// The picture as a coarse grid of mean colours, so two screens can be compared at any size.
function grid(img, gw = 32, gh = 18) {
  const sums = new Float64Array(gw * gh * 3), counts = new Float64Array(gw * gh);
  for (let y = 0; y < img.h; y += 2)
    for (let x = 0; x < img.w; x += 2) {
      const cell = Math.floor(y * gh / img.h) * gw + Math.floor(x * gw / img.w), i = (y * img.w + x) * img.bpp;
      for (let c = 0; c < 3; c++) sums[cell * 3 + c] += img.px[i + c];
      counts[cell]++;
    }
  return Array.from(sums, (v, i) => v / counts[Math.floor(i / 3)]);
}
function similar(a, b) {
  const ga = grid(a), gb = grid(b);
  let diff = 0;
  for (let i = 0; i < ga.length; i++) diff += Math.abs(ga[i] - gb[i]);
  return diff / ga.length < 12;
}
// The fighters' skin: a warm light tone in the middle band of the screen, where the duel stands.
function hasFighters(img) {
  let skin = 0;
  for (let y = Math.floor(img.h * 0.2); y < img.h * 0.9; y++)
    for (let x = Math.floor(img.w * 0.15); x < img.w * 0.85; x++) {
      const i = (y * img.w + x) * img.bpp, r = img.px[i], g = img.px[i + 1], b = img.px[i + 2];
      if (r > 200 && g > 150 && g < 215 && b > 110 && b < 190 && r - b > 40) skin++;
    }
  return skin > 30;
}
// How many distinct colours (quantised) a picture has: a blank or one-colour frame has few.
function colourCount(img) {
  const seen = new Set();
  for (let i = 0; i < img.px.length; i += img.bpp * 7)
    seen.add((img.px[i] >> 4) << 8 | (img.px[i + 1] >> 4) << 4 | (img.px[i + 2] >> 4));
  return seen.size;
}

async function tap(s, x, y) {
  const point = [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
  await s.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await sleep(120);
  await s.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await sleep(250);
}
// Where the game's own layout puts the control showing TEXT, once it can be tapped (CSS pixels).
async function spotOf(s, text) {
  let last = '';
  return waitFor(`a control showing "${text}"`, async () => {
    const r = await s.eval(`Module.edgewiseTapSpot(${JSON.stringify(text)})`);
    if (r && !r.error) return r;
    last = r ? r.error : '';
    return null;
  }, limits.control, () => last);
}
async function tapText(s, text) {
  const spot = await spotOf(s, text);
  await tap(s, spot.x, spot.y);
}
// The game's --dump of this moment, and the objects in it whose path ends with `tail`.
const dump = (s) => s.eval('Module.edgewiseDump()');
const objectsAt = (d, tail) => d.objects.filter((o) => o.path === tail || o.path.endsWith('/' + tail));
// The number a label at `tail` shows (the gold, "1,234" or "1234"), or null when none is seen.
function shownNumber(d, tail) {
  const o = objectsAt(d, tail).find((x) => x.active && x.components.Label);
  return o ? Number(o.components.Label.text.replace(/[^0-9]/g, '')) : null;
}
const showsText = (d, text) => d.objects.some((o) => o.active && o.components.Label && o.components.Label.text === text);

module.exports = { serve, launch, stop, openPage, waitFor, screenshot, colourCount, tap, spotOf, tapText, dump, sleep, fail, limits, width, height };

const started = (s) => s.console.some((l) => l.startsWith('edgewise: started'));

// Waits for the bot to win the battle on the screen and returns the dump of that moment. On a
// loaded machine the browser's long frames can cost the bot a battle (it reacts only between
// frames): then it fights again.
async function winBattle(s) {
  const tries = 5;
  for (let attempt = 1; attempt <= tries; attempt++) {
    if (attempt > 1) {
      const longest = await s.eval('Math.max(0, ...Module.edgewiseFrameGaps)');
      console.log(`page test: the bot lost battle ${attempt - 1} (longest frame interval ${Math.round(longest)} ms); it fights again`);
      await tapText(s, 'To battle');
      await tapText(s, 'Continue');
      await waitFor('the battle scene', async () => (await dump(s)).scene_name === 'battle');
    }
    let state = '';
    const end = await waitFor('the battle to end', async () => {
      const d = await dump(s);
      const man = d.objects.map((o) => o.components.Scene_manager).find((m) => m);
      if (!man) return d.scene_name !== 'battle' ? { lost: true } : null;
      state = `enemies left ${man.enemies_left}, gold ${man.gold}`;
      return man.won ? { won: d } : null;
    }, limits.battle, () => state);
    if (end.won) return end.won;
  }
  fail(`the bot lost ${tries} battles in a row`);
}

async function run(s, url, out) {
  // A landscape phone at twice the pixels of its CSS size; full screen keeps the same size.
  await s.send('Emulation.setDeviceMetricsOverride', { width: 960, height: 540, deviceScaleFactor: 2, mobile: true });
  await s.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  // The bot plays the human fighter, so that the battle is won and pays gold to keep.
  await s.send('Page.navigate', { url: url + '?--autoplay=sharp' });
  await waitFor('the game to start', () => started(s), limits.start);
  const english = await spotOf(s, 'English');
  const languageTable = await screenshot(s, path.join(out, 'page-language.png'));
  const canvasWidth = await s.eval('Module.canvas.width');
  if (canvasWidth !== 1920) fail('the canvas is not drawn at the device pixel ratio: ' + canvasWidth + ' pixels wide');
  if (colourCount(languageTable) < 50) fail('the first screen is blank');
  await tap(s, english.x, english.y);
  await tapText(s, 'Close');  // the welcome
  await tapText(s, 'To battle');
  await sleep(500);
  const setup = await screenshot(s, path.join(out, 'page-setup.png'));
  await tapText(s, 'Continue');
  let scene = '';
  await waitFor('the battle scene', async () => (scene = (await dump(s)).scene_name) === 'battle', limits.control,
    () => 'scene ' + scene);
  await sleep(4000);
  const battle = await screenshot(s, path.join(out, 'page-battle.png'));
  if (similar(battle, setup) || colourCount(battle) < 50) fail('no battle on the screen after Continue');
  if (!hasFighters(battle)) fail('the battle shows no fighters');

  const won = await winBattle(s);
  const gold = shownNumber(won, 'HUD/gold/amount');
  if (!(gold > 0)) fail(`the won battle shows no gold earned (the HUD shows ${gold})`);
  await screenshot(s, path.join(out, 'page-won.png'));
  // The win's commits write the saves back; let the last write finish before the page goes.
  await waitFor('the saves to be written', async () => !(await s.eval('Module.edgewiseSaving()')), limits.control);

  const thrown = () => {
    const errors = s.console.filter((l) => l.startsWith('EXCEPTION'));
    if (errors.length) fail(errors.join('\n'));
  };
  thrown();
  // Loaded again without the bot in the address, as a returning player opens the page.
  s.console.length = 0;
  await s.send('Page.navigate', { url });
  await waitFor('the game to start again', () => started(s), limits.start);
  // The menu in English with the gold kept, and no language table asking again. Its labels show
  // the saves from its first frame on (until then the gold reads its placeholder 0, which no
  // player sees): read it once a frame has run.
  const again = await waitFor('the menu after the reload', async () => {
    if (!(await s.eval('Module.edgewiseFrameTimes.length > 0'))) return null;
    const d = await dump(s);
    return shownNumber(d, 'Menu/Gold/Amount') !== null ? d : null;
  }, limits.control);
  await sleep(500);
  await screenshot(s, path.join(out, 'page-menu.png'));
  const lost = [];
  if (objectsAt(again, 'select_lang_tbl').some((o) => o.active)) lost.push('the language table asks again');
  else if (!showsText(again, 'To battle')) lost.push('the menu is not in English');
  const goldAgain = shownNumber(again, 'Menu/Gold/Amount');
  if (goldAgain !== gold) lost.push(`the menu shows ${goldAgain} gold, not the ${gold} the battle left`);
  if (lost.length) fail('after a reload ' + lost.join('; '));
  thrown();
}

async function main() {
  const watchdog = setTimeout(() => {
    console.error(`page test: FAILED: gave up after ${limits.whole / 1000} s`);
    killBrowsers();
    process.exit(1);
  }, limits.whole);
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'edgewise-page-'));
  // Chromium's helper processes may still be writing the profile just after the browser ended.
  process.on('exit', () => {
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    } catch (e) {
      console.warn(`page test: could not remove the browser profile ${profile}: ${e.message}`);
    }
  });
  const out = path.join(buildDir, 'page-test');
  fs.mkdirSync(out, { recursive: true });
  let proc = null, s = null;
  try {
    const browser = await launch(profile);
    proc = browser.proc;
    s = await openPage(browser.browserUrl);
    await run(s, url, out);
    console.log('page test: passed (screens in ' + out + ')');
  } catch (e) {
    process.exitCode = 1;
    console.error('page test: FAILED: ' + (e.pageTest ? e.message : e.stack || e));
    if (s) {
      await screenshot(s, path.join(out, 'page-failure.png')).then(() => console.error('  the screen then: ' + path.join(out, 'page-failure.png')), () => {});
      if (s.console.length) console.error('  the page\'s last lines:\n    ' + s.console.slice(-15).join('\n    '));
    }
  } finally {
    clearTimeout(watchdog);
    if (s) s.close();
    if (proc) await stop(proc);
    server.close();
  }
}
if (require.main === module) main();
