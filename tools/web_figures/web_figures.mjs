// Figures of the web page in headless chromium: what the page loads, the time from navigation to
// the first frame (on a page's reload, in a new tab and on a first visit) beside a page of a
// canvas alone, the renderer's CPU and the page's wake-ups while the menu waits and while a
// problem's timer runs (beside a canvas alone that changes as often), the sound's lead and
// underruns, and how long the opening and a band fall take against the headless machine.
//   node tools/web_figures/web_figures.mjs [sizes|frame|running|timer]...
// (after make web and the native build in build/; without names, all of them)
// TENPAKU_WEB, TENPAKU_CHROMIUM and TENPAKU_PACING name the page's folder (build-web/site/), the
// browser and tenpaku-pacing when they are not where the build puts them.
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {
  drive, launch, look, masked, newPage, openAndStart, paths, serve, sleep, until, untilScreen,
} from '../../tests/web/harness.mjs';

const kCpuSeconds = 10;
const kReloads = 5;
const kFirstVisits = 3;
// The windows in which a running timer is measured: the picture scaled smoothly from a canvas of
// twice the screen's size, and at whole multiples of the screen's size.
const kTimerWindows = [
  ['1280 x 800, the picture scaled smoothly', {width: 1280, height: 800}],
  ['1400 x 1000, the picture at twice the size', {width: 1400, height: 1000}],
  ['2600 x 1800, the picture at four times the size', {width: 2600, height: 1800}],
];
// A browser that lets sound start without a key, so that the program starts on load.
const kAutoplay = ['--autoplay-policy=no-user-gesture-required'];
const pacingPath = process.env.TENPAKU_PACING || join(paths.drive, '../tenpaku-pacing');

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => `${value.toFixed(0)} ms`;

// The machine time tenpaku-pacing gives one of its lines, in seconds.
function pacing(lines, what) {
  const line = lines.find((l) => l.startsWith(what));
  return Number(line.slice(what.length).trim().split(' ')[0]);
}

// CPU seconds of a process and all its descendants (the renderer, GPU and utility processes of a
// browser), from /proc.
function treeCpuSeconds(root) {
  const children = new Map();
  const cpu = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
      cpu.set(Number(entry), (Number(fields[11]) + Number(fields[12])) / 100);
    } catch {
      // the process ended meanwhile
    }
  }
  const renderers = [];
  let all = 0;
  const visit = (pid) => {
    all += cpu.get(pid) || 0;
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) {
        renderers.push(cpu.get(pid) || 0);
      }
    } catch {
      // ended
    }
    for (const child of children.get(pid) || []) visit(child);
  };
  visit(root);
  return {all, renderers: renderers.reduce((a, b) => a + b, 0)};
}

// Counts, in window.wakes, the page's timer and frame callbacks as they run: each is a wake-up of
// its main thread that no input caused. Installed before the page's own scripts run.
function countWakes(page) {
  return page.evaluateOnNewDocument(() => {
    window.wakes = 0;
    const counted = (name) => {
      const original = window[name];
      window[name] = function(callback, ...rest) {
        if (typeof callback !== 'function') return original.call(this, callback, ...rest);
        return original.call(this, function(...args) {
          ++window.wakes;
          return callback.apply(this, args);
        }, ...rest);
      };
    };
    for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame']) counted(name);
  });
}

