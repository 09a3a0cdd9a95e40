// Helpers of the browser test: a static server on 127.0.0.1, Chromium's path and flags, the
// canvas's picture and a PNG writer for the pictures a failed run leaves.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
};

// Serves a folder on 127.0.0.1 at a free port, as a static host would (no caching).
function serve(dir) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                         'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () =>
      resolve({ server, url: 'http://127.0.0.1:' + server.address().port }));
  });
}

// Chromium from VOK_CHROMIUM or the PATH; a test never downloads a browser of its own.
function findChromium() {
  if (process.env.VOK_CHROMIUM) return process.env.VOK_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const p = path.join(dir, name);
      try {
        fs.accessSync(p, fs.constants.X_OK);
        return p;
      } catch (e) { /* not here */ }
    }
  }
  throw new Error('no Chromium on the PATH (Debian: apt-get install chromium), or set VOK_CHROMIUM');
}

// Without the background services Chromium keeps trying hosts a closed network refuses.
// (Playwright adds --no-sandbox itself.)
function chromiumArgs() {
  return ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
          '--disable-component-update', '--disable-sync'];
}

// The canvas's pixels: {w, h, data} with 4 bytes a pixel (red, green, blue, alpha).
async function picture(page) {
  const { w, h, b64 } = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
    return { w: c.width, h: c.height, b64: btoa(s) };
  });
  return { w, h, data: Buffer.from(b64, 'base64') };
}

function crc32(buf) {
  let c = ~0;
  for (const b of buf) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xedb88320 & -(c & 1));
  }
  return ~c >>> 0;
}

function chunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

function savePng(file, pic) {
  const rows = [];
  for (let y = 0; y < pic.h; y++) {
    rows.push(Buffer.from([0]));
    rows.push(pic.data.subarray(y * pic.w * 4, (y + 1) * pic.w * 4));
  }
  const head = Buffer.alloc(13);
  head.writeUInt32BE(pic.w, 0);
  head.writeUInt32BE(pic.h, 4);
  head[8] = 8;  // bits per channel
  head[9] = 6;  // red, green, blue, alpha
  fs.writeFileSync(file, Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk('IHDR', head),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0)),
  ]));
}

module.exports = { serve, findChromium, chromiumArgs, picture, savePng };
