// The page in headless chromium against the headless machine: what it shows and plays must be what
// tenpaku-drive gives for the same keys.
//   node web_test.mjs CASE     (CASE: one of the names below; ctest runs each)
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {
  colourRow, digitsOf, drive, launch, logDifferences, look, newPage, openAndStart, overlayText,
  paths, serve, setBrowserLanguage, settledSnapshot, shownDiff, sleep, snapshot, textRow, until,
  untilPicture, untilScreen,
  untilStartOverlay, waitsOf, kBrowserLanguage,
} from './harness.mjs';

// Rows of a problem screen that depend on the random hand: the answer row and the numerals.
const kAnswerRow = 19;
const kHandRow = 21;
const kHandRows = [kAnswerRow, kHandRow];
// The menu's count of the hands due for review, which a history with misses shows in answer mode.
const kMenuDueRow = 15;
// The timer panel's figures row, whose time runs on.
const kTimerRow = 5;
// The answer row with the count of waits (HELP), and with the waits (Space).
const kHint = /→ (\d+) 面待ち/;
const kAnswer = /→ [一二三四五六七八九 ]+萬/;
// The timer panel before any problem is timed: no problems, the time running, no figures.
const kTimerFigures = /^ +0 +(\d+)" +0" +0\.0" +0\.0" *$/;
// A sleep of the program at least this long is one that waits for a key or the next second.
const kLongSleepMs = 500;
// How far the page's sound log may lie from the headless machine's, in seconds.
const kLogSlack = 0.03;

const status = (page) => look(page, () => tenpaku.status());
const soundLog = (page) => look(page, () => tenpaku.soundLog());
const phase = (page) => look(page, () => tenpaku.figures().phase);
const rect = (page, selector) => look(page, (s) => {
  const r = document.querySelector(s).getBoundingClientRect();
  return {x: r.x, y: r.y, width: r.width, height: r.height};
}, selector);

async function withPage(viewport, run, {launchArgs = [], throttled = false, beforeLoad} = {}) {
  const server = await serve();
  const browser = await launch(launchArgs, {throttled});
  try {
    const page = await newPage(browser, viewport);
    if (beforeLoad) await beforeLoad(page);
    await run(page, server);
    assert.deepEqual(page.problems, [], 'the page logged errors');
  } finally {
    await browser.close();
    await server.close();
  }
}

