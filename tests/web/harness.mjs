// Running the page in a real browser for its tests and figures: a local server for the built page,
// headless Debian chromium driven by puppeteer-core, the headless machine's expected snapshots and
// sound log from tenpaku-drive, and the page's own test hooks (window.tenpaku).
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, statSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {delimiter, extname, join, normalize} from 'node:path';

import puppeteer from 'puppeteer-core';

// Where things are: set by the tests' CMakeLists, or found beside this folder.
const here = new URL('.', import.meta.url).pathname;
export const paths = {
  page: process.env.TENPAKU_WEB || join(here, '../../build-web/site'),
  drive: process.env.TENPAKU_DRIVE || join(here, '../../build/tenpaku-drive'),
  waits: process.env.TENPAKU_WAITS || join(here, '../../build/tenpaku-waits'),
  stats: process.env.TENPAKU_STATS || join(here, '../../build/tenpaku-stats'),
};

// --- The server: the page's folder on a free port of the loopback address. ---

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Serves `root`; every answered path and its size is in `served`, every path not found in
// `missed`.
export async function serve(root = paths.page) {
  if (!existsSync(join(root, 'index.html'))) {
    throw new Error(`${root}/index.html is missing: build the page first (make web)`);
  }
  const served = [];
  const missed = [];
  const server = createServer((request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(root, path));
    if (!file.startsWith(normalize(root)) || !existsSync(file) || !statSync(file).isFile()) {
      missed.push(path);
      response.writeHead(404).end();
      return;
    }
    const body = readFileSync(file);
    served.push({path, bytes: body.length});
    response.writeHead(200, {
      'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-cache',
    });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    served,
    missed,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

// --- The browser. ---

// Debian's chromium: TENPAKU_CHROMIUM, or chromium on PATH.
export function chromiumPath() {
  if (process.env.TENPAKU_CHROMIUM) return process.env.TENPAKU_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      if (dir && existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('chromium is not installed (scripts/setup test installs it)');
}

// Headless chromium, in which sound starts only after a key or a tap as in a fresh browser.
// With `throttled`, a hidden tab's timers are slowed as a desktop browser slows them.
export async function launch(extraArgs = [], {throttled = false} = {}) {
  const args = ['--autoplay-policy=document-user-activation-required', ...extraArgs];
  // Chromium's sandbox refuses to run as root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const ignoreDefaultArgs = throttled ? ['--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'] : [];
  return puppeteer.launch({executablePath: chromiumPath(), headless: true, args,
                           ignoreDefaultArgs});
}

// The program's own language, Japanese, unless a test asks for another: the page follows the
// browser's.
export const kBrowserLanguage = 'ja-JP,ja';

// The browser's languages (navigator.languages) for `page`, with its user agent or `userAgent`.
export async function setBrowserLanguage(page, languages, userAgent) {
  await page.cdp.send('Emulation.setUserAgentOverride', {
    userAgent: userAgent ?? await page.browser().userAgent(),
    acceptLanguage: languages,
  });
}

// A new page whose console errors, uncaught exceptions and failed requests are collected in
// `problems`.
export async function newPage(browser, viewport = {width: 1280, height: 800},
                              languages = kBrowserLanguage) {
  const page = await browser.newPage();
  page.cdp = await page.createCDPSession();
  await setBrowserLanguage(page, languages);
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => page.problems.push(`uncaught: ${error.message}`));
  page.on('requestfailed', (request) => {
    if (!page.offline) page.problems.push(`request failed: ${request.url()}`);
  });
  if (viewport) await page.setViewport(viewport);
  return page;
}

// Runs `fn(...args)` in the page and returns its value. Unlike page.evaluate, which acts as a
// user's gesture, this lets the page see no activation: looking does not start the sound.
export async function look(page, fn, ...args) {
  const {result, exceptionDetails} = await page.cdp.send('Runtime.evaluate', {
    expression: `(${fn})(...${JSON.stringify(args)})`,
    returnByValue: true,
    awaitPromise: true,
  });
  if (exceptionDetails) {
    const what = exceptionDetails.exception?.description ?? exceptionDetails.text;
    throw new Error(`in the page: ${what}`);
  }
  return result.value;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `probe` until it returns a value other than undefined; throws after `timeoutMs` with
// `what` and the last thing `describe` says.
export async function until(what, probe, {timeoutMs = 15000, every = 20, describe} = {}) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) {
      throw new Error(`timed out waiting for ${what}${describe ? ':\n' + await describe() : ''}`);
    }
    await sleep(every);
  }
}

