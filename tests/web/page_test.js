// Plays the real page in headless Chromium through its DevTools protocol: it loads, the language
// table appears, taps choose English and start a battle, a screenshot shows the fighters, and a
// reload keeps the chosen language and the gold. Usage: node page_test.js BUILD_DIR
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

function fail(message) {
  console.error('page test: ' + message);
  process.exitCode = 1;
  throw new Error(message);
}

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
    '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1', 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error('chromium did not start')), 30000);
    proc.stderr.on('data', (d) => {
      text += d;
      const m = /DevTools listening on (ws:\/\/[^\s]+)/.exec(text);
      if (m) { clearTimeout(timer); resolve({ proc, browserUrl: m[1] }); }
    });
    proc.on('exit', () => reject(new Error('chromium ended: ' + text.slice(-500))));
  });
}

class Session {
  constructor(ws) {
    this.ws = ws; this.next = 1; this.pending = new Map(); this.console = []; this.listeners = [];
    ws.onmessage = (e) => {
      const msg = JSON.parse(e.data);
      if (msg.id && this.pending.has(msg.id)) {
        const { resolve, reject } = this.pending.get(msg.id);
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
  }
  send(method, params = {}) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.pending.set(id, { resolve, reject }));
  }
  async eval(expr) {
    const r = await this.send('Runtime.evaluate', { expression: expr, returnByValue: true, awaitPromise: true });
    return r.result.value;
  }
}

async function openPage(browserUrl) {
  const port = new URL(browserUrl).port;
  const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  const page = list.find((t) => t.type === 'page');
  const ws = new WebSocket(page.webSocketDebuggerUrl);
  await new Promise((resolve, reject) => { ws.onopen = resolve; ws.onerror = reject; });
  const s = new Session(ws);
  await s.send('Runtime.enable');
  await s.send('Page.enable');
  return s;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function waitFor(what, test, ms = 30000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const v = await test();
    if (v) return v;
    await sleep(100);
  }
  fail('timed out waiting for ' + what);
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

module.exports = { serve, launch, openPage, waitFor, screenshot, colourCount, tap, sleep, fail, width, height };

async function main() {
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/index.html`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'edgewise-page-'));
  const out = path.join(buildDir, 'page-test');
  fs.mkdirSync(out, { recursive: true });
  const { proc, browserUrl } = await launch(profile);
  try {
    const s = await openPage(browserUrl);
    // A landscape phone at twice the pixels of its CSS size; full screen keeps the same size.
    await s.send('Emulation.setDeviceMetricsOverride', { width: 960, height: 540, deviceScaleFactor: 2, mobile: true });
    await s.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await s.send('Page.navigate', { url });
    await waitFor('the game to start', () => s.console.some((l) => l.startsWith('edgewise: started')));
    await sleep(3000);
    // Taps land at fractions of the page, the way the screens lay out at any size.
    const tapAt = async (fx, fy, wait) => {
      await tap(s, 960 * fx, 540 * fy);
      await sleep(wait);
    };
    const languageTable = await screenshot(s, path.join(out, 'page-language.png'));
    const canvasWidth = await s.eval('Module.canvas.width');
    if (canvasWidth !== 1920) fail('the canvas is not drawn at the device pixel ratio: ' + canvasWidth + ' pixels wide');
    if (colourCount(languageTable) < 50) fail('the first screen is blank');
    await tapAt(0.68, 0.385, 1500);  // English
    await tapAt(0.5, 0.645, 1000);   // the welcome's Close
    const menu = await screenshot(s, path.join(out, 'page-menu.png'));
    if (similar(menu, languageTable)) fail('tapping English left the language table up');
    await tapAt(0.5, 0.375, 1000);   // To battle
    const setup = await screenshot(s, path.join(out, 'page-setup.png'));
    if (similar(setup, menu)) fail('To battle opened nothing');
    await tapAt(0.625, 0.836, 0);    // Continue
    await sleep(5000);
    const battle = await screenshot(s, path.join(out, 'page-battle.png'));
    if (similar(battle, menu) || similar(battle, setup) || colourCount(battle) < 50) fail('no battle on the screen after Continue');
    if (!hasFighters(battle)) fail('the battle shows no fighters');
    // Leaving the page stores the saves; the reload must come back to the menu in English.
    await s.eval("document.dispatchEvent(new Event('visibilitychange')); new Promise(r => setTimeout(r, 1000))");
    s.console.length = 0;
    await s.send('Page.reload');
    await waitFor('the game to start again', () => s.console.some((l) => l.startsWith('edgewise: started')));
    await sleep(3000);
    const again = await screenshot(s, path.join(out, 'page-reloaded.png'));
    if (!similar(again, menu)) fail('after a reload the page does not show the English menu with the same gold');
    const errors = s.console.filter((l) => l.startsWith('EXCEPTION'));
    if (errors.length) fail(errors.join('\n'));
    console.log('page test: passed (screens in ' + out + ')');
  } finally {
    const ended = new Promise((r) => proc.on('exit', r));
    proc.kill();
    await ended;
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}
if (require.main === module) main().catch((e) => { console.error(e.stack || e); process.exitCode = 1; });
