// The browser build in a real browser: Debian's Chromium, headless, driven by Playwright. The
// page loads and shows the title (not black); the keys start stage 1 and the player goes where
// the keys say, with the keyboard and with a pad; Escape brings the title back; a small test
// stage is cleared and its record written; with the tab closed and the page opened again, the
// record and the replay are still there and the title shows the record.
//
// usage: node browser_test.js SITE_DIR STAGEC [OUT_DIR]
//   SITE_DIR  the browser build's folder (vok.html, vok.js, vok.wasm, vok.data, vok.data.js)
//   STAGEC    the stage compiler of a native build, for the test stage
//   OUT_DIR   where a failure leaves the page's last picture (default: a temporary folder)
// node browser_test.js --measure SITE_DIR   prints the page's figures as JSON instead.
// Chromium is the one on PATH (or VOK_CHROMIUM); the whole run is bounded (VOK_WEB_TIMEOUT s).
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');
const { serve, findChromium, chromiumArgs, picture, savePng } = require('./page_tools');

const BLACK_LIMIT = 0.5; // the title covers most of the picture with colour

let page = null;
let outDir = null;

function fail(message) {
  throw new Error(message);
}

// ---- Keys, held until the game has taken them ----------------------------------------------

async function frames() {
  return page.evaluate(() => Module.vokFramesShown());
}

async function waitFrames(n, timeout = 20000) {
  const start = await frames();
  await page.waitForFunction((target) => Module.vokFramesShown() >= target, start + n,
                             { timeout, polling: 10 });
}

// The game reads the keys once a frame, and a key pressed and let go between two reads is
// never seen (as on the desktop): each change waits until the game has taken it and drawn
// `frames` frames since, however slow the machine is.
async function keyChange(down, key, frameCount) {
  const before = await page.evaluate(() => Module.vokKeys().taken);
  if (down) await page.keyboard.down(key); else await page.keyboard.up(key);
  await page.waitForFunction((n) => Module.vokKeys().taken > n, before, { timeout: 10000, polling: 5 });
  await waitFrames(frameCount);
}

async function tap(key) {
  await keyChange(true, key, 3);
  await keyChange(false, key, 2);
}

async function hold(key, frameCount) {
  await keyChange(true, key, frameCount);
  await keyChange(false, key, 2);
}

// ---- What the picture shows ----------------------------------------------------------------

function colourStats(pic) {
  let lit = 0;
  const colours = new Set();
  for (let i = 0; i < pic.data.length; i += 4) {
    const v = pic.data.readUInt32LE(i) & 0xffffff;
    if (v !== 0) lit++;
    if (colours.size < 4096) colours.add(v);
  }
  return { lit: lit / (pic.w * pic.h), colours: colours.size };
}

// The player's place, from several pictures of one room: the room is what most pictures show
// at a pixel; the player is what differs from it; its place is the middle of those pixels.
// Rows of the two status bands are left out (their clock changes every frame).
function playerPlaces(pics) {
  const { w, h } = pics[0];
  const top = 20, bottom = h - 20;
  const places = pics.map(() => ({ sum: 0, n: 0 }));
  for (let y = top; y < bottom; y++) {
    for (let x = 0; x < w; x++) {
      const i = (y * w + x) * 4;
      const values = pics.map((p) => p.data.readUInt32LE(i));
      const counts = new Map();
      for (const v of values) counts.set(v, (counts.get(v) || 0) + 1);
      let room = values[0], best = 0;
      for (const [v, c] of counts) if (c > best) { best = c; room = v; }
      values.forEach((v, k) => { if (v !== room) { places[k].sum += x; places[k].n++; } });
    }
  }
  return places.map((p) => (p.n > 20 ? p.sum / p.n : NaN));
}

async function snap(name) {
  const pic = await picture(page);
  if (outDir) savePng(path.join(outDir, name + '.png'), pic);
  return pic;
}

// ---- The page's files ----------------------------------------------------------------------

async function readWord(file, word) {
  return page.evaluate(([f, i]) => {
    try {
      const bytes = Module.FS.readFile(f);
      return new DataView(bytes.buffer, bytes.byteOffset).getInt32(i * 4, true);
    } catch (e) {
      return null;
    }
  }, [file, word]);
}

async function fileSize(file) {
  return page.evaluate((f) => {
    try { return Module.FS.stat(f).size; } catch (e) { return -1; }
  }, file);
}