// The overlay's text, or null when it is hidden.
export const overlayText = (page) => look(page, () => {
  const overlay = document.getElementById('overlay');
  return overlay.hidden ? null : document.getElementById('message').textContent;
});

// Waits until the start overlay asks for a key or a tap (in either language); returns its text.
export function untilStartOverlay(page) {
  return until('the start overlay', async () => {
    const text = await overlayText(page);
    return text && /to start|始まります/.test(text) ? text : undefined;
  }, {describe: () => overlayText(page)});
}

// Opens the page and starts the program with a click on the start overlay.
export async function openAndStart(page, url) {
  await page.goto(url);
  await untilStartOverlay(page);
  await page.click('#overlay');
  await until('the program to start', async () =>
    (await look(page, () => tenpaku.figures().phase)) === 'running' ? true : undefined);
}

// --- The headless machine's expectations. ---

// Runs tenpaku-drive with `script`, the program's command line `tail` and the program's
// `options` (["--lang=en"]): snapshots by name ({text, png}) and the sound log's lines.
export function drive(script, tail = '', options = []) {
  const out = mkdtempSync(join(tmpdir(), 'tenpaku-web-'));
  try {
    execFileSync(paths.drive,
                 ['--out', out, '--keys', script, ...options, '--', ...(tail ? [tail] : [])]);
    const snaps = {};
    const names = script.split(/\s+/).filter((t) => t.startsWith('snap=')).map((t) => t.slice(5));
    for (const name of [...names, 'last']) {
      snaps[name] = {
        text: readFileSync(join(out, `${name}.txt`), 'utf8'),
        png: readFileSync(join(out, `${name}.png`)),
      };
    }
    const log = readFileSync(join(out, 'sound.log'), 'utf8').split('\n').filter((l) => l !== '');
    return {snaps, log};
  } finally {
    rmSync(out, {recursive: true, force: true});
  }
}

// The waits of a hand ("1112345678999"), from tenpaku-waits: "1 2 3".
export function waitsOf(hand) {
  const line = execFileSync(paths.waits, [hand], {encoding: 'utf8'}).trim();
  return line.slice(line.indexOf(':') + 1).trim();
}

// --- Snapshots: 25 text rows, a blank line, 25 colour rows. ---

export const snapshot = (page) => look(page, () => tenpaku.snapshot());
export const settledSnapshot = (page) => look(page, () => tenpaku.settledSnapshot());

// Row `row` (1..25) of a snapshot's text, and of its colours.
export const textRow = (text, row) => text.split('\n')[row - 1];
export const colourRow = (text, row) => text.split('\n')[26 + row - 1];

// The snapshot with the given rows blanked in both halves: what does not depend on them.
export function masked(text, rows = []) {
  const lines = text.split('\n');
  for (const row of rows) {
    lines[row - 1] = '';
    lines[26 + row - 1] = '';
  }
  return lines.join('\n');
}

// Waits until the page's snapshot equals `expected` outside `rows` and `accept` takes it (the
// rows the random hand decides); returns the snapshot.
// With `settled`, only a screen the program shows while it waits for a key counts, never one
// that it is still drawing (a new hand over the last one's numerals, a verdict half written).
export function untilScreen(page, what, expected, rows = [], {accept = () => true,
                                                              timeoutMs = 15000,
                                                              settled = false} = {}) {
  const want = masked(expected, rows);
  let last = null;
  return until(what, async () => {
    last = await (settled ? settledSnapshot(page) : snapshot(page));
    return last !== null && masked(last, rows) === want && accept(last) ? last : undefined;
  }, {
    timeoutMs,
    describe: () => last === null ? '(no snapshot)'
        : masked(last, rows) !== want ? diffText(want, masked(last, rows)) : `not taken:\n${last}`,
  });
}

