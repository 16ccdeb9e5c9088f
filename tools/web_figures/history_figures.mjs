// Figures of the page's history in headless chromium: adding a row to the browser's store (the
// call, which the program makes as it judges, and the commit behind it), the program's start
// and its first problem on an empty and on a 100,000-row history, the export of those rows as
// CSV, and the storage a thousand rows take.
//   node tools/web_figures/history_figures.mjs     (after make web and the native build in build/)
// TENPAKU_WEB and TENPAKU_CHROMIUM name the page's folder (build-web/site/) and the browser when
// they are not where the build puts them.
import {launch, look, newPage, serve, until, untilStartOverlay} from '../../tests/web/harness.mjs';

const kRows = 100000;
const kAdds = 1000;
const ms = (value) => `${value.toFixed(1)} ms`;

// A judged problem as the program keeps it.
function row(i) {
  const day = String(1 + (i % 28)).padStart(2, '0');
  return {
    judged_at: `2026-11-${day}T10:00:00Z`, tile_count: 7, sorted: true, shown_hand: '2345567',
    sorted_hand: '2345567', waits: '258', guess: i % 3 === 0 ? '25' : '258', correct: i % 3 !== 0,
    thinking_hundredths: 300 + (i % 900), hint_used: false, replay: false, min_waits: 1,
    review: false,
  };
}

// Opens the page in answer mode and starts it: the ms from the start's click to the menu.
async function start(page, url) {
  await page.goto(url + '?answer');
  await untilStartOverlay(page);
  const clicked = Date.now();
  await page.click('#overlay');
  await until('the menu', async () => {
    const text = await look(page, () => tenpaku.snapshot());
    return text && text.includes('TAB') ? true : undefined;
  }, {timeoutMs: 60000, every: 5});
  return Date.now() - clicked;
}

// The ms from Return on the menu to a problem on the screen (the run reads the rows of its size
// for the running accuracy: the rows filled are all of 7 tiles, the menu's first size is 4).
async function firstProblem(page) {
  const pressed = Date.now();
  await page.keyboard.press('Enter');
  await until('a problem', async () => {
    const text = await look(page, () => tenpaku.snapshot());
    return text && /[一二三四五六七八九]/.test(text.split('\n')[20]) ? true : undefined;
  }, {timeoutMs: 60000, every: 5});
  return Date.now() - pressed;
}

// Puts `count` rows into the store of the open page, in one transaction.
function fill(page, count) {
  return look(page, (n, sample) => new Promise((resolve, reject) => {
    const request = indexedDB.open('tenpaku');
    request.onerror = () => reject(request.error);
    request.onsuccess = () => {
      const db = request.result;
      const tx = db.transaction('problems', 'readwrite');
      const store = tx.objectStore('problems');
      for (let i = 0; i < n; ++i) store.add({...sample, thinking_hundredths: 300 + (i % 900)});
      tx.oncomplete = () => {
        db.close();
        resolve();
      };
      tx.onerror = () => reject(tx.error);
    };
  }), count, row(1));
}

const usage = (page) => look(page, async () => (await navigator.storage.estimate()).usage);
// What the renderer holds for the page: its JavaScript heap and the program's memory, in MiB.
async function held(page) {
  const metrics = Object.fromEntries(
      (await page.cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const program = await look(page, () => window.Module.HEAPU8.buffer.byteLength);
  return {heap: metrics.JSHeapUsedSize / 2 ** 20, program: program / 2 ** 20};
}
const mib = ({heap, program}) =>
  `JavaScript heap ${heap.toFixed(1)} MiB, program ${program.toFixed(1)} MiB`;

const server = await serve();
const browser = await launch();
try {
  const page = await newPage(browser);
  await page.cdp.send('Performance.enable');
  const emptyStart = await start(page, server.url);
  const emptyProblem = await firstProblem(page);
  const emptyHeld = await held(page);

  // Adding rows as the program adds them: the call, then the commits.
  const before = await usage(page);
  const adds = await look(page, async (n, sample) => {
    const store = window.tenpakuHistory;
    const calls = [];
    const t0 = performance.now();
    for (let i = 0; i < n; ++i) {
      const t = performance.now();
      store.add({...sample, thinking_hundredths: 300 + i});
      calls.push(performance.now() - t);
    }
    await store.settled();
    calls.sort((a, b) => a - b);
    return {mean: calls.reduce((a, b) => a + b, 0) / n, p99: calls[Math.floor(n * 0.99)],
            settled: performance.now() - t0};
  }, kAdds, row(1));
  const after = await usage(page);

  await fill(page, kRows - kAdds);
  const fullStart = await start(page, server.url);
  const fullProblem = await firstProblem(page);
  const fullHeld = await held(page);
  const exportMs = await look(page, async () => {
    const rows = await window.tenpakuHistory.rows();
    const t = performance.now();
    window.tenpakuHistory.handoff = rows;
    window.Module._free(window.Module._tenpaku_history_csv());
    window.tenpakuHistory.handoff = null;
    return performance.now() - t;
  });

  console.log(`adding a row (the call the program makes): mean ${ms(adds.mean)}, ` +
              `99th percentile ${ms(adds.p99)}`);
  console.log(`${kAdds} rows added, all committed after ${ms(adds.settled)} ` +
              `(${ms(adds.settled / kAdds)} a row)`);
  console.log(`storage per 1,000 rows: ${((after - before) / 1024).toFixed(1)} KiB ` +
              '(navigator.storage.estimate)');
  console.log(`start to the menu in answer mode: empty history ${emptyStart} ms, ` +
              `${kRows.toLocaleString('en')} rows ${fullStart} ms`);
  console.log(`Return on the menu to the first problem: empty history ${emptyProblem} ms, ` +
              `${kRows.toLocaleString('en')} rows ${fullProblem} ms`);
  console.log(`held after the first problem: empty history ${mib(emptyHeld)}; ` +
              `${kRows.toLocaleString('en')} rows ${mib(fullHeld)}`);
  console.log(`the program's CSV of ${kRows.toLocaleString('en')} rows: ${ms(exportMs)}`);
} finally {
  await browser.close();
  await server.close();
}