async function openPage(context, url) {
  page = await context.newPage();
  page.on('pageerror', (e) => console.log('page error: ' + e.message));
  page.on('console', (m) => {
    if ((m.type() === 'error' || m.type() === 'warning') && !m.text().includes('willReadFrequently'))
      console.log('page: ' + m.text());
  });
  const start = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.vokFramesShown && Module.vokFramesShown() > 0,
                             null, { timeout: 60000, polling: 20 });
  return Date.now() - start;
}

// Skips the logo (the jump key) and waits until the title's picture is up.
async function toTitle() {
  await waitFrames(2);
  await tap('x');
  await waitFrames(15); // the character slides in over 10 frames
  const title = await snap('title');
  const s = colourStats(title);
  if (s.lit < BLACK_LIMIT || s.colours < 16)
    fail(`the title is not on the canvas: ${(s.lit * 100).toFixed(0)}% lit, ${s.colours} colours`);
  return title;
}

const RECORD_SLOT = 201;        // best clear time of normal stage 1
const NO_RECORD = 1105959;      // 10:59:59, a stage never cleared

async function run(site, stagec) {
  // The test stage, compiled by the native stage compiler.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'vok-web-'));
  fs.mkdirSync(path.join(work, 'src', '1'), { recursive: true });
  fs.copyFileSync(path.join(__dirname, 'clear.stage'), path.join(work, 'src', '1', '1.stage'));
  execFileSync(stagec, ['-o', path.join(work, 'out'), path.join(work, 'src', '1', '1.stage')]);
  const maps = {};
  for (const f of fs.readdirSync(path.join(work, 'out', 'data', '1')))
    maps['/data/1/' + f] = fs.readFileSync(path.join(work, 'out', 'data', '1', f)).toString('base64');
  fs.rmSync(work, { recursive: true, force: true });

  const { server, url } = await serve(site);
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true,
                                          args: chromiumArgs() });
  try {
    const context = await browser.newContext({ viewport: { width: 960, height: 800 } });
    // A pad the test holds: the page reads it as the browser's first pad.
    await context.addInitScript(() => {
      const button = () => ({ pressed: false, value: 0 });
      window.testPad = { connected: false, mapping: 'standard', axes: [0, 0, 0, 0],
                         buttons: Array.from({ length: 17 }, button) };
      navigator.getGamepads = () => [window.testPad.connected ? window.testPad : null];
    });

    // 1. The page loads and shows the logo, then the title.
    const loadMs = await openPage(context, url + '/vok.html');
    console.log(`first picture ${loadMs} ms after the page was asked for`);
    const note = () => page.evaluate(() => !document.getElementById('sound').hidden);
    if ((await page.evaluate(() => Module.vokSoundState())) !== 'waiting')
      fail('the page plays sound before a key: ' + (await page.evaluate(() => Module.vokSoundState())));
    if (!(await note())) fail('the page does not say that sound waits for a key');
    const firstTitle = await toTitle();
    console.log('title: ok');
    await page.waitForFunction(() => Module.vokSoundState() === 'running', null, { timeout: 10000 });
    if (await note()) fail('the note about sound stays after the first key');
    console.log('sound starts with the first key: ok');

    // 2. The keys start stage 1, and the player goes where they say.
    if ((await readWord('/save/config', RECORD_SLOT)) !== null) fail('a fresh page has a save/config');
    await tap('z'); // START: stage 1 of the normal set
    // The opening, then the stage's name and the arrow over the player, gone by frame 100: they
    // would count as the player's pixels in the first picture.
    await waitFrames(110);
    const pics = [await snap('stage-0')];
    await hold('ArrowRight', 20);
    await waitFrames(5);
    pics.push(await snap('stage-1'));
    await hold('ArrowRight', 20);
    await waitFrames(5);
    pics.push(await snap('stage-2'));
    await hold('ArrowLeft', 30);
    await waitFrames(5);
    pics.push(await snap('stage-3'));
    // The pad's stick, pushed right.
    await page.evaluate(() => { testPad.connected = true; testPad.axes[0] = 1; });
    await waitFrames(20);
    await page.evaluate(() => { testPad.axes[0] = 0; });
    await waitFrames(5);
    pics.push(await snap('stage-4'));
    const x = playerPlaces(pics);
    console.log('player places: ' + x.map((v) => v.toFixed(1)).join(' '));
    const moves = [[0, 1, 'right'], [1, 2, 'right'], [2, 3, 'left'], [3, 4, 'right (pad)']];
    for (const [a, b, way] of moves) {
      const d = x[b] - x[a];
      if (!(way.startsWith('right') ? d > 8 : d < -8))
        fail(`the player did not go ${way}: from x ${x[a]} to ${x[b]}`);
    }
    console.log('keys and pad move the player: ok');

    // 3. Escape pauses the stage; the pause panel's TITLE row (the third) brings the title back.
    await tap('Escape');
    await waitFrames(10);
    const paused = await snap('paused');
    if (!bandDiffers(pics[4], paused, 40, 200)) fail('Escape did not open the pause panel');
    await tap('ArrowDown');
    await tap('ArrowDown');
    await tap('z');
    await waitFrames(15);
    const again = await snap('title-again');
    if (!sameBackdrop(firstTitle, again, 1)) fail('TITLE on the pause panel did not bring the title back');
    console.log('Escape pauses, TITLE returns to the title: ok');

    // 4. The test stage in place of stage 1, cleared: its record is written.
    await page.evaluate((files) => {
      for (const [f, b64] of Object.entries(files))
        Module.FS.writeFile(f, Uint8Array.from(atob(b64), (c) => c.charCodeAt(0)));
    }, maps);
    await tap('z');
    await waitFrames(90);
    await keyChange(true, 'ArrowRight', 1);
    await page.waitForFunction((slot) => {
      try {
        const b = Module.FS.readFile('/save/config');
        return new DataView(b.buffer, b.byteOffset).getInt32(slot * 4, true) !== 1105959;
      } catch (e) { return false; }
    }, RECORD_SLOT, { timeout: 30000, polling: 50 });
    await keyChange(false, 'ArrowRight', 1);
    const record = await readWord('/save/config', RECORD_SLOT);
    const replay = await fileSize('/replay/1/replay_data_1.dat');
    if (replay !== 144000) fail(`the clear left a replay of ${replay} bytes, not 144000`);
    console.log(`test stage cleared: record ${record}, replay ${replay} bytes`);
    await page.evaluate(() => Module.vokStorageIdle());

    // 5. The tab closed, the page opened again: the record and the replay are still there, and
    // the title shows the record.
    await page.close();
    await openPage(context, url + '/vok.html');
    const kept = await readWord('/save/config', RECORD_SLOT);
    if (kept !== record) fail(`after a new visit the record reads ${kept}, not ${record}`);
    if ((await fileSize('/replay/1/replay_data_1.dat')) !== 144000) fail('the replay is gone after a new visit');
    const later = await toTitle();
    if (!bandDiffers(firstTitle, later)) fail('the title does not show the new record');
    console.log('record and replay kept across a new visit: ok');

    // 6. The page's address sets the game's environment: VOK_SCALE=2 has the game scale its
    // own picture into a 640 x 480 canvas of 32-bit pixels, the same title twice as large.
    await page.close();
    await openPage(context, url + '/vok.html?VOK_SCALE=2');
    const big = await toTitle();
    if (big.w !== 640 || big.h !== 480) fail(`VOK_SCALE=2 in the address gave a ${big.w} x ${big.h} canvas`);
    if (!sameBackdrop(later, big)) fail('the title scaled by the game is not the title doubled');
    console.log('the address sets the environment (VOK_SCALE=2): ok');
  } finally {
    await browser.close();
    server.close();
  }
}