export function diffText(want, have) {
  const a = want.split('\n');
  const b = have.split('\n');
  const out = [];
  for (let i = 0; i < Math.max(a.length, b.length); ++i) {
    if (a[i] !== b[i]) out.push(`line ${i + 1}\n  want |${a[i]}|\n  have |${b[i]}|`);
  }
  return out.join('\n');
}

const kNumerals = '一二三四五六七八九';
// The tile numbers written with the numerals 一 … 九 in a text, as digits.
export const digitsOf = (text) => [...text].filter((c) => kNumerals.includes(c))
    .map((c) => kNumerals.indexOf(c) + 1).join('');

// --- The picture. ---

// Pixels where the canvas differs from a PNG of the headless machine scaled as the canvas scales
// the program's frame, each pixel a block ({count, first, multiple}; first in the PNG's pixels).
export function canvasDiff(page, png) {
  return look(page, async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], {type: 'image/png'}),
                                          {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const canvas = document.getElementById('screen');
    const multiple = tenpaku.multiple();
    const [width, height] = [image.width * multiple, image.height * multiple];
    if (canvas.width !== width || canvas.height !== height) {
      return {count: width * height, first: null, multiple, canvas: [canvas.width, canvas.height]};
    }
    const scratch = new OffscreenCanvas(width, height).getContext('2d');
    scratch.imageSmoothingEnabled = false;
    scratch.drawImage(image, 0, 0, width, height);
    const want = scratch.getImageData(0, 0, width, height).data;
    const have = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    let count = 0;
    let first = null;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) {
        if (first === null) {
          first = {x: Math.floor((i / 4) % width / multiple),
                   y: Math.floor(i / 4 / width / multiple)};
        }
        ++count;
      }
    }
    return {count, first, multiple};
  }, png.toString('base64'));
}

// Pixels where the picture as the browser shows it (a screenshot of the canvas, in device pixels)
// differs from a PNG of the headless machine with each pixel a block of k x k, k whole
// ({count, k}); for a picture on the page at a whole multiple of the PNG.
export async function shownDiff(page, png) {
  const clip = await look(page, () => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {x: r.x, y: r.y, width: r.width, height: r.height, scale: devicePixelRatio};
  });
  const {data} = await page.cdp.send('Page.captureScreenshot', {format: 'png', clip});
  return look(page, async (shot, base64) => {
    const bitmap = (text) => createImageBitmap(
        new Blob([Uint8Array.from(atob(text), (c) => c.charCodeAt(0))], {type: 'image/png'}),
        {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const [shown, image] = [await bitmap(shot), await bitmap(base64)];
    const k = shown.width / image.width;
    const scratch = new OffscreenCanvas(shown.width, shown.height).getContext('2d');
    scratch.imageSmoothingEnabled = false;
    scratch.drawImage(image, 0, 0, shown.width, shown.height);
    const want = scratch.getImageData(0, 0, shown.width, shown.height).data;
    scratch.drawImage(shown, 0, 0);
    const have = scratch.getImageData(0, 0, shown.width, shown.height).data;
    let count = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2]) {
        ++count;
      }
    }
    return {count, k, size: [shown.width, shown.height]};
  }, data, png.toString('base64'));
}

// Waits until the canvas shows exactly the headless machine's picture.
export function untilPicture(page, what, png, timeoutMs = 5000) {
  let last = null;
  return until(what, async () => {
    last = await canvasDiff(page, png);
    return last.count === 0 ? true : undefined;
  }, {timeoutMs, describe: async () => JSON.stringify(last)});
}

// --- Sound logs: "SECONDS tone HZ TICKS", "SECONDS gap TICKS", "SECONDS stop". ---

// Where two logs differ: entry for entry the same events, times within `slack` seconds.
export function logDifferences(want, have, slack) {
  const out = [];
  if (want.length !== have.length) out.push(`${have.length} entries, not ${want.length}`);
  for (let i = 0; i < Math.min(want.length, have.length); ++i) {
    const [wt, ...we] = want[i].split(' ');
    const [ht, ...he] = have[i].split(' ');
    // The times are written to the hundredth: a difference that reads as the slack is within it.
    if (we.join(' ') !== he.join(' ') || Math.abs(Number(wt) - Number(ht)) > slack + 1e-9) {
      out.push(`entry ${i + 1}: want "${want[i]}", have "${have[i]}"`);
    }
  }
  return out;
}