const cases = {
  // Nothing runs before the first key; after the opening the canvas is the headless machine's
  // menu, End opens the help page, and the colour switch starts the program again in colour.
  async picture() {
    const script = 'wait=4 snap=menu HELP snap=help ESC snap=back';
    const plain = drive(script);
    const colour = drive(script, '-C');
    await withPage({width: 1280, height: 800}, async (page, server) => {
      await page.goto(server.url);
      assert.equal(await untilStartOverlay(page), 'クリックするかキーを押すと始まります（音が出ます）');
      // The program waits for its start in a sleep of its own, having drawn nothing.
      await until('the program waiting for its start', async () =>
        (await look(page, () => tenpaku.figures().waitingForStart)) ? true : undefined);
      assert.equal(await look(page, () => tenpaku.figures().frames), 0, 'a frame before start');
      assert.equal(await status(page), null);
      assert.equal(await snapshot(page), null);

      // A key starts the program; it is not given to the program.
      await page.keyboard.press('Enter');
      await untilScreen(page, 'the menu', plain.snaps.menu.text);
      await untilPicture(page, 'the menu picture', plain.snaps.menu.png);
      await page.keyboard.press('End');
      await untilScreen(page, 'the help page', plain.snaps.help.text);
      await untilPicture(page, 'the help picture', plain.snaps.help.png);

      await page.keyboard.press('Escape');
      await untilScreen(page, 'the menu after the help page', plain.snaps.back.text);

      // The program has had keys: the switch asks before it starts the program again.
      const asked = [];
      page.once('dialog', (dialog) => {
        asked.push(dialog.message());
        dialog.accept();
      });
      await page.click('#colour');
      assert.deepEqual(asked, ['新しい設定でプログラムを始め直すと、この回の成績は消えます。' +
                               '始め直しますか？']);
      await until('tail=-C in the address', async () =>
        (await look(page, () => location.search)) === '?tail=-C' ? true : undefined);
      await untilScreen(page, 'the menu in colour', colour.snaps.menu.text);
      await untilPicture(page, 'the menu picture in colour', colour.snaps.menu.png);
      await page.keyboard.press('End');
      await untilScreen(page, 'the help page in colour', colour.snaps.help.text);
      await untilPicture(page, 'the help picture in colour', colour.snaps.help.png);
    });
  },

  // 13 tiles unsorted, HELP, Space, Space, HOME, BS, Page Down, Escape twice: the screens that do
  // not depend on the hand are the headless machine's; those that do agree with the hand shown.
  async run() {
    const expected = drive('wait=4 snap=menu RIGHT RIGHT RIGHT RIGHT RIGHT RIGHT DOWN RIGHT RET ' +
                           'snap=problem HELP snap=hint SPACE snap=answer SPACE snap=next HOME ' +
                           'snap=home BS snap=replay ROLLUP snap=timer ESC snap=menu2 ESC').snaps;
    await withPage({width: 1280, height: 800}, async (page, server) => {
      await openAndStart(page, server.url);
      await untilScreen(page, 'the menu', expected.menu.text);
      for (const key of ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight',
                         'ArrowRight', 'ArrowDown', 'ArrowRight', 'Enter']) {
        await page.keyboard.press(key);
      }
      const problem = await untilScreen(page, 'the problem', expected.problem.text, kHandRows,
                                        {accept: (t) => handOf(t).length === 13});
      const hand = handOf(problem);
      const waits = waitsOf(hand).split(' ').join('');
      assert.notEqual(waits, '', `${hand} is not ready`);

      await page.keyboard.press('End');
      const hint = await untilScreen(page, 'the hint', expected.hint.text, kHandRows,
                                     {accept: (t) => kHint.test(textRow(t, kAnswerRow)),
                                      settled: true});
      assert.equal(Number(kHint.exec(textRow(hint, kAnswerRow))[1]), waits.length);
      await page.keyboard.press('Space');
      const answer = await untilScreen(page, 'the answer', expected.answer.text, kHandRows,
                                       {accept: (t) => kAnswer.test(textRow(t, kAnswerRow)),
                                        settled: true});
      assert.equal(digitsOf(textRow(answer, kAnswerRow)), waits, textRow(answer, kAnswerRow));

      // The next problem is another hand; HOME sorts it; BS brings back the first as it was.
      await page.keyboard.press('Space');
      const next = await untilScreen(page, 'the next problem', expected.next.text, [kHandRow],
                                     {accept: (t) => handOf(t).length === 13 && handOf(t) !== hand,
                                      settled: true});
      const nextHand = handOf(next);
      assert.notEqual(sorted(nextHand), sorted(hand), 'the same hand twice');
      await page.keyboard.press('Home');
      await untilScreen(page, 'the sorted order', expected.home.text, [kHandRow],
                        {accept: (t) => handOf(t) === sorted(nextHand), settled: true});
      await page.keyboard.press('Backspace');
      await untilScreen(page, 'the replay of the first problem', expected.replay.text, [kHandRow],
                        {accept: (t) => handOf(t) === hand, settled: true});

      await page.keyboard.press('PageDown');
      const timer = await untilScreen(page, 'the timer panel', expected.timer.text,
                                      [kTimerRow, kHandRow], {settled: true});
      assert.match(textRow(timer, kTimerRow), kTimerFigures);
      assert.equal(colourRow(timer, kTimerRow), colourRow(expected.timer.text, kTimerRow));

      await page.keyboard.press('Escape');
      await untilScreen(page, 'the menu again', expected.menu2.text);
      await page.keyboard.press('Escape');
      await until('the end', async () => (await status(page)) === 0 ? true : undefined);
      assert.equal(await snapshot(page), expected.last.text);
      assert.equal(await overlayText(page), 'プログラムは終了しました。');
      assert.equal((await soundLog(page)).at(-1).split(' ')[1], 'stop');

      // It starts again, as a new program.
      await page.click('#again');
      await untilScreen(page, 'the menu of the new start', expected.menu.text);
      assert.equal(await status(page), null);
    });
  },

  // The keyboard's keys as the page hands them to the program (tenpakuPage.nextKey): a key of
  // the key table with whether Shift was held, since Shift+F1 … F10 are keys of their own
  // (Shift+Home too, for the program's sake), and any other key as its character, in which Shift
  // has done its part.
  async keys() {
    // [the keys held down together, the page's entry]
    const presses = [
      [['Home'], 'k-Home'],
      [['Shift', 'Home'], 'ksHome'],
      [['F1'], 'k-F1'],
      [['Shift', 'F1'], 'ksF1'],
      [['Shift', 'F10'], 'ksF10'],
      [['Shift', 'KeyA'], 'k-A'],
    ];
    const expected = drive('wait=4 snap=menu').snaps;
    await withPage({width: 1024, height: 700}, async (page, server) => {
      await openAndStart(page, server.url);
      await untilScreen(page, 'the menu', expected.menu.text);
      await look(page, () => {
        window.entries = [];
        const next = tenpakuPage.nextKey;
        tenpakuPage.nextKey = () => {
          const entry = next();
          if (entry !== null) window.entries.push(entry);
          return entry;
        };
      });
      for (const [held] of presses) {
        for (const key of held) await page.keyboard.down(key);
        for (const key of [...held].reverse()) await page.keyboard.up(key);
      }
      const want = presses.map(([, entry]) => entry);
      const entries = () => look(page, () => window.entries);
      await until('the keys taken by the program', async () =>
        (await entries()).length >= want.length ? true : undefined,
      {describe: async () => JSON.stringify(await entries())});
      assert.deepEqual(await entries(), want);
    });
  },

  // On a phone: the touch keys carry the driver's tokens and the screen's key caps, every one
  // gives its key, a tap on the picture is Space, and nothing scrolls sideways.
  async touch() {
    // [the button tapped, its key, what it shows where the hand decides the screen, and when the
    // screen may stay as it was]
    const any = () => true;
    const steps = [
      ['RIGHT', 'RIGHT', any], ['DOWN', 'DOWN', any], ['RIGHT', 'RIGHT', any],
      ['LEFT', 'LEFT', any], ['RIGHT', 'RIGHT', any], ['UP', 'UP', any], ['HELP', 'HELP', any],
      ['RIGHT', 'RIGHT', any], ['LEFT', 'LEFT', any], ['ESC', 'ESC', any], ['RET', 'RET', any],
      ['HELP', 'HELP', (t) => kHint.test(textRow(t, kAnswerRow))],
      ['SPACE', 'SPACE', (t) => kAnswer.test(textRow(t, kAnswerRow))],
      ['picture', 'SPACE', (t, before) => !kAnswer.test(textRow(t, kAnswerRow)) &&
                                          handOf(t) !== handOf(before)],
      // A hand shown sorted by chance stays as it is.
      ['HOME', 'HOME', (t) => handOf(t) === sorted(handOf(t)),
       (before) => handOf(before) === sorted(handOf(before))],
      ['BS', 'BS', (t) => textRow(t, kAnswerRow).includes('*')],
      ['ROLLUP', 'ROLLUP', any], ['ROLLDOWN', 'ROLLDOWN', any], ['ESC', 'ESC', any],
    ];
    const expected = drive('wait=4 snap=menu ' +
                           steps.map(([, token], i) => `${token} snap=s${i}`).join(' ')).snaps;
    await withPage(null, async (page, server) => {
      await emulatePhone(page);
      await page.goto(server.url);
      await untilStartOverlay(page);
      await page.tap('#overlay');
      await untilScreen(page, 'the menu', expected.menu.text);

      const keys = await look(page, () => [...document.querySelectorAll('#pad [data-key]')]
          .filter((b) => !b.hidden)
          .map((b) => {
            const r = b.getBoundingClientRect();
            return {token: b.dataset.key, text: b.textContent, width: r.width, height: r.height,
                    visible: r.width > 0 && r.bottom <= innerHeight && r.right <= innerWidth};
          }));
      assert.deepEqual(keys.map((k) => k.token).sort(),
                       ['BS', 'DOWN', 'ESC', 'HELP', 'HOME', 'LEFT', 'RET', 'RIGHT', 'ROLLDOWN',
                        'ROLLUP', 'SPACE', 'UP']);
      const caps = {ESC: 'ESC', HELP: 'HELP', HOME: 'HOME', BS: 'BS', ROLLUP: 'ROLL U',
                    ROLLDOWN: 'ROLL D', RET: 'Retn', SPACE: 'スペース', UP: '↑', DOWN: '↓', LEFT: '←',
                    RIGHT: '→'};
      for (const key of keys) {
        assert.equal(key.text, caps[key.token], key.token);
        assert.ok(key.visible && key.width >= 44 && key.height >= 44, JSON.stringify(key));
      }
      const picture = await rect(page, '#screen');
      assert.ok(picture.x >= 0 && picture.x + picture.width <= 360, JSON.stringify(picture));

      let before = await snapshot(page);
      for (const [i, [button, , shows, mayStay = () => false]] of steps.entries()) {
        if (button === 'picture') {
          await page.tap('#screen');
        } else {
          await page.tap(`#pad [data-key="${button}"]`);
        }
        const previous = before;
        before = await untilScreen(page, `the screen after ${button}`, expected[`s${i}`].text,
                                   [kTimerRow, ...kHandRows],
                                   {accept: (t) => (t !== previous || mayStay(previous)) &&
                                                   shows(t, previous), settled: true});
      }
      const scroll = await look(page, () => ({
        width: document.scrollingElement.scrollWidth, inner: innerWidth, x: scrollX,
      }));
      assert.ok(scroll.width <= scroll.inner && scroll.x === 0, JSON.stringify(scroll));
    });
  },

  // On a phone, answer mode: the digit keys are hidden until the switch restarts the program
  // with ?answer; then they stand in the pad, toggle the guess and are judged (guesses of the
  // table, the tally running on); the floor of waits restarts it with ?min-waits, and its
  // problems have that many waits. Nothing scrolls sideways with the digits shown.
  async answer() {
    const plain = drive('wait=4 snap=menu').snaps;
    const expected = drive('wait=4 snap=menu RET snap=problem SPACE snap=judged', '', ['--answer'])
        .snaps;
    const floor = drive('wait=4 snap=menu RET snap=problem', '', ['--answer', '--min-waits=3'])
        .snaps;
    // Rows that the hand, the guess and the tally decide, and the running accuracy that the
    // page's history gives (the driver keeps none).
    const kGuessRow = 18;
    const kTallyRow = 7;
    const kAccuracyRow = 8;
    const judgedRows = [kTallyRow, kAccuracyRow, kGuessRow, ...kHandRows];
    const digitKeys = (page) => look(page, () => [...document.querySelectorAll('#pad .digit')]
        .map((b) => {
          const r = b.getBoundingClientRect();
          return {token: b.dataset.key, text: b.textContent, hidden: b.hidden, width: r.width,
                  height: r.height, inside: r.left >= 0 && r.right <= innerWidth &&
                                            r.top >= 0 && r.bottom <= innerHeight};
        }));
    // [what is tapped, the digits tapped for the hand's waits, the verdict: right, wrong or a
    // skip ('skip': Space with no number)]
    const guesses = [
      ['the waits', (waits) => waits, true],
      ['the waits and one more', (waits, other) => waits + other, false],
      ['one more tapped twice', (waits, other) => other + waits + other, true],
      // A hand of one wait has none left: another number stands in for the missing one.
      ['a wait missing', (waits, other) => (waits.length > 1 ? waits.slice(1) : other), false],
      ['nothing', () => '', 'skip'],
    ];
    await withPage(null, async (page, server) => {
      await emulatePhone(page);
      await page.goto(server.url);
      await untilStartOverlay(page);
      await page.tap('#overlay');
      await untilScreen(page, 'the menu', plain.menu.text);
      for (const key of await digitKeys(page)) assert.ok(key.hidden && key.width === 0, key.token);

      await page.tap('#answer');
      assert.equal(await look(page, () => location.search), '?answer');
      await untilScreen(page, 'the menu in answer mode', expected.menu.text);
      const keys = await digitKeys(page);
      assert.deepEqual(keys.map((k) => k.token), ['1', '2', '3', '4', '5', '6', '7', '8', '9']);
      for (const key of keys) {
        assert.ok(!key.hidden && key.text === key.token && key.inside && key.width >= 44 &&
                  key.height >= 44, JSON.stringify(key));
      }
      const scroll = await look(page, () => ({
        width: document.scrollingElement.scrollWidth, inner: innerWidth, x: scrollX,
      }));
      assert.ok(scroll.width <= scroll.inner && scroll.x === 0, JSON.stringify(scroll));

      await page.tap('#pad [data-key="RET"]');
      let right = 0;
      let judgedCount = 0;
      let skips = 0;
      for (const [what, taps, correct] of guesses) {
        const problem = await untilScreen(page, `the problem for ${what}`, expected.problem.text,
                                          [kTallyRow, kAccuracyRow, ...kHandRows],
                                          {accept: (t) => handOf(t).length === 4, settled: true});
        const waits = waitsOf(handOf(problem)).split(' ').join('');
        const other = '123456789'.split('').find((d) => !waits.includes(d));
        const tapped = taps(waits, other);
        for (const digit of tapped) await page.tap(`#pad [data-key="${digit}"]`);
        // The guess row holds each digit tapped an odd number of times, in order.
        const guess = sorted([...new Set(tapped)].filter((d) => tapped.split(d).length % 2 === 0)
            .join(''));
        await untilScreen(page, `the guess of ${what}`, expected.problem.text,
                          [kTallyRow, kAccuracyRow, kGuessRow, ...kHandRows],
                          {accept: (t) => digitsOf(textRow(t, kGuessRow)) === guess,
                           settled: true});
        await page.tap('#pad [data-key="SPACE"]');
        if (correct === 'skip') {
          ++skips;
        } else {
          ++judgedCount;
          if (correct) ++right;
        }
        const verdict = correct === 'skip' ? '見送り' : correct ? '正解' : '不正解';
        // Right over judged, and the skips apart once there are any.
        const tally = `成績 ${right}／${judgedCount}` + (skips > 0 ? ` 見送り ${skips}` : '');
        const judged = await untilScreen(page, `the verdict on ${what}`, expected.judged.text,
                                         judgedRows, {
          accept: (t) => textRow(t, kGuessRow).trim().startsWith(verdict) &&
                         textRow(t, kTallyRow).includes(tally),
          settled: true,
        });
        assert.match(textRow(judged, kTallyRow), new RegExp(`${tally} *$`));
        if (what === 'the waits') {
          // HELP after the judgement shows a worked solution, HELP again the judged screen.
          await page.tap('#pad [data-key="HELP"]');
          await until('the worked solution', async () => {
            const text = await settledSnapshot(page);
            return (text && text.includes('完成形')) || undefined;
          });
          await page.tap('#pad [data-key="HELP"]');
          await untilScreen(page, `the verdict on ${what} again`, judged, [], {settled: true});
        }
        await page.tap('#pad [data-key="SPACE"]');
      }
      await untilScreen(page, 'the next problem', expected.problem.text,
                        [kTallyRow, kAccuracyRow, ...kHandRows]);

      // A switch changed in a run asks first: declined, the run and its tally go on.
      const tallyShown = textRow(await snapshot(page), kTallyRow);
      page.once('dialog', (dialog) => dialog.dismiss());
      await page.select('#min-waits', '3');
      assert.equal(await look(page, () => document.getElementById('min-waits').value), '1');
      assert.equal(await look(page, () => location.search), '?answer');
      const goneOn = await untilScreen(page, 'the run going on', expected.problem.text,
                                       [kTallyRow, kAccuracyRow, ...kHandRows], {settled: true});
      assert.equal(textRow(goneOn, kTallyRow), tallyShown);
      page.once('dialog', (dialog) => dialog.accept());
      await page.select('#min-waits', '3');
      assert.equal(await look(page, () => location.search), '?answer&min-waits=3');
      await untilScreen(page, 'the menu with the floor', floor.menu.text, [kMenuDueRow]);
      await page.tap('#pad [data-key="RET"]');
      // It may be a hand missed above and due for review, marked on the tally's row.
      const floored = await untilScreen(page, 'a problem with the floor', floor.problem.text,
                                        [kTallyRow, kAccuracyRow, ...kHandRows],
                                        {accept: (t) => handOf(t).length === 4});
      assert.equal(waitsOf(handOf(floored)).split(' ').length, 3, handOf(floored));
    });
  },

  // Answer mode keeps every judged problem in the browser's IndexedDB (read back here with
  // the IndexedDB API itself); the statistics screen shows them as the headless machine shows
  // the same rows; the export is tenpaku-stats --csv of them, and says which rows it left out;
  // an import adds a CSV's new rows once, in the order judged, and starts the program again on
  // them (another tab of the history reads them again), while one that adds nothing writes
  // nothing and a bad one changes nothing; clearing empties it; the note goes after a while,
  // moving nothing; without storage the page says so and the drill goes on.
  async history() {
    const kGuessRow = 18;
    const kAccuracyRow = 8;
    const folder = mkdtempSync(join(tmpdir(), 'tenpaku-web-history-'));
    // The same rows in an SQLite history, through tenpaku-stats --import.
    const desktop = (csv) => {
      const file = join(folder, `h${readdirSync(folder).length}.sqlite3`);
      writeFileSync(join(folder, 'rows.csv'), csv);
      execFileSync(paths.stats, [`--history=${file}`, `--import=${join(folder, 'rows.csv')}`]);
      return file;
    };
    const statsScript = 'wait=4 TAB snap=chart RIGHT snap=table RIGHT snap=missed';
    const statsPages = ['chart', 'table', 'missed'];
    const rawHistory = (page) => look(page, () => new Promise((resolve, reject) => {
      const request = indexedDB.open('tenpaku');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const db = request.result;
        const all = db.transaction('problems').objectStore('problems').getAll();
        all.onsuccess = () => {
          resolve({version: db.version, rows: all.result});
          db.close();
        };
      };
    }));
    // Rows put there by something else than the page.
    const addRaw = (page, rows) => look(page, (rows) => new Promise((resolve, reject) => {
      const request = indexedDB.open('tenpaku');
      request.onsuccess = () => {
        const tx = request.result.transaction('problems', 'readwrite');
        for (const row of rows) tx.objectStore('problems').add(row);
        tx.oncomplete = () => {
          request.result.close();
          resolve();
        };
        tx.onerror = () => reject(tx.error);
      };
    }), rows);
    const firstSchema = {judged_at: '2026-12-01T08:00:00Z', tile_count: 4, sorted: true,
                         shown_hand: '1113', sorted_hand: '1113', waits: '23', guess: '23',
                         correct: true, thinking_hundredths: 400, hint_used: false,
                         replay: false, min_waits: 1};
    const wrongForm = {...firstSchema, tile_count: '4'};
    const noteText = (page) => look(page, () => tenpaku.note());
    const note = (page) => until('the note', async () => (await noteText(page)) || undefined);
    const untilNote = (page, what, want) => until(what, async () =>
      want.test ? (want.test(await noteText(page)) || undefined)
                : (await noteText(page)) === want || undefined,
    {describe: () => noteText(page)});
    const accuracyOf = (page, want) => until('the running accuracy', async () => {
      const row = textRow(await snapshot(page), kAccuracyRow).trim();
      return want.test(row) ? row : undefined;
    }, {describe: async () => textRow(await snapshot(page), kAccuracyRow)});
    const expected = drive('wait=4 snap=menu RET snap=problem', '', ['--answer']).snaps;
    try {
      await withPage({width: 1280, height: 800}, async (page, server) => {
        // A problem judged with the right guess or a wrong one; the next problem follows.
        const judge = async (right) => {
          // Settled: never the last problem's screen as the next one replaces it.
          const problem = await untilScreen(page, 'a problem', expected.problem.text,
                                            [7, kAccuracyRow, ...kHandRows],
                                            {accept: (t) => handOf(t).length === 4,
                                             settled: true});
          const hand = handOf(problem);
          const waits = waitsOf(hand).split(' ').join('');
          const other = '123456789'.split('').find((d) => !waits.includes(d));
          const guess = right ? waits : sorted(waits + other);
          for (const digit of guess) await page.keyboard.press(digit);
          // The guess row of the settled screen, '' while none is.
          const guessRow = async () => {
            const text = await settledSnapshot(page);
            return text ? textRow(text, kGuessRow) : '';
          };
          await until('the guess', async () =>
            digitsOf(await guessRow()) === guess ? true : undefined);
          await page.keyboard.press('Space');
          await until('the verdict', async () =>
            /正解/.test(await guessRow()) ? true : undefined);
          await page.keyboard.press('Space');
          return {hand, waits, guess, right};
        };
        const checkRow = (row, {hand, waits, guess, right}, review = false) => {
          assert.match(row.judged_at, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$/);
          assert.ok(Math.abs(Date.parse(row.judged_at) - Date.now()) < 120000, row.judged_at);
          assert.deepEqual(
              [row.tile_count, row.sorted, row.shown_hand, row.sorted_hand, row.waits, row.guess,
               row.correct, row.hint_used, row.replay, row.min_waits, row.review],
              [4, true, hand, sorted(hand), waits, guess, right, false, false, 1, review]);
          assert.ok(row.thinking_hundredths > 0 && row.thinking_hundredths < 12000,
                    String(row.thinking_hundredths));
        };
        // The file the export button saves, into a folder of its own.
        const browserSession = await page.browser().target().createCDPSession();
        const exportFile = async () => {
          const downloads = join(folder, `downloads${readdirSync(folder).length}`);
          await browserSession.send('Browser.setDownloadBehavior',
                                    {behavior: 'allow', downloadPath: downloads});
          await page.click('#export');
          return until('the exported file', async () => {
            const files = existsSync(downloads) ? readdirSync(downloads) : [];
            const done = files.find((f) => /^tenpaku-history-\d{4}-\d\d-\d\d\.csv$/.test(f));
            return done ? readFileSync(join(downloads, done), 'utf8') : undefined;
          });
        };

        // Another tab of the same history.
        const other = await newPage(page.browser());
        await openAndStart(other, server.url + '?answer');
        const otherGeneration = () => look(other, () => tenpakuHistory.generation);

        await page.bringToFront();
        await page.goto(server.url + '?answer');
        await untilStartOverlay(page);
        await page.click('#overlay');
        await untilScreen(page, 'the menu in answer mode', expected.menu.text);
        await page.keyboard.press('Enter');

        // One right guess, one wrong.
        const judged = [await judge(true), await judge(false)];
        await accuracyOf(page, /^通算 +50\.0％ +2問$/);

        await look(page, () => tenpaku.historySettled());
        const raw = await rawHistory(page);
        assert.equal(raw.version, 3 * 16 + 1);  // the schema's version and the store's layout
        assert.deepEqual(raw.rows.map((row) => row.id), [1, 2]);
        for (const [i, row] of raw.rows.entries()) checkRow(row, judged[i]);

        // The export, which is tenpaku-stats --csv of the same rows.
        const exported = await exportFile();
        assert.equal(await note(page), '2問を書き出しました。');
        const history = desktop(exported);
        assert.equal(execFileSync(paths.stats, [`--history=${history}`, '--csv'],
                                  {encoding: 'utf8'}), exported);

        // The statistics screen, as the headless machine shows the same rows; first the summary
        // of the sitting, which any key leaves.
        await page.keyboard.press('Escape');
        await until('the summary of the sitting', async () =>
          /今回の成績/.test(await snapshot(page)) || undefined);
        await page.keyboard.press('Enter');
        await untilScreen(page, 'the menu again', expected.menu.text, [kMenuDueRow]);
        const compareStats = async (file, what) => {
          const want = drive(statsScript, '', ['--answer', `--history=${file}`]).snaps;
          await page.keyboard.press('Tab');
          for (const [i, name] of statsPages.entries()) {
            if (i > 0) await page.keyboard.press('ArrowRight');
            await untilScreen(page, `the statistics ${name} page ${what}`, want[name].text);
          }
          await page.keyboard.press('Escape');
          await untilScreen(page, `the menu after the statistics ${what}`, expected.menu.text,
                            [kMenuDueRow]);
        };
        await compareStats(history, 'of the two problems');

        // The other tab has the history open (its rows are read while the opening plays), and
        // the rows added here were no news for it.
        await untilScreen(other, 'the other tab\'s menu', expected.menu.text, [kMenuDueRow]);
        assert.equal(await otherGeneration(), 0);

        // An import: problems judged before these two and one of them again. The program
        // starts again on the rows (the opening, then the menu).
        const header = exported.slice(0, exported.indexOf('\r\n') + 2);
        const earlier = [
          '1,"2026-12-01T08:00:00Z",4,1,"1113","1113","23","2",0,500,0,0,1,0,0\r\n',
          '2,"2026-12-01T08:01:00Z",4,0,"3111","1113","23","23",1,400,1,0,1,0,0\r\n',
        ];
        const again = exported.slice(header.length).split('\r\n')[0] + '\r\n';
        const importFile = join(folder, 'import.csv');
        const importText = header + earlier.join('') + again;
        writeFileSync(importFile, importText);
        const input = await page.$('#import-file');
        await input.uploadFile(importFile);
        await untilNote(page, 'the import', '2問を読み込みました（1問は保存済み）。');
        await until('the opening after the import', async () =>
          (await snapshot(page)) !== expected.menu.text ? true : undefined);
        await untilScreen(page, 'the menu after the import', expected.menu.text, [kMenuDueRow]);
        const merged = await rawHistory(page);
        assert.deepEqual(merged.rows.map((r) => [r.id, r.judged_at, r.guess]),
                         [[1, '2026-12-01T08:00:00Z', '2'], [2, '2026-12-01T08:01:00Z', '23'],
                          [3, raw.rows[0].judged_at, raw.rows[0].guess],
                          [4, raw.rows[1].judged_at, raw.rows[1].guess]]);
        assert.equal(await otherGeneration(), 1);
        await compareStats(desktop(header + earlier.join('') + exported.slice(header.length)),
                           'after the import');

        // One more problem: its row follows the renumbered ones, and the running accuracy is
        // of all five. It is a hand due for review (two are: the misses among the rows). A row
        // added is no news for the other tab.
        await page.keyboard.press('Enter');
        judged.push(await judge(true));
        const accuracy = await accuracyOf(page, /^通算 +60\.0％ +5問$/);
        await look(page, () => tenpaku.historySettled());
        const five = await rawHistory(page);
        assert.deepEqual(five.rows.map((row) => row.id), [1, 2, 3, 4, 5]);
        assert.deepEqual(five.rows.slice(0, 4), merged.rows);
        checkRow(five.rows[4], judged[2], true);
        assert.equal(await otherGeneration(), 1);
        await other.close();

        // The same file again adds nothing and writes nothing: the rows stay as they are, and
        // the program goes on with its problem.
        const problem = await snapshot(page);
        const generation = await look(page, () => tenpakuHistory.generation);
        await input.uploadFile(importFile);
        await untilNote(page, 'the import again', '0問を読み込みました（3問は保存済み）。');
        assert.deepEqual((await rawHistory(page)).rows, five.rows);
        assert.equal(await look(page, () => tenpakuHistory.generation), generation);
        const still = await snapshot(page);
        assert.equal(handOf(still), handOf(problem));
        assert.equal(textRow(still, kAccuracyRow).trim(), accuracy);

        // A CSV with a fault changes nothing; a click puts its note away.
        writeFileSync(importFile, header + earlier[0].replace('"23","2"', '"24","2"'));
        await input.uploadFile(importFile);
        await untilNote(page, 'the refusal',
                        /^読み込みませんでした: 2行目: waits がこの手の待ち（23）ではありません$/);
        assert.deepEqual((await rawHistory(page)).rows, five.rows);
        await page.click('#note');
        assert.equal(await noteText(page), '');

        // A row of the wrong form is left out of the export, which says so.
        await addRaw(page, [wrongForm]);
        const withoutWrong = await exportFile();
        assert.equal(await note(page), '5問を書き出しました（形式の違う1問は除きました）。');
        assert.equal(withoutWrong.slice(0, header.length), header);
        assert.deepEqual(withoutWrong.slice(header.length).split('\r\n').filter((l) => l !== '')
            .map((line) => Number(line.split(',')[0])), [1, 2, 3, 4, 5]);

        // Clearing, once the player agrees; the program starts again on no rows.
        page.once('dialog', (dialog) => dialog.accept());
        await page.click('#clear');
        await untilNote(page, 'the clearing', '履歴を消しました。');
        assert.deepEqual((await rawHistory(page)).rows, []);
        await untilScreen(page, 'the menu after the clearing', expected.menu.text);
        assert.equal(await status(page), null);

        // Rows put there by something else: one of the first schema (no review), which reads
        // with its default, and one with a field of the wrong type, which is left out with a
        // line once every row is read (the statistics), not by a run, which reads the rows of
        // its size alone. The line stays a while and goes, and the picture does not move for it.
        await addRaw(page, [firstSchema, wrongForm]);
        await page.reload();
        await untilStartOverlay(page);
        await page.click('#overlay');
        await untilScreen(page, 'the menu after the reload', expected.menu.text);
        await page.keyboard.press('Enter');
        await accuracyOf(page, /^通算 +100\.0％ +1問$/);
        await page.keyboard.press('Escape');
        await untilScreen(page, 'the menu after the run', expected.menu.text, [], {settled: true});
        assert.equal(await noteText(page), '');
        await page.keyboard.press('Tab');
        await untilNote(page, 'the line of the row left out',
                        'tenpaku: history tenpaku: 1 row of the wrong form left out');
        const shown = Date.now();
        const picture = await rect(page, '#picture');
        await until('the note to go', async () => (await noteText(page)) === '' || undefined,
                    {timeoutMs: 15000});
        assert.ok(Date.now() - shown > 5000, `the note went after ${Date.now() - shown} ms`);
        assert.deepEqual(await rect(page, '#picture'), picture);
      });

      // A browser that keeps nothing for the page: one line, and the drill goes on.
      await withPage({width: 1280, height: 800}, async (page, server) => {
        await page.goto(server.url + '?answer');
        await untilStartOverlay(page);
        await page.click('#overlay');
        await untilScreen(page, 'the menu without storage', expected.menu.text);
        assert.equal(await note(page), 'tenpaku: history tenpaku: the browser keeps no storage ' +
                                       'for this page; this run keeps no history');
        await page.keyboard.press('Enter');
        await untilScreen(page, 'a problem without storage', expected.problem.text,
                          [7, ...kHandRows], {accept: (t) => handOf(t).length === 4});
        await page.keyboard.press('Space');
        await page.keyboard.press('Space');
        await untilScreen(page, 'the next problem without storage', expected.problem.text,
                          [7, ...kHandRows]);
        assert.equal(await status(page), null);
      }, {beforeLoad: (page) => page.evaluateOnNewDocument(() => {
        Object.defineProperty(window, 'indexedDB', {value: undefined});
      })});
    } finally {
      rmSync(folder, {recursive: true, force: true});
    }
  },

  // The language: the address's, or else the browser's first choice (Japanese for ja, English
  // for any other); the page's own texts follow it. The switch sets it in the address and
  // restarts the program in it, and relabels the page at once.
  async language() {
    const menus = {
      ja: drive('wait=4 snap=menu').snaps.menu.text,
      en: drive('wait=4 snap=menu', '', ['--lang=en']).snaps.menu.text,
    };
    const starts = {
      ja: 'クリックするかキーを押すと始まります（音が出ます）',
      en: 'click or press a key to start (sound on)',
    };
    // [the browser's languages, the query, the language of the page and the program]
    const cases = [
      ['en-US,en', '', 'en'],
      ['ja-JP,ja', '', 'ja'],
      ['ja', '', 'ja'],
      ['fr-FR,ja', '', 'en'],
      ['ja-JP,ja', '?lang=en', 'en'],
      ['en-US,en', '?lang=ja', 'ja'],
    ];
    await withPage({width: 1280, height: 800}, async (page, server) => {
      for (const [languages, query, lang] of cases) {
        const what = `${languages} ${query}`;
        const tab = await newPage(page.browser(), {width: 1024, height: 700}, languages);
        await tab.goto(server.url + query);
        assert.equal(await untilStartOverlay(tab), starts[lang], what);
        await tab.click('#overlay');
        await untilScreen(tab, `the menu for ${what}`, menus[lang]);
        assert.deepEqual(await look(tab, () => [document.documentElement.lang,
                                                document.getElementById('lang').value,
                                                location.search]), [lang, lang, query], what);
        assert.deepEqual(tab.problems, [], what);
        await tab.close();
      }

      await setBrowserLanguage(page, 'en-US,en');
      await openAndStart(page, server.url);
      await untilScreen(page, 'the English menu', menus.en);
      await page.select('#lang', 'ja');
      assert.equal(await look(page, () => location.search), '?lang=ja');
      await untilScreen(page, 'the menu after the switch', menus.ja);
      await page.keyboard.press('Escape');
      await until('the end', async () => (await status(page)) === 0 ? true : undefined);
      const ended = () => look(page, () => [document.getElementById('message').textContent,
                                            document.getElementById('again').textContent,
                                            document.getElementById('mute').textContent]);
      assert.deepEqual(await ended(), ['プログラムは終了しました。', 'もう一度始める', '消音']);
      await page.select('#lang', 'en');
      assert.deepEqual(await ended(), ['The program has ended.', 'Start again', 'mute']);
      await page.click('#again');
      await untilScreen(page, 'the English menu of the new start', menus.en);

      // The page's note is said again in the language switched to.
      await openAndStart(page, server.url + '?answer&lang=ja');
      await page.click('#export');
      await until('the note of the empty history', async () =>
        (await look(page, () => tenpaku.note())) === '履歴にはまだ問題がありません。' ? true
                                                                          : undefined);
      await page.select('#lang', 'en');
      assert.equal(await look(page, () => tenpaku.note()), 'The history has no problems yet.');
    });
  },

  // The sound log after the opening is the headless machine's entry for entry, with the page's
  // audio and with no audio at all (the program then runs silent on the same timing).
  async sound() {
    const kLateStart = 0.1;
    const expected = drive('wait=6 snap=menu');
    const check = async (page, server) => {
      await openAndStart(page, server.url);
      await untilScreen(page, 'the menu', expected.snaps.menu.text);
      const log = await until('the opening\'s sound', async () => {
        const lines = await soundLog(page);
        return lines.length >= expected.log.length ? lines : undefined;
      });
      // A browser slow to give the program its first turn starts the whole log a little late;
      // the entries are then compared from the first one's time, and the start may be late by
      // at most kLateStart.
      const start = Number(log[0].split(' ')[0]) - Number(expected.log[0].split(' ')[0]);
      assert.ok(start >= 0 && start <= kLateStart, `the log starts ${start} s late`);
      const fromStart = log.map((line) => {
        const [time, ...rest] = line.split(' ');
        return [(Number(time) - start).toFixed(2), ...rest].join(' ');
      });
      assert.deepEqual(logDifferences(expected.log, fromStart, kLogSlack), []);
    };
    await withPage({width: 800, height: 600}, async (page, server) => {
      await check(page, server);
      const audio = await look(page, () => tenpaku.figures().audio);
      assert.ok(audio.buffers > 0, JSON.stringify(audio));
    });
    await withPage({width: 800, height: 600}, async (page, server) => {
      await check(page, server);
      assert.equal(await look(page, () => tenpaku.figures().audio), null);
      assert.equal(await overlayText(page), null);
    }, {
      beforeLoad: (page) => page.evaluateOnNewDocument(() => {
        delete window.AudioContext;
        delete window.webkitAudioContext;
      }),
    });
  },

  // A screen that changes only on a key, or once a second with its timer running, sleeps in one
  // long wait until then, not in the short steps that pace a program that runs; the keys that
  // come during such a wait are taken.
  async idle() {
    const expected = drive('wait=4 snap=menu RET ROLLUP snap=timer ESC snap=menu2').snaps;
    const steps = [
      {what: 'the menu', keys: [], screen: expected.menu.text, rows: []},
      {what: 'the timer panel', keys: ['Enter', 'PageDown'], screen: expected.timer.text,
       rows: [kTimerRow, ...kHandRows]},
      {what: 'the menu again', keys: ['Escape'], screen: expected.menu2.text, rows: []},
    ];
    await withPage({width: 800, height: 600}, async (page, server) => {
      await openAndStart(page, server.url);
      for (const {what, keys, screen, rows} of steps) {
        for (const key of keys) await page.keyboard.press(key);
        await untilScreen(page, what, screen, rows);
        await until(`${what} waiting in one long sleep`, async () =>
          (await look(page, () => tenpaku.figures().sleepMs)) >= kLongSleepMs ? true : undefined,
        {timeoutMs: 5000});
      }
    });
  },

  // A tab hidden for a while, whose timers the browser slows, comes back to a program that
  // answers at once and has not run ahead: its timer shows the time that passed, no more.
  async hidden() {
    const expected = drive('wait=4 snap=menu HELP snap=help ESC snap=menu2 RET ROLLUP snap=timer')
        .snaps;
    await withPage({width: 1024, height: 700}, async (page, server) => {
      await openAndStart(page, server.url);
      await untilScreen(page, 'the menu', expected.menu.text);
      const hide = async (ms) => {
        const other = await page.browser().newPage();
        await other.bringToFront();
        await sleep(ms);
        assert.equal(await look(page, () => document.visibilityState), 'hidden');
        await page.bringToFront();
        await other.close();
      };
      await hide(3000);
      await page.keyboard.press('End');
      await untilScreen(page, 'the help page', expected.help.text, [], {timeoutMs: 2000});
      await page.keyboard.press('Escape');
      await untilScreen(page, 'the menu', expected.menu2.text, [], {timeoutMs: 2000});

      // The timer runs on the browser's clock through the hidden time.
      await page.keyboard.press('Enter');
      await page.keyboard.press('PageDown');
      await untilScreen(page, 'the timer panel', expected.timer.text, [kTimerRow, ...kHandRows]);
      const started = Date.now();
      await hide(3000);
      const timer = await untilScreen(page, 'the timer panel after the hidden time',
                                      expected.timer.text, [kTimerRow, ...kHandRows], {
        accept: (t) => Number(kTimerFigures.exec(textRow(t, kTimerRow))?.[1]) >= 3,
        timeoutMs: 2000,
      });
      const seconds = Number(kTimerFigures.exec(textRow(timer, kTimerRow))[1]);
      assert.ok(seconds <= Math.ceil((Date.now() - started) / 1000) + 1, textRow(timer, kTimerRow));
    }, {throttled: true});
  },

  // The picture takes the room the window gives it, centred on black: at the largest whole
  // scale where that fills most of the room, else filling it. The canvas is the headless
  // machine's picture scaled by a whole multiple, pixel for pixel: at a whole scale the picture
  // itself, which the browser shows in sharp blocks, else the smallest multiple that is not
  // smaller, scaled down (no stroke lost). The 4:3 stretch; the keys on a desktop only on
  // demand, beside the picture on a phone held sideways, where the picture is as large as they
  // leave.
  async layout() {
    const menu = drive('wait=4 snap=menu').snaps.menu;
    const shown = async (page) => look(page, () => {
      const box = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return {x: r.x, y: r.y, width: r.width, height: r.height};
      };
      const canvas = document.getElementById('screen');
      return {stage: box('stage'), picture: box('screen'), pad: box('pad'),
              canvas: [canvas.width, canvas.height], multiple: tenpaku.multiple(),
              rendering: getComputedStyle(canvas).imageRendering, ratio: devicePixelRatio};
    });
    // The picture fills the stage on one side, or is the whole scale that fills most of it.
    const checkSize = (what, s, height = 400) => {
      const fit = Math.min(s.stage.width / 640, s.stage.height / height);
      const scale = s.picture.width / 640;
      assert.ok(Math.abs(s.picture.height - height * scale) <= 1, `${what}: ${JSON.stringify(s)}`);
      const whole = Math.floor(fit * s.ratio) / s.ratio;
      if (whole >= fit * 0.875) {
        assert.ok(Math.abs(scale - whole) < 1e-3, `${what}: not the whole scale ${whole}`);
      } else {
        assert.ok(Math.abs(scale - fit) < 2e-3, `${what}: not filling the room (${fit})`);
      }
      const device = scale * s.ratio * height / 400;
      const isWhole = (value) => Number.isInteger(Math.round(value * 1e6) / 1e6);
      if (isWhole(scale * s.ratio) && isWhole(device)) {
        // The frame itself, its pixels shown as blocks.
        assert.equal(s.multiple, 1, `${what}: the canvas's multiple`);
        assert.equal(s.rendering, 'pixelated', `${what}: resampled`);
      } else {
        assert.equal(s.multiple, Math.ceil(device - 1e-6), `${what}: the canvas's multiple`);
        assert.notEqual(s.rendering, 'pixelated', `${what}: uneven blocks`);
      }
      assert.deepEqual(s.canvas, [640 * s.multiple, 400 * s.multiple], what);
      const centre = (a, b) => Math.abs(a.x + a.width / 2 - (b.x + b.width / 2)) <= 1 &&
                               Math.abs(a.y + a.height / 2 - (b.y + b.height / 2)) <= 1;
      assert.ok(centre(s.picture, s.stage), `${what}: not centred`);
    };

    // The page once laid out for its window as checkSize wants it.
    const untilSized = async (page, what, height = 400) => {
      let failure = '';
      return until(`the picture of ${what}`, async () => {
        const now = await shown(page);
        try {
          checkSize(what, now, height);
          return now;
        } catch (error) {
          failure = error.message;
          return undefined;
        }
      }, {timeoutMs: 2000, describe: () => failure});
    };

    // [what, the window, at least this wide, the whole scale expected or 0]
    const desktops = [
      ['1400 x 1000', {width: 1400, height: 1000}, 1280, 2],
      ['1280 x 800', {width: 1280, height: 800}, 900, 0],
      ['800 x 600', {width: 800, height: 600}, 800, 0],
      ['700 x 540', {width: 700, height: 540}, 640, 1],
      ['1400 x 1000, 2 device pixels a pixel', {width: 1400, height: 1000, deviceScaleFactor: 2},
       1280, 2],
    ];
    await withPage({width: 1400, height: 1000}, async (page, server) => {
      await openAndStart(page, server.url);
      await untilScreen(page, 'the menu', menu.text);
      for (const [what, viewport, least, whole] of desktops) {
        await page.setViewport(viewport);
        const s = await untilSized(page, what);
        assert.ok(s.picture.width >= least, what);
        if (whole > 0) assert.equal(s.picture.width, 640 * whole, what);
        await untilPicture(page, `the menu picture at ${what}`, menu.png);
        // At a whole scale the browser shows each pixel as a sharp block, none blurred.
        if (whole > 0) {
          const shown = await shownDiff(page, menu.png);
          assert.deepEqual(shown, {count: 0, k: whole * (viewport.deviceScaleFactor ?? 1),
                                   size: [640 * shown.k, 400 * shown.k]}, `${what}: as shown`);
        }
      }
      await page.setViewport({width: 1400, height: 1000});
      assert.equal(await look(page, () => document.getElementById('pad').hidden), true);

      await page.click('#aspect');
      let s = await untilSized(page, '4:3 in 1400 x 1000', 480);
      assert.ok(Math.abs(s.picture.width / s.picture.height - 640 / 480) < 0.01, 'not 4:3');
      await untilPicture(page, 'the menu picture in 4:3', menu.png);
      assert.equal(await look(page, () => document.getElementById('aspect').title),
                   '当時のモニターのように縦を1.2倍に伸ばします');
      assert.equal(await look(page, () => location.search), '?aspect=4%3A3');

      await page.setViewport({width: 1400, height: 1100});
      await until('the larger whole scale', async () => {
        const r = await rect(page, '#screen');
        return r.width === 1280 && r.height === 960 ? true : undefined;
      }, {timeoutMs: 2000});

      await page.click('#keys');
      assert.equal(await look(page, () => document.getElementById('pad').hidden), false);
      await page.setViewport({width: 1400, height: 1000});
      s = await untilSized(page, '4:3 beside the keys', 480);
      assert.ok(s.pad.width > 0 && s.stage.x + s.stage.width <= s.pad.x + 1, JSON.stringify(s));
    });

    // A phone held sideways: the keys beside the picture, the Space key named.
    for (const [query, spaceCap, lang] of [['', 'スペース', kBrowserLanguage],
                                           ['?answer&lang=en', 'Space', 'en-US,en']]) {
      await withPage(null, async (page, server) => {
        await page.emulate({viewport: {...kPhone, width: 640, height: 360}, userAgent: kPhoneAgent});
        await setBrowserLanguage(page, lang, kPhoneAgent);
        await page.goto(server.url + query);
        await untilStartOverlay(page);
        await page.tap('#overlay');
        await until('the program to start', async () => (await phase(page)) === 'running' ? true
                                                                                           : undefined);
        const s = await untilSized(page, `640 x 360 ${query}`);
        assert.ok(s.pad.width > 0 && s.picture.x + s.picture.width <= s.pad.x + 1,
                  `the keys not beside: ${JSON.stringify(s)}`);
        assert.ok(s.picture.width >= 300, JSON.stringify(s));
        assert.equal(await look(page, () =>
          document.querySelector('#pad [data-key="SPACE"]').textContent), spaceCap);
      });
    }
  },

  // The switches of the program's own options: numbered tiles start the program again with
  // ?digits, whose problems show the hand in digits as the headless machine does; the review
  // switch, in answer mode only, turns review off with ?review=off.
  async switches() {
    const expected = drive('wait=4 snap=menu RET snap=problem', '', ['--digits']).snaps;
    const fullWidthDigits = (text) => [...textRow(text, kHandRow)].filter((c) => '１２３４５６７８９'
        .includes(c)).length;
    await withPage({width: 1280, height: 800}, async (page, server) => {
      await openAndStart(page, server.url);
      assert.equal(await look(page, () => document.getElementById('review-switch').hidden), true);
      await page.click('#digits');
      assert.equal(await look(page, () => location.search), '?digits');
      await untilScreen(page, 'the menu with numbered tiles', expected.menu.text);
      await page.keyboard.press('Enter');
      const problem = await untilScreen(page, 'a problem in digits', expected.problem.text,
                                        kHandRows, {accept: (t) => fullWidthDigits(t) === 4,
                                                    settled: true});
      assert.equal(handOf(problem), '');

      await openAndStart(page, server.url + '?answer');
      assert.deepEqual(await look(page, () => [document.getElementById('review-switch').hidden,
                                               document.getElementById('review').checked]),
                       [false, true]);
      await page.click('#review');
      assert.equal(await look(page, () => location.search), '?answer&review=off');
    });
  },

  // Options the program refuses are said on the overlay, as the command line says them, and
  // never kept: the bare address starts with the defaults, and the overlay offers them. A query
  // too long for the program is refused whole.
  async options() {
    const refusals = [
      {query: '?scale=0', says: '--scale wants a whole number from 1 to 16, not "0"'},
      {query: '?min-waits=12', says: '--min-waits wants a whole number from 1 to 9, not "12"'},
      {query: '?history&answer', says: 'option --history needs a value'},
      {query: '?answer&history', says: 'option --history needs a value'},
      {query: `?tail=${'x'.repeat(2100)}`,
       says: /^the options of the address are 2\d{3} bytes long, more than the 2047/},
    ];
    const expected = drive('wait=4 snap=menu').snaps;
    await withPage({width: 1280, height: 800}, async (page, server) => {
      const saved = () => look(page, () => localStorage.getItem('tenpaku.query'));
      const refusedOverlay = (what) => until(what, async () => {
        const shown = await look(page, () => ({
          phase: tenpaku.figures().phase,
          defaults: !document.getElementById('defaults').hidden,
          again: !document.getElementById('again').hidden,
        }));
        return shown.phase === 'failed' ? {...shown, text: await overlayText(page)} : undefined;
      });
      for (const {query, says} of refusals) {
        await page.goto(server.url + query);
        await untilStartOverlay(page);
        await page.click('#overlay');
        const shown = await refusedOverlay(`the refusal of ${query.slice(0, 40)}`);
        if (typeof says === 'string') {
          assert.equal(shown.text, says);
        } else {
          assert.match(shown.text, says);
        }
        assert.deepEqual([shown.defaults, shown.again], [true, false], query.slice(0, 40));
        assert.equal(await saved(), null, query.slice(0, 40));
      }

      // A switch changed while the options are refused keeps nothing either, and the bare
      // address then starts with the defaults.
      await page.goto(server.url + '?scale=0');
      await untilStartOverlay(page);
      await page.click('#overlay');
      await refusedOverlay('the refusal of scale=0');
      await page.click('#colour');
      assert.equal(await look(page, () => location.search), '?scale=0&tail=-C');
      assert.equal(await saved(), null);
      await openAndStart(page, server.url);
      await untilScreen(page, 'the menu of the bare address', expected.menu.text);

      // Kept options that are refused (an older build's) are forgotten, and the overlay's button
      // starts with the defaults; options set with a switch and taken are kept.
      await page.evaluate(() => localStorage.setItem('tenpaku.query', 'scale=0'));
      await page.goto(server.url);
      await untilStartOverlay(page);
      await page.click('#overlay');
      await refusedOverlay('the refusal of the kept scale=0');
      assert.equal(await saved(), null);
      await page.click('#defaults');
      await untilScreen(page, 'the menu with the defaults', expected.menu.text);
      assert.equal(await look(page, () => location.search), '');
      await page.click('#mute');
      await until('the options taken, kept', async () =>
        (await saved()) === 'mute' ? true : undefined);
    });
  },

  // After one visit the page starts with no network: a service worker keeps its files, all of
  // them from the page's own server, which are all the files of the page's folder; the manifest
  // makes it installable; ?tail=-C colours it, and the program's own options come the same way
  // (?answer).
  async offline() {
    const expected = drive('wait=4 snap=menu RET snap=problem', '-C', ['--answer']).snaps;
    await withPage({width: 1024, height: 700}, async (page, server) => {
      const origins = new Set();
      page.on('request', (request) => origins.add(new URL(request.url()).origin));
      await openAndStart(page, server.url + '?answer&tail=-C');
      await untilScreen(page, 'the menu in colour', expected.menu.text);
      assert.equal(await look(page, () => document.getElementById('colour').checked), true);
      await page.keyboard.press('Enter');
      await untilScreen(page, 'a problem in answer mode', expected.problem.text, kHandRows,
                        {accept: (t) => handOf(t).length === 4});
      await page.keyboard.press('Escape');
      await untilScreen(page, 'the menu again', expected.menu.text);
      assert.deepEqual([...origins], [new URL(server.url).origin]);

      const manifest = await look(page, async () => {
        const link = document.querySelector('link[rel="manifest"]').href;
        const data = await (await fetch(link)).json();
        const icons = [];
        for (const icon of data.icons) {
          const image = await createImageBitmap(await (await fetch(icon.src)).blob());
          icons.push(`${icon.sizes} ${image.width}x${image.height}`);
        }
        return {display: data.display, start: data.start_url, icons};
      });
      assert.deepEqual(manifest, {display: 'standalone', start: './',
                                  icons: ['192x192 192x192', '512x512 512x512']});

      await until('the service worker', async () =>
        (await look(page, () => navigator.serviceWorker.controller !== null)) ? true : undefined);
      // The folder is the site to publish: what the page and its worker loaded, and nothing else.
      assert.deepEqual(server.missed, []);
      const loaded = new Set(server.served.map(({path}) => path.replace(/^\//, '')));
      assert.deepEqual(readdirSync(paths.page).sort(), [...loaded].sort());
      await server.close();
      await page.reload();
      await untilStartOverlay(page);
      await page.click('#overlay');
      await untilScreen(page, 'the menu in colour, offline', expected.menu.text);
      await untilPicture(page, 'the menu picture, offline', expected.menu.png);
      // The worker keeps the code inflated, and the browser reads it and the scripts from the
      // cache by the worker's route, without running the worker.
      const code = await look(page, () => performance.getEntriesByType('resource')
          .filter((entry) => /tenpaku\.wasm|\.js$/.test(entry.name))
          .map((entry) => `${new URL(entry.name).pathname} ${entry.workerMatchedSourceType}`)
          .sort());
      assert.deepEqual(code, ['/history.js cache', '/page.js cache', '/tenpaku.js cache',
                              '/tenpaku.wasm cache']);
    });
  },
};

const kPhone = {width: 360, height: 640, isMobile: true, hasTouch: true, deviceScaleFactor: 2};
const kPhoneAgent = 'Mozilla/5.0 (Linux; Android 14) Mobile';

// A phone in portrait, in the browser's language of the tests.
async function emulatePhone(page, languages = kBrowserLanguage) {
  await page.emulate({viewport: kPhone, userAgent: kPhoneAgent});
  await setBrowserLanguage(page, languages, kPhoneAgent);
}

function sorted(digits) {
  return [...digits].sort().join('');
}

// The tile numbers of the hand shown, as digits.
function handOf(text) {
  return digitsOf(textRow(text, kHandRow));
}

const name = process.argv[2];
if (!cases[name]) {
  console.error(`usage: node web_test.mjs CASE (${Object.keys(cases).join(', ')})`);
  process.exit(2);
}
try {
  await cases[name]();
  console.log(`${name}: passed`);
  console.log('1 passed, 0 failed');
} catch (error) {
  console.error(`${name}: FAILED\n${error.stack}`);
  console.log('0 passed, 1 failed');
  process.exitCode = 1;
}