// The rows from..to (by default the title's bottom band: best time and jumps) differ between
// the two pictures.
function bandDiffers(a, b, from = a.h - 12, to = a.h) {
  for (let y = from; y < to; y++)
    for (let x = 0; x < a.w; x++) {
      const i = (y * a.w + x) * 4;
      if (a.data.readUInt32LE(i) !== b.data.readUInt32LE(i)) return true;
    }
  return false;
}

// The title's backdrop at its lower left (nothing moves over it) in the small picture is every
// scale-th pixel of the other one (scale 1: the same pixels).
function sameBackdrop(small, big, scale = 2) {
  for (let y = 190; y < 226; y++)
    for (let x = 0; x < 170; x++) {
      const a = small.data.readUInt32LE((y * small.w + x) * 4);
      const b = big.data.readUInt32LE(((scale * y + scale - 1) * big.w + scale * x + scale - 1) * 4);
      if (a !== b) return false;
    }
  return true;
}

// ---- Figures for the README ----------------------------------------------------------------

// Processor time (in seconds) of the descendants of a process (here: the Chromium that this
// program started, with all of its own processes), from /proc.
function cpuSeconds(rootPid) {
  const parent = {}, ticks = {};
  for (const p of fs.readdirSync('/proc').filter((d) => /^[0-9]+$/.test(d))) {
    try {
      const st = fs.readFileSync(`/proc/${p}/stat`, 'utf8');
      const f = st.slice(st.lastIndexOf(')') + 2).split(' ');
      parent[p] = f[1];
      ticks[p] = Number(f[11]) + Number(f[12]); // utime and stime
    } catch (e) { /* gone meanwhile */ }
  }
  const family = new Set([String(rootPid)]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p in parent) if (!family.has(p) && family.has(parent[p])) { family.add(p); grew = true; }
  }
  let sum = 0;
  for (const p of family) if (p !== String(rootPid)) sum += ticks[p] || 0;
  return sum / Number(execFileSync('getconf', ['CLK_TCK']).toString().trim());
}