// What the page costs over `seconds` in which nothing is done to it: the renderer processes' CPU
// and the whole browser's (in % of a core), the page's main thread busy (%), and its wake-ups a
// second.
async function quietCost(page, browser, seconds) {
  const metrics = async () => Object.fromEntries(
      (await page.cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const pid = browser.process().pid;
  const before = treeCpuSeconds(pid);
  const beforeTask = (await metrics()).TaskDuration;
  const beforeWakes = await look(page, () => window.wakes);
  const start = Date.now();
  await sleep(seconds * 1000);
  const wall = (Date.now() - start) / 1000;
  const after = treeCpuSeconds(pid);
  const task = (await metrics()).TaskDuration - beforeTask;
  const wakes = (await look(page, () => window.wakes)) - beforeWakes;
  const percent = (value) => `${(value / wall * 100).toFixed(2)} %`;
  return `renderer processes ${percent(after.renderers - before.renderers)} of a core, ` +
         `the page's main thread busy ${percent(task)}, the whole browser ` +
         `${percent(after.all - before.all)}, ${(wakes / wall).toFixed(1)} wake-ups a second`;
}

// Runs `run(server, browser)` with the page's folder (or `root`) served to a browser of its own
// (launched with `args`), and closes both after it.
async function withBrowser(run, {root, args = []} = {}) {
  const server = await serve(root);
  const browser = await launch(args);
  try {
    return await run(server, browser);
  } finally {
    await browser.close();
    await server.close();
  }
}

// A new page whose metrics the browser keeps and whose wake-ups are counted (quietCost).
async function measuredPage(browser, viewport) {
  const page = await newPage(browser, viewport);
  await page.cdp.send('Performance.enable');
  await countWakes(page);
  return page;
}

// A page of a 640 x 400 canvas alone, with `script`, in a folder of its own: what the browser
// itself costs, beside which the program's page is measured. Removed after `run(dir)`.
function withCanvasPage(script, run) {
  return withPageOf(`<!DOCTYPE html><meta charset="utf-8"><title>canvas</title>
<canvas id="screen" width="640" height="400"></canvas>
<script>
  const g = document.getElementById('screen').getContext('2d', {alpha: false});
  ${script}
</script>`, run);
}

// The page `html` alone in a folder of its own, removed after `run(dir)`.
async function withPageOf(html, run) {
  const dir = mkdtempSync(join(tmpdir(), 'tenpaku-page-'));
  writeFileSync(join(dir, 'index.html'), html);
  try {
    return await run(dir);
  } finally {
    rmSync(dir, {recursive: true});
  }
}

async function sizes() {
  await withBrowser(async (server, browser) => {
    const page = await newPage(browser);
    await openAndStart(page, server.url);
    await until('the service worker', async () =>
      (await look(page, () => navigator.serviceWorker.controller !== null)) ? true : undefined);
    await sleep(500);
    const files = new Map();
    for (const {path, bytes} of server.served) files.set(path, bytes);
    let total = 0;
    let zipped = 0;
    console.log('What the page loads (bytes; gzip -9 in brackets):');
    for (const [path, bytes] of [...files].sort((a, b) => b[1] - a[1])) {
      const gz = gzipSync(readFileSync(join(paths.page, path.endsWith('/') ? 'index.html' : path)),
                          {level: 9}).length;
      total += bytes;
      zipped += gz;
      console.log(`  ${path.padEnd(16)} ${String(bytes).padStart(8)}  (${gz})`);
    }
    console.log(`  ${'all'.padEnd(16)} ${String(total).padStart(8)}  (${zipped})`);
  });
}

// The page's figures (tenpaku.figures) once the program has shown its first frame.
const untilFirstFrame = (page) => until('the first frame', async () => {
  const f = await look(page, () => tenpaku.figures());
  return f.firstFrame !== null ? f : undefined;
});

// Navigation to the first frame in `browser` (median of kReloads each): on a reload of the page
// at `url`, and in a new tab, a repeat visit with no page of its own to replace. `firstFrameOf`
// waits for a page's first frame and gives its time.
async function repeatVisits(browser, url, firstFrameOf) {
  const page = await newPage(browser);
  await page.goto(url);
  const reloads = [];
  for (let i = 0; i < kReloads; ++i) {
    await page.reload();
    reloads.push(await firstFrameOf(page));
  }
  await page.close();
  const tabs = [];
  for (let i = 0; i < kReloads; ++i) {
    const tab = await newPage(browser);
    await tab.goto(url);
    tabs.push(await firstFrameOf(tab));
    await tab.close();
  }
  return {reload: median(reloads), tab: median(tabs)};
}

// The script of a page that draws a white frame onto its canvas as it loads, once it has looked
// at `room` (which lays the page out, as the program's page does before its first frame), and
// notes when in window.firstFrame.
const drawnAtLoad = (room = '') => `${room}
  g.putImageData(new ImageData(new Uint8ClampedArray(640 * 400 * 4).fill(255), 640, 400), 0, 0);
  window.firstFrame = performance.now();`;

// The repeat visits of the page in the folder `dir`, whose script notes its first frame in
// window.firstFrame.
async function drawnFirstFrame(browser, dir) {
  const server = await serve(dir);
  try {
    return await repeatVisits(browser, server.url, (page) => until('the first frame',
        async () => (await look(page, () => window.firstFrame)) ?? undefined));
  } finally {
    await server.close();
  }
}

// The repeat visits of a page of a canvas alone, drawn by its script as the page loads.
function minimalFirstFrame(browser) {
  return withCanvasPage(drawnAtLoad(), (dir) => drawnFirstFrame(browser, dir));
}

// The repeat visits of the program's page as `page` shows it, without its scripts and their
// program: its elements, style sheet and texts, and its canvas drawn as the page loads once the
// page is laid out. What the browser takes for the page itself, before any of its code runs.
async function markupFirstFrame(browser, page) {
  const html = await look(page, (script) => {
    const copy = document.documentElement.cloneNode(true);
    for (const element of copy.querySelectorAll('script, link[rel=manifest]')) element.remove();
    copy.querySelector('body').insertAdjacentHTML('beforeend', script);
    return `<!DOCTYPE html>\n${copy.outerHTML}`;
  }, `<script>
  const g = document.getElementById('screen').getContext('2d', {alpha: false});
  ${drawnAtLoad("document.getElementById('stage').getBoundingClientRect();")}
</script>`);
  return withPageOf(html, (dir) => drawnFirstFrame(browser, dir));
}

async function firstFrame() {
  // The first visit: a browser of its own each time, nothing cached, no service worker yet.
  const visits = [];
  for (let i = 0; i < kFirstVisits; ++i) {
    await withBrowser(async (server, browser) => {
      const page = await newPage(browser);
      await page.goto(server.url);
      visits.push((await untilFirstFrame(page)).firstFrame);
    }, {args: kAutoplay});
  }
  await withBrowser(async (server, browser) => {
    const page = await newPage(browser);
    await page.goto(server.url);
    await until('the service worker', async () =>
      (await look(page, () => navigator.serviceWorker.controller !== null)) ? true : undefined);
    await untilFirstFrame(page);
    const markup = await markupFirstFrame(browser, page);
    await page.close();
    const ready = [];  // the reloads' first, then the new tabs'
    const frames = await repeatVisits(browser, server.url, async (visit) => {
      const figures = await untilFirstFrame(visit);
      ready.push(figures.ready);
      return figures.firstFrame;
    });
    const minimal = await minimalFirstFrame(browser);
    const beside = (figures, what) => `${ms(figures[what])} (${(figures[what] / minimal[what])
        .toFixed(1)} × a page of a canvas alone, ${ms(minimal[what])})`;
    console.log(`Navigation to the first frame, files cached (median of ${kReloads}): on a ` +
                `reload ${beside(frames, 'reload')}, in a new tab ${beside(frames, 'tab')}; to ` +
                `the program's start on a reload: ${ms(median(ready.slice(0, kReloads)))}; on ` +
                `the first visit (median of ${kFirstVisits}): ${ms(median(visits))}`);
    console.log(`The page's elements, style and texts alone, its canvas drawn once they are laid ` +
                `out (no script of its own, no program): on a reload ${beside(markup, 'reload')}, ` +
                `in a new tab ${beside(markup, 'tab')}`);
  }, {args: kAutoplay});
}

async function running() {
  const pacingLines = execFileSync(pacingPath, {encoding: 'utf8'}).split('\n');
  const headlessOpening = pacing(pacingLines, 'opening (start-up tone, ShowOpening)') +
                          pacing(pacingLines, 'menu screen with cursor');
  const headlessFall = pacing(pacingLines, 'problem screen, 13 tiles, unsorted');
  const expected = drive('wait=4 snap=menu RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT DOWN RIGHT ' +
                         'snap=chosen RET snap=problem').snaps;

  await withBrowser(async (server, browser) => {
    const page = await measuredPage(browser);
    await openAndStart(page, server.url);
    // The opening: from the program's start to the menu, watched from inside the page.
    const openingMs = await look(page, async (want) => {
      while (tenpaku.snapshot() !== want) await new Promise((r) => setTimeout(r, 1));
      return performance.now() - tenpaku.figures().started;
    }, expected.menu.text);
    console.log(`Opening (start to the whole menu): ${(openingMs / 1000).toFixed(3)} s in the ` +
                `page, ${headlessOpening.toFixed(3)} s on the headless machine ` +
                `(${((openingMs / 1000 / headlessOpening - 1) * 100).toFixed(1)} %)`);

    // The menu waits: the renderer's CPU once the opening's sound has played out.
    await sleep(3000);
    console.log(`Menu waiting, ${kCpuSeconds} s: ${await quietCost(page, browser, kCpuSeconds)}`);

    // A key on the menu to its frame.
    const latency = await look(page, async () => {
      const frames = tenpaku.figures().frames;
      const t0 = performance.now();
      window.dispatchEvent(new KeyboardEvent('keydown', {key: 'ArrowRight'}));
      while (tenpaku.figures().frames === frames) await new Promise((r) => setTimeout(r, 0));
      return performance.now() - t0;
    });
    console.log(`A key on the menu to the frame that shows it: ${latency.toFixed(1)} ms`);
    await page.keyboard.press('ArrowLeft');
    for (const key of ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight',
                       'ArrowRight', 'ArrowDown', 'ArrowRight']) {
      await page.keyboard.press(key);
    }
    await untilScreen(page, 'the 13-tile unsorted choice', expected.chosen.text);
    // As on the headless machine, whose keys come at once, nothing of their sound is left.
    await sleep(1000);

    // A band fall: Return to the problem screen with its hand (13 tiles, unsorted).
    const problem = masked(expected.problem.text, [21]);
    const fallMs = await look(page, async (want) => {
      const t0 = performance.now();
      window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'}));
      const numerals = '一二三四五六七八九';
      const handShown = (text) =>
        [...text.split('\n')[20]].filter((c) => numerals.includes(c)).length === 13;
      const done = (text) => {
        if (!text || !handShown(text)) return false;
        const lines = text.split('\n');
        lines[20] = '';
        lines[46] = '';
        return lines.join('\n') === want;
      };
      while (!done(tenpaku.snapshot())) await new Promise((r) => setTimeout(r, 1));
      return performance.now() - t0;
    }, problem);
    console.log(`Band fall (Return to the 13-tile problem): ${(fallMs / 1000).toFixed(3)} s in ` +
                `the page, ${headlessFall.toFixed(3)} s on the headless machine ` +
                `(${((fallMs / 1000 / headlessFall - 1) * 100).toFixed(1)} %)`);
    const audio = await look(page, () => tenpaku.figures().audio);
    console.log(`Sound: ${audio.rate} Hz, ${(audio.lead * 1000).toFixed(0)} ms scheduled ahead ` +
                `(+ ${(audio.outputLatency * 1000).toFixed(0)} ms output latency), ` +
                `${audio.buffers} buffers, ${audio.underruns} underruns`);
  });
}

// A problem screen whose timer runs (ROLLUP), left alone: its line moves once a second; in each
// of kTimerWindows. Beside it, what the browser costs for a canvas alone whose 16 rows change once
// a second, and for one that stands still.
async function timer() {
  const expected = drive('wait=4 snap=menu RET ROLLUP snap=timer').snaps;
  // The rows the random hand decides and the timer's figures, which run on.
  const moving = [5, 19, 21];
  for (const [what, viewport] of kTimerWindows) {
    await withBrowser(async (server, browser) => {
      const page = await measuredPage(browser, viewport);
      await openAndStart(page, server.url);
      await untilScreen(page, 'the menu', expected.menu.text);
      await page.keyboard.press('Enter');
      await page.keyboard.press('PageDown');
      await untilScreen(page, 'the timer panel', expected.timer.text, moving);
      // The problem's sound plays out and the audio context rests.
      await sleep(3000);
      console.log(`Timer running on a problem (${what}), ${kCpuSeconds} s: ` +
                  `${await quietCost(page, browser, kCpuSeconds)}`);
    });
  }
  const canvases = [
    ['whose 16 rows change once a second', `const rows = new ImageData(640, 16);
  let shade = 0;
  setInterval(() => {
    shade = 255 - shade;
    rows.data.fill(shade);
    g.putImageData(rows, 0, 304);
  }, 1000);`],
    ['that stands still', ''],
  ];
  for (const [what, script] of canvases) {
    await withCanvasPage(script, (root) => withBrowser(async (server, browser) => {
      const page = await measuredPage(browser);
      await page.goto(server.url);
      await sleep(3000);
      console.log(`A canvas alone ${what}, ${kCpuSeconds} s: ` +
                  `${await quietCost(page, browser, kCpuSeconds)}`);
    }, {root}));
  }
}

// The figures named on the command line (sizes, frame, running, timer), or all of them.
const parts = {sizes, frame: firstFrame, running, timer};
const wanted = process.argv.slice(2);
for (const [name, part] of Object.entries(parts)) {
  if (wanted.length === 0 || wanted.includes(name)) await part();
}