async function measure(site) {
  const { server, url } = await serve(site);
  const browser = await chromium.launch({ executablePath: findChromium(), headless: true,
                                          args: chromiumArgs() });
  try {
    const context = await browser.newContext({ viewport: { width: Number(process.env.VOK_VW || 960), height: Number(process.env.VOK_VH || 800) } });
    const loadMs = await openPage(context, url + '/vok.html');
    // The browser's processor time over 1000 title frames (all of Chromium's processes).
    await page.waitForFunction(() => Module.vokFramesShown() > 300, null, { timeout: 120000 });
    const cpu0 = cpuSeconds(process.pid), at0 = Date.now();
    await waitFrames(1000, 120000);
    const cpu = (cpuSeconds(process.pid) - cpu0) / ((Date.now() - at0) / 1000);
    // Picture 0 is the black screen of the video mode; the logo is pictures 1 to 182 (it
    // leaves after its 181st frame and draws that frame's picture too); the title starts at 183.
    await page.waitForFunction(() => Module.vokFramesShown() > 1300, null, { timeout: 120000 });
    const { t, logo, title, loads } = await page.evaluate(() => {
      const all = Module.vokFrameTimes(8192);
      const whole = Module.vokFramesShown() <= 8192;
      return {
        t: all.slice(-1001), logo: whole ? all[1] : null, title: whole ? all[183] : null,
        loads: performance.getEntriesByType('resource').map((r) => [r.name.split('/').pop(), Math.round(r.responseEnd)]),
      };
    });
    const last = t; // 1000 periods of the title
    const periods = [];
    for (let i = 1; i < last.length; i++) periods.push(last[i] - last[i - 1]);
    const sorted = [...periods].sort((a, b) => a - b);
    const q = (f) => sorted[Math.min(sorted.length - 1, Math.floor(f * sorted.length))];
    const zlib = require('zlib');
    const sizes = {};
    let total = 0, gz = 0;
    for (const f of ['vok.html', 'vok.js', 'vok.wasm', 'vok.data', 'vok.data.js']) {
      const bytes = fs.readFileSync(path.join(site, f));
      const z = zlib.gzipSync(bytes, { level: 9 }).length;
      sizes[f] = { bytes: bytes.length, gzip: z };
      total += bytes.length;
      gz += z;
    }
    return {
      first_picture_ms_after_request: loadMs,
      logo_ms_after_navigation: logo === null ? null : Math.round(logo),
      title_ms_after_navigation: title === null ? null : Math.round(title),
      files_loaded_ms_after_navigation: Object.fromEntries(loads),
      frames_per_second: 1000 * periods.length / (last[last.length - 1] - last[0]),
      chromium_cpu_percent_of_one_core: 100 * cpu,
      period_ms: { median: q(0.5), p99: q(0.99), max: sorted[sorted.length - 1], min: sorted[0] },
      sizes, total_bytes: total, total_gzip: gz,
    };
  } finally {
    await browser.close();
    server.close();
  }
}

async function main() {
  const args = process.argv.slice(2);
  const limit = Number(process.env.VOK_WEB_TIMEOUT || 240) * 1000;
  const timer = setTimeout(() => { console.log(`browser test: over ${limit / 1000} s, stopped`); process.exit(1); }, limit);
  try {
    if (args[0] === '--measure') {
      console.log(JSON.stringify(await measure(args[1]), null, 2));
    } else {
      if (args.length < 2) { console.log('usage: browser_test.js SITE_DIR STAGEC [OUT_DIR]'); process.exit(2); }
      outDir = args[2] || fs.mkdtempSync(path.join(os.tmpdir(), 'vok-web-pictures-'));
      fs.mkdirSync(outDir, { recursive: true });
      await run(args[0], args[1]);
      console.log('browser test: ok');
    }
  } catch (e) {
    console.log('browser test FAILED: ' + e.message);
    if (outDir) console.log('pictures of the run: ' + outDir);
    process.exitCode = 1;
  } finally {
    clearTimeout(timer);
  }
}

main();
