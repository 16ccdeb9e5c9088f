// The page around the program: the canvas, the keyboard and the touch keys, the sound, the start
// overlay, the options in the URL, full screen, offline use, and the hooks that the page's tests
// read (window.tenpaku). The program (tenpaku.js, tenpaku.wasm) calls the object tenpakuPage, and
// hands it the machine's constants as it starts: the screen's size, the sample rate, the key queue.
'use strict';

(() => {
  // The program's code, compiled as the page loads (index.html): instantiated once the program's
  // glue (tenpaku.js) asks for it.
  const programCode = window.tenpakuCode;

  const kLead = 0.04;         // seconds of sound scheduled ahead of what plays
  const kStall = 300;         // ms without the audio clock moving: no sound reaches the speakers
  const kRestAfter = 1000;    // ms of silence after which the audio context is suspended
  const kWakeWait = 500;      // ms the beeper waits for a suspended context to play again
  const kRepeatDelay = 400;   // ms before a held arrow key repeats
  const kRepeatEvery = 80;    // ms between its repeats
  const kAutoplayWait = 150;  // ms to see whether the browser lets sound start without a key
  const kSaved = 'tenpaku.query';
  const kSettings = 'tenpaku.settings';  // the program's settings page's, as a settings file
  const kPadSaved = 'tenpaku.keys';

  // The page's own texts in the program's languages. In a text, what follows '|' is left out
  // on narrow screens.
  const kTexts = {
    en: {
      loading: 'Loading…',
      start: (tap, sound) => `${tap ? 'tap' : 'click'} or press a key to start` +
                             (sound ? ' (sound on)' : ''),
      ended: (code) => code === 0 ? 'The program has ended.'
                                  : `The program has ended (status ${code}).`,
      stopped: (what) => `The program stopped: ${what}`,
      again: 'Start again',
      defaults: 'Start with the default options',
      screen: 'The program\'s screen',
      pad: 'Keys of the program',
      bar: 'Page',
      keyTitle: (key) => `${key.label} (${key.pc})`,
      digitTitle: (n) => `${n}: into the guess, or out of it again`,
      spaceCap: 'Space',
      colour: 'colour| tiles',
      answer: 'answer| mode',
      digits: '1–9| tiles',
      digitsTitle: 'Tile faces with the digits 1 to 9 in place of the kanji numerals',
      review: 'review',
      reviewTitle: 'Each run starts with the hands of its size due for review',
      minWaits: '|at least ',
      minWaitsAfter: ' waits',
      minWaitsTitle: 'Every problem has at least this many waits, or as many as its size can',
      lang: 'Language',
      aspect: (stretch) => `Stretch the height by ${stretch}, as the monitors of the day showed it`,
      mute: 'mute',
      keys: 'keys',
      keysTitle: 'Show the program\'s keys as buttons',
      full: 'full| screen',
      fullTitle: 'Full screen (F11)',
      history: 'History of answer mode',
      export: 'export| CSV',
      exportTitle: 'Save the history of answer mode as a CSV file',
      import: 'import| CSV',
      importTitle: 'Add the problems of a CSV file (exported here, or by tenpaku-stats --csv) ' +
                   'to the history',
      clear: 'clear| history',
      clearTitle: 'Delete the history of answer mode that this browser keeps',
      restartAsk: 'The program starts again with the new setting, and what this run has ' +
                  'counted is lost. Start again?',
      clearAsk: 'Delete every problem of the history that this browser keeps? ' +
                '(Export it first to keep a copy.)',
      cleared: 'The history is cleared.',
      empty: 'The history has no problems yet.',
      exported: (n, skipped) => `Exported ${n} problem${n === 1 ? '' : 's'}` +
                                (skipped > 0 ? `; ${skipped} of the wrong form left out.` : '.'),
      imported: (added, kept) => `Imported ${added} problem${added === 1 ? '' : 's'}` +
                                 (kept > 0 ? ` (${kept} already kept).` : '.'),
      notImported: (why) => `Not imported: ${why}`,
      unusable: (why) => `The history cannot be used: ${why}`,
    },
    ja: {
      loading: '読み込み中…',
      start: (tap, sound) => `${tap ? 'タップ' : 'クリック'}するかキーを押すと始まります` +
                             (sound ? '（音が出ます）' : ''),
      ended: (code) => code === 0 ? 'プログラムは終了しました。'
                                  : `プログラムは終了しました（終了コード ${code}）。`,
      stopped: (what) => `プログラムが止まりました: ${what}`,
      again: 'もう一度始める',
      defaults: '既定の設定で始める',
      screen: 'プログラムの画面',
      pad: 'プログラムのキー',
      bar: 'ページ',
      keyTitle: (key) => `${key.label}（${key.pc}）`,
      digitTitle: (n) => `${n}：待ちの入力に入れる・もう一度で外す`,
      spaceCap: 'スペース',
      colour: 'カラー|牌',
      answer: '解答|モード',
      digits: '数字|牌',
      digitsTitle: '牌の面を漢数字でなく１〜９の数字で描きます',
      review: '復習',
      reviewTitle: '各回をその枚数の復習する手から始めます',
      minWaits: '',
      minWaitsAfter: '面待ち|以上',
      minWaitsTitle: 'どの問題もこの数以上の待ち（その枚数でできる最大まで）',
      lang: '言語',
      aspect: (stretch) => `当時のモニターのように縦を${stretch}倍に伸ばします`,
      mute: '消音',
      keys: 'キー',
      keysTitle: 'プログラムのキーをボタンで出します',
      full: '全画面',
      fullTitle: '全画面（F11）',
      history: '解答モードの履歴',
      export: 'CSV書き出し',
      exportTitle: '解答モードの履歴をCSVファイルに保存します',
      import: 'CSV読み込み',
      importTitle: 'CSVファイル（ここで書き出したもの、または tenpaku-stats --csv の出力）の' +
                   '問題を履歴に加えます',
      clear: '履歴消去',
      clearTitle: 'このブラウザが保存している解答モードの履歴を消します',
      restartAsk: '新しい設定でプログラムを始め直すと、この回の成績は消えます。始め直しますか？',
      clearAsk: 'このブラウザが保存している履歴の問題をすべて消しますか？' +
                '（控えを残すには先に書き出してください）',
      cleared: '履歴を消しました。',
      empty: '履歴にはまだ問題がありません。',
      exported: (n, skipped) => `${n}問を書き出しました` +
                                (skipped > 0 ? `（形式の違う${skipped}問は除きました）。` : '。'),
      imported: (added, kept) => `${added}問を読み込みました` +
                                 (kept > 0 ? `（${kept}問は保存済み）。` : '。'),
      notImported: (why) => `読み込みませんでした: ${why}`,
      unusable: (why) => `履歴を使えません: ${why}`,
    },
  };

  const $ = (id) => document.getElementById(id);
  const app = $('app');
  const stage = $('stage');
  const picture = $('picture');
  const canvas = $('screen');
  const overlay = $('overlay');
  const message = $('message');
  const again = $('again');
  const defaults = $('defaults');
  const pad = $('pad');
  // The program's frames, at the screen's size, are drawn into `frame`. Where the picture on the
  // page is a whole multiple of the frame in device pixels, the canvas is the frame's size and
  // the browser shows each of its pixels as a block (image-rendering: pixelated), which costs it
  // the least to show again. Elsewhere the canvas is the smallest whole multiple of the frame
  // not smaller than the picture (each frame pixel a block), which the browser scales smoothly
  // down: no stroke of the picture is lost and none is blurred more than the scaling needs.
  const frame = document.createElement('canvas');
  frame.width = canvas.width;
  frame.height = canvas.height;
  const frame2d = frame.getContext('2d', {alpha: false});
  // Desynchronized: the browser shows what is drawn with less work of the main thread for each
  // frame (a third less for the frames of a running timer).
  const screen2d = canvas.getContext('2d', {alpha: false, desynchronized: true});
  let multiple = 1;  // the canvas's size over the frame's
  // The machine's constants (tenpakuPage.machine): {width, height} of the screen, its
  // stretchedHeight in the 4:3 aspect, the beeper's sampleRate and the keyQueue the machine
  // holds. Until the program hands them over, the canvas's size in index.html stands in.
  let machine = null;

  const storage = {
    get(name) {
      try { return localStorage.getItem(name); } catch { return null; }
    },
    set(name, value) {
      try { localStorage.setItem(name, value); } catch { /* private browsing: not kept */ }
    },
    remove(name) {
      try { localStorage.removeItem(name); } catch { /* nothing kept */ }
    },
  };

  // A page opened without options (a bookmark, the installed app) takes the last ones set with
  // the bar's switches that the program took; only those are kept (keepOptions).
  let queryFromStorage = false;
  let queryToKeep = false;  // a switch changed the options: they are kept once taken
  if (location.search === '' && storage.get(kSaved)) {
    history.replaceState(null, '', '?' + storage.get(kSaved));
    queryFromStorage = true;
  }
  // What the program said of the options of the address: '' when it took them.
  let optionsRefused = '';

  // loading: the program is not there yet; waiting: for the first key or tap; starting: sound
  // is being opened; running; ended; failed.
  let phase = 'loading';
  let startWanted = false;
  let restartWanted = false;
  let status = null;
  let log = [];
  let endSnapshot = null;
  let keysByDom = new Map();
  const keys = [];
  let sleeper = null;  // ends the program's sleep early
  let sleepMs = 0;  // how long the program's last sleep was to last
  let waitingForKey = false;  // the program sleeps in a key loop that found no key
  let keysTaken = false;  // the program has had a key since it started: a run may be under way
  const view = {aspect43: false, scale: 0, fullscreen: false, tail: '', answer: false,
                history: null};
  let keyTable = [];
  const figures = {ready: null, started: null, firstFrame: null, frames: 0};

  // --- Options in the URL, in the scheme of the command line: name=value, name, tail=TEXT. ---

  function setQuery(name, value) {
    const params = new URLSearchParams(location.search);
    if (value === null) params.delete(name); else params.set(name, value);
    const query = params.toString().replace(/=(?=&|$)/g, '');
    history.replaceState(null, '', query ? '?' + query : location.pathname);
    queryToKeep = true;
  }

  // Options set with the switches are kept for the bare address once the program takes them
  // (`error`: what it said of them; by default what it said of the options before the change,
  // for a switch of the page's own); options it refuses never are, and those kept that it refuses now (of an older build) are
  // forgotten.
  function keepOptions(error = optionsRefused) {
    optionsRefused = error;
    if (error === '' && queryToKeep) {
      storage.set(kSaved, location.search.replace(/^\?/, ''));
      queryToKeep = false;
    } else if (error !== '' && queryFromStorage) {
      storage.remove(kSaved);
    }
    queryFromStorage = false;
  }

  // The address without options, and the program started with its defaults.
  function startWithDefaults() {
    history.replaceState(null, '', location.pathname);
    storage.remove(kSaved);
    optionsRefused = '';
    start();
  }

  // The language of the page and the program: the address's, else the browser's first choice.
  function language() {
    const named = new URLSearchParams(location.search).get('lang');
    if (named in kTexts) return named;
    const browser = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    return browser.toLowerCase().split('-')[0] === 'ja' ? 'ja' : 'en';
  }
  let texts = kTexts[language()];

  // A text of the table into `element`, the part after '|' only on wide screens.
  function setText(element, text) {
    const [always, wide] = text.split('|');
    element.textContent = always;
    if (wide === undefined) return;
    const span = document.createElement('span');
    span.className = 'wide';
    span.textContent = wide;
    element.append(span);
  }

  // The aspect switch's title names the machine's stretch.
  function showAspectTitle() {
    if (machine) $('aspect').title = texts.aspect(machine.stretchedHeight / machine.height);
  }

  // The page's texts in its language, and the keys' titles from the program's key table. The
  // texts of the elements are set again only when the language changed: setting them anew costs
  // the page a layout of all of them.
  let textsShown = '';
  function applyLanguage() {
    const lang = language();
    texts = kTexts[lang];
    document.documentElement.lang = lang;
    $('lang').value = lang;
    if (lang !== textsShown) {
      textsShown = lang;
      for (const element of document.querySelectorAll('[data-text]')) {
        setText(element, texts[element.dataset.text]);
      }
    }
    for (const element of document.querySelectorAll('[data-text-title]')) {
      element.title = texts[element.dataset.textTitle].replace('|', '');
    }
    for (const element of document.querySelectorAll('[data-text-label]')) {
      element.setAttribute('aria-label', texts[element.dataset.textLabel]);
    }
    $('min-waits').title = texts.minWaitsTitle;
    showAspectTitle();
    const byToken = new Map(keyTable.map((key) => [key.token, key]));
    for (const button of pad.querySelectorAll('[data-key]')) {
      const key = byToken.get(button.dataset.key);
      if (key) {
        button.title = texts.keyTitle(key);
        // A key without a cap of its own (the space bar) is named in the page's language.
        if (key.cap === '') button.textContent = texts.spaceCap;
      } else {
        button.title = texts.digitTitle(button.dataset.key);
      }
    }
    if (noteLines.length > 0) noteBox.textContent = noteText();
    if (phase === 'loading') message.textContent = texts.loading;
    else if (phase === 'waiting' && !overlay.hidden) message.textContent = startText();
    else if (phase === 'ended') message.textContent = texts.ended(status);
  }

  // --- The sound: the program renders samples; they are scheduled a little ahead of what
  // plays, so the program's waits on the sound follow what the speakers have played. ---

  const audio = {
    ctx: null,
    gain: null,
    muted: false,
    flowing: false,         // samples are scheduled without a break
    end: 0,                 // where the scheduled samples end, in the context's time
    sources: new Set(),
    clockSeen: 0,           // the audio clock at the last look, and when it last moved
    clockMoved: 0,
    freeFrom: 0,            // without sound: real time from which samples are owed
    freeGiven: 0,
    quietSince: 0,          // when the beeper fell silent
    resting: false,         // the context is suspended for the silence
    wakingSince: 0,         // when the context was asked to play again
    underruns: 0,
    buffers: 0,

    open() {
      if (this.ctx) return true;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return false;
      try {
        this.ctx = new Context({sampleRate: machine.sampleRate, latencyHint: 'interactive'});
      } catch {
        try { this.ctx = new Context(); } catch { return false; }
      }
      this.gain = this.ctx.createGain();
      this.gain.connect(this.ctx.destination);
      this.setMuted(this.muted);
      return true;
    },
    // Asks the context to play; the beeper waits for it meanwhile (wanted), so that the sound
    // that comes first is not lost.
    play() {
      if (!this.ctx || this.ctx.state === 'running') return;
      if (this.wakingSince === 0) this.wakingSince = performance.now();
      this.ctx.resume().catch(() => {});
    },
    setMuted(on) {
      this.muted = on;
      if (this.gain) this.gain.gain.value = on ? 0 : 1;
    },
    // The context plays and its clock moves.
    live() {
      if (!this.ctx || this.ctx.state !== 'running') return false;
      const now = performance.now();
      if (this.ctx.currentTime !== this.clockSeen) {
        this.clockSeen = this.ctx.currentTime;
        this.clockMoved = now;
      }
      return now - this.clockMoved < kStall;
    },
    wanted(quiet, most) {
      const now = performance.now();
      if (quiet) {
        // Silence: nothing is scheduled, and after a while the context rests (its rendering
        // costs CPU even when it plays nothing).
        this.flowing = false;
        this.freeFrom = 0;
        if (this.quietSince === 0) this.quietSince = now;
        if (!this.resting && this.ctx && this.ctx.state === 'running' &&
            now - this.quietSince > kRestAfter) {
          this.resting = true;
          this.ctx.suspend().catch(() => {});
        }
        return 0;
      }
      this.quietSince = 0;
      if (this.resting) {
        this.resting = false;
        this.wakingSince = now;
        this.ctx.resume().catch(() => {});
      }
      if (this.wakingSince !== 0) {
        // The beeper waits until the context plays again, so that no sound is lost.
        if (this.ctx.state !== 'running' && now - this.wakingSince < kWakeWait) return 0;
        this.wakingSince = 0;
        this.clockSeen = this.ctx.currentTime;
        this.clockMoved = now;
      }
      if (!this.live()) {
        // Nothing reaches the speakers: real time paces the beeper, and its samples are dropped.
        this.flowing = false;
        if (this.freeFrom === 0) {
          this.freeFrom = now;
          this.freeGiven = 0;
          return 0;
        }
        const owed = Math.floor((now - this.freeFrom) * machine.sampleRate / 1000) -
                     this.freeGiven;
        return Math.max(0, Math.min(most, owed));
      }
      this.freeFrom = 0;
      const t = this.ctx.currentTime;
      if (!this.flowing || this.end < t) {
        if (this.flowing) this.underruns++;
        this.end = t + kLead / 2;
        this.flowing = true;
      }
      const ahead = this.end - t;
      if (ahead >= kLead) return 0;
      return Math.min(most, Math.ceil((kLead - ahead) * machine.sampleRate));
    },
    push(samples) {
      if (!this.flowing) {
        this.freeGiven += samples.length;
        return;
      }
      const buffer = this.ctx.createBuffer(1, samples.length, machine.sampleRate);
      const channel = buffer.getChannelData(0);
      for (let i = 0; i < samples.length; ++i) channel[i] = samples[i] / 32768;
      const source = this.ctx.createBufferSource();
      source.buffer = buffer;
      source.connect(this.gain);
      source.start(this.end);
      source.onended = () => this.sources.delete(source);
      this.sources.add(source);
      this.end += samples.length / machine.sampleRate;
      this.buffers++;
    },
    stop() {
      for (const source of this.sources) source.stop();
      this.sources.clear();
      this.flowing = false;
      this.freeFrom = 0;
    },
  };

  // --- The overlay over the picture. ---

  function show(text, button, defaultsButton = false) {
    message.textContent = text;
    again.hidden = !button;
    defaults.hidden = !defaultsButton;
    overlay.hidden = false;
  }

  function hide() {
    overlay.hidden = true;
  }

  // --- Starting the program: on the first key or tap, which lets the sound start. ---

  function startText() {
    return texts.start(matchMedia('(pointer: coarse)').matches,
                       Boolean(window.AudioContext || window.webkitAudioContext));
  }

  // The start overlay: the program waits for a key or a tap, which lets the sound start.
  function askForStart() {
    show(startText(), false);
    registerWorker();
  }

  function start() {
    if (phase !== 'waiting' && phase !== 'ended' && phase !== 'failed') return;
    // Options refused stay refused: only the defaults start the program then.
    if (phase === 'failed' && optionsRefused !== '') return;
    phase = 'starting';
    if (view.fullscreen && !document.fullscreenElement) {
      view.fullscreen = false;
      toggleFullscreen();
    }
    // The program starts at once; its sound waits for the context to play.
    if (audio.open()) audio.play();
    startWanted = true;
    wake();
  }

  // True when the program may start again for a changed switch: at once when it has had no key
  // since its start, else when the player agrees to lose what the run has counted.
  function mayRestart() {
    return phase !== 'running' || !keysTaken || window.confirm(texts.restartAsk);
  }

  function restart() {
    if (phase === 'running') {
      restartWanted = true;
      startWanted = true;
      wake();
    }
  }

  // --- The picture: as large as the room lets it, centred on black; at the largest whole scale
  // instead where that fills most of the room. ---

  const kWholeShare = 0.875;  // a whole scale is taken when it fills this much of the room
  const kMostMultiple = 8;    // the canvas is at most this multiple of the frame

  // The picture's size is worked out again before the next frame is shown, or at the next
  // animation frame: what changes the room together (texts, switches, the keys) takes one layout
  // of the page, not one each.
  let layoutWanted = false;
  function layoutSoon() {
    if (layoutWanted) return;
    layoutWanted = true;
    requestAnimationFrame(() => {
      if (layoutWanted) layout();
    });
  }

  function layout() {
    layoutWanted = false;
    const area = stage.getBoundingClientRect();
    const width = frame.width;
    const height = view.aspect43 && machine ? machine.stretchedHeight : frame.height;
    // In device pixels: the room, and the scale the picture takes in it.
    const ratio = window.devicePixelRatio || 1;
    const fit = Math.min(area.width / width, area.height / height) * ratio;
    const whole = Math.floor(fit + 1e-6);
    const scale = view.scale > 0 ? view.scale * ratio
                                 : whole >= 1 && whole >= fit * kWholeShare ? whole : fit;
    picture.style.width = `${width * scale / ratio}px`;
    picture.style.height = `${height * scale / ratio}px`;
    // The scales across and down, in device pixels a frame pixel.
    const down = scale * height / frame.height;
    const isWhole = (value) => Math.abs(value - Math.round(value)) < 1e-6;
    const blocks = isWhole(scale) && isWhole(down);
    canvas.classList.toggle('blocks', blocks);
    const wanted = blocks ? 1 : Math.min(kMostMultiple, Math.max(1, Math.ceil(down - 1e-6)));
    if (wanted !== multiple || canvas.width !== frame.width * wanted) {
      multiple = wanted;
      canvas.width = frame.width * multiple;
      canvas.height = frame.height * multiple;
      // (Before the program's first frame there is nothing to show: the canvas is black.)
      if (figures.frames > 0) showFrame();
    }
  }

  // The frame onto the canvas, each of its pixels a block of multiple x multiple.
  function showFrame() {
    screen2d.imageSmoothingEnabled = false;
    screen2d.drawImage(frame, 0, 0, canvas.width, canvas.height);
  }

  // Rows top to top + rows of the frame onto the canvas, as showFrame shows them.
  function showRows(top, rows) {
    screen2d.imageSmoothingEnabled = false;
    screen2d.drawImage(frame, 0, top, frame.width, rows,
                       0, top * multiple, canvas.width, rows * multiple);
  }

  // The digit keys of answer mode, its TAB for the statistics, and its history's buttons.
  function showDigits(on) {
    view.answer = on;
    pad.classList.toggle('answer', on);
    for (const button of pad.querySelectorAll('.answer-key')) button.hidden = !on;
    $('answer').checked = on;
    $('review-switch').hidden = !on;
    $('history').hidden = !(on && view.history);
    showLegend();
    layoutSoon();
  }

  function showLegend() {
    const byToken = new Map(keyTable.map((key) => [key.token, key]));
    const tokens = ['HELP', 'HOME', 'ROLLUP', 'ROLLDOWN', ...(view.answer ? ['TAB'] : [])];
    $('legend').textContent = tokens.map((token) => byToken.get(token)).filter(Boolean)
        .map((key) => `${key.pc}: ${key.label}`).join(' · ');
  }

  // --- A line the page has to say: of the history, or what the program wrote on its
  // standard error. It lies over the top of the stage, so that coming and going it moves
  // nothing, and goes a while after its last line, or when clicked. ---

  const kNoteFor = 10000;  // ms a note shows after its last line
  const kNoteFade = 600;   // ms it takes to fade out
  const kNoteLines = 3;    // the program's lines shown together, the newest last
  const noteBox = $('note');
  noteBox.style.transitionDuration = `${kNoteFade}ms`;
  let noteLines = [];
  let noteTimer = 0;

  // The note's lines: the program's as it wrote them, the page's as functions of the texts, so
  // that a change of language says them again in the new one.
  function noteText() {
    return noteLines.map((line) => typeof line === 'function' ? line(texts) : line).join('\n');
  }

  function showNote(lines) {
    noteLines = lines.slice(-kNoteLines);
    noteBox.textContent = noteText();
    noteBox.hidden = false;
    noteBox.classList.remove('fading');
    clearTimeout(noteTimer);
    noteTimer = setTimeout(() => {
      noteBox.classList.add('fading');
      noteTimer = setTimeout(dismissNote, kNoteFade);
    }, kNoteFor);
  }

  function dismissNote() {
    clearTimeout(noteTimer);
    noteLines = [];
    noteBox.textContent = '';
    noteBox.hidden = true;
    noteBox.classList.remove('fading');
  }

  // The outcome of what the player did, in place of what the note said: `say(texts)` gives it.
  function note(say) {
    showNote([say]);
  }

  // A line of the program's, below the ones it wrote just before (which stay to be read).
  function noteLine(text) {
    showNote([...noteLines, text]);
  }

  noteBox.addEventListener('click', dismissNote);

  function showPad(on) {
    pad.hidden = !on;
    app.classList.toggle('with-pad', on);
    $('keys').setAttribute('aria-pressed', String(on));
    layoutSoon();
  }

  // --- Keys. ---

  function push(entry) {
    if (phase !== 'running' || keys.length >= machine.keyQueue) return;
    keys.push(entry);
    keysTaken = true;
    wake();
  }

  // Something for the program: it need not sleep on.
  function wake() {
    if (sleeper) sleeper(true);
  }

  window.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey) return;  // the browser's own shortcuts
    if (event.key === 'F11' || (event.altKey && event.key === 'Enter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.altKey || event.isComposing) return;
    const programKey = keysByDom.has(event.key);
    if (phase === 'waiting' || phase === 'ended' || phase === 'failed') {
      if (phase === 'waiting' || event.key === 'Enter' || event.key === ' ') start();
      if (programKey) event.preventDefault();
      return;
    }
    if (programKey) {
      event.preventDefault();
      push('k' + (event.shiftKey ? 's' : '-') + event.key);
    } else if ([...event.key].length === 1) {
      push('k-' + event.key);
    }
  }, true);

  // A tap or click on the picture is Space.
  canvas.addEventListener('pointerdown', (event) => {
    if (phase !== 'running' || event.button !== 0) return;
    event.preventDefault();
    push('tSPACE');
  });

  overlay.addEventListener('click', () => start());
  again.addEventListener('click', (event) => {
    event.stopPropagation();
    start();
  });
  defaults.addEventListener('click', (event) => {
    event.stopPropagation();
    startWithDefaults();
  });

  for (const button of pad.querySelectorAll('[data-key]')) {
    let timer = 0;
    const release = () => {
      clearTimeout(timer);
      button.classList.remove('down');
    };
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      if (phase !== 'running') return;
      button.classList.add('down');
      push('t' + button.dataset.key);
      if (!('repeat' in button.dataset)) return;
      const repeat = () => {
        push('t' + button.dataset.key);
        timer = setTimeout(repeat, kRepeatEvery);
      };
      timer = setTimeout(repeat, kRepeatDelay);
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('pointerleave', release);
    button.addEventListener('click', () => {
      if (phase === 'waiting' || phase === 'ended' || phase === 'failed') start();
    });
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // --- The bar. ---

  $('colour').addEventListener('change', (event) => {
    if (!mayRestart()) {
      event.target.checked = !event.target.checked;
      return;
    }
    view.tail = event.target.checked ? '-C' : '';
    setQuery('tail', view.tail === '' ? null : view.tail);
    restart();
  });
  // Switches of the program's own options, in the address as the command line has them.
  $('digits').addEventListener('change', (event) => {
    if (!mayRestart()) {
      event.target.checked = !event.target.checked;
      return;
    }
    setQuery('digits', event.target.checked ? '' : null);
    restart();
  });
  $('review').addEventListener('change', (event) => {
    if (!mayRestart()) {
      event.target.checked = !event.target.checked;
      return;
    }
    setQuery('review', event.target.checked ? null : 'off');
    restart();
  });
  $('answer').addEventListener('change', (event) => {
    if (!mayRestart()) {
      event.target.checked = !event.target.checked;
      return;
    }
    setQuery('answer', event.target.checked ? '' : null);
    showDigits(event.target.checked);
    restart();
  });
  $('min-waits').addEventListener('change', (event) => {
    if (!mayRestart()) {
      event.target.value = new URLSearchParams(location.search).get('min-waits') || '1';
      return;
    }
    setQuery('min-waits', event.target.value === '1' ? null : event.target.value);
    restart();
  });
  $('lang').addEventListener('change', (event) => {
    if (!mayRestart()) {
      event.target.value = language();
      return;
    }
    setQuery('lang', event.target.value);
    applyLanguage();
    restart();
  });
  $('aspect').addEventListener('click', () => {
    view.aspect43 = !view.aspect43;
    $('aspect').setAttribute('aria-pressed', String(view.aspect43));
    setQuery('aspect', view.aspect43 ? '4:3' : null);
    keepOptions();
    layout();
  });
  $('mute').addEventListener('click', () => {
    audio.setMuted(!audio.muted);
    $('mute').setAttribute('aria-pressed', String(audio.muted));
    setQuery('mute', audio.muted ? '' : null);
    keepOptions();
  });

  // --- The history of answer mode: kept by history.js in the browser; its CSV is the
  // program's (tenpaku.wasm), as tenpaku-stats --csv writes it. ---

  const store = window.tenpakuHistory;
  store.onFailure = (line) => {
    console.warn(line);
    noteLine(line);
  };

  // The program's CSV of the rows, as tenpaku-stats --csv writes it ({text, skipped}: the rows
  // of the wrong form it left out).
  function csvOf(rows) {
    store.handoff = rows;
    window.Module._tenpaku_history_csv();
    const {csv: text, skipped} = store.handoff;
    store.handoff = null;
    return {text, skipped};
  }

  // The rows kept and a CSV's as one history ({rows, added, kept}, without rows when none is
  // added), or why the CSV cannot be taken ({error}).
  function merged(rows, csv) {
    store.handoff = {rows, csv, lang: language()};
    window.Module._tenpaku_history_merge();
    const result = store.handoff;
    store.handoff = null;
    return result;
  }

  // The store opened; false, with the reason said, when it cannot be.
  async function openStore() {
    const failure = await store.open(view.history.name, view.history.version);
    if (failure !== '') note((t) => t.unusable(failure));
    return failure === '';
  }

  function today() {
    const d = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
  }

  $('export').addEventListener('click', async () => {
    if (!view.history || !await openStore()) return;
    const rows = await store.rows();
    if (typeof rows === 'string') {
      note((t) => t.unusable(rows));
      return;
    }
    if (rows.length === 0) {
      note((t) => t.empty);
      return;
    }
    const csv = csvOf(rows);
    const url = URL.createObjectURL(new Blob([csv.text], {type: 'text/csv;charset=utf-8'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = `tenpaku-history-${today()}.csv`;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    note((t) => t.exported(rows.length - csv.skipped, csv.skipped));
  });

  $('import').addEventListener('click', () => $('import-file').click());
  $('import-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (!file || !view.history || !await openStore()) return;
    let outcome;
    try {
      const text = await file.text();
      outcome = await store.replace((rows) => {
        const result = merged(rows, text);
        return result.error !== undefined ? result.error : result;
      });
    } catch (failure) {
      note((t) => t.notImported(String(failure)));
      return;
    }
    if (typeof outcome === 'string') {
      note((t) => t.notImported(outcome));
      return;
    }
    note((t) => t.imported(outcome.added, outcome.kept));
    // The running program's figures and review hands are of the rows it read.
    if (outcome.added > 0) restart();
  });

  $('clear').addEventListener('click', async () => {
    if (!view.history || !window.confirm(texts.clearAsk) || !await openStore()) return;
    try {
      const outcome = await store.replace((rows) => rows.length > 0 ? {rows: []} : {});
      note((t) => t.cleared);
      if (outcome.rows) restart();
    } catch (failure) {
      note((t) => t.unusable(String(failure)));
    }
  });

  $('keys').addEventListener('click', () => {
    const on = pad.hidden;
    storage.set(kPadSaved, on ? 'on' : 'off');
    showPad(on);
  });

  const fullscreenElement = () => document.fullscreenElement || document.webkitFullscreenElement;
  function toggleFullscreen() {
    if (fullscreenElement()) {
      (document.exitFullscreen || document.webkitExitFullscreen).call(document);
      return;
    }
    const request = app.requestFullscreen || app.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(app, {navigationUI: 'hide'})).then(() => {
      // Escape belongs to the program; holding it leaves full screen.
      if (navigator.keyboard && navigator.keyboard.lock) {
        navigator.keyboard.lock(['Escape']).catch(() => {});
      }
    }).catch(() => {});
  }
  $('full').hidden = !(document.fullscreenEnabled || document.webkitFullscreenEnabled);
  $('full').addEventListener('click', toggleFullscreen);
  document.addEventListener('fullscreenchange', () => {
    if (!fullscreenElement() && navigator.keyboard && navigator.keyboard.unlock) {
      navigator.keyboard.unlock();
    }
  });

  // A switch clicked keeps no focus: the keys stay the program's, and no focus ring stays.
  for (const control of document.querySelectorAll('#bar button, #bar input')) {
    control.addEventListener('click', () => control.blur());
  }
  for (const control of document.querySelectorAll('#bar select')) {
    control.addEventListener('change', () => control.blur());
  }

  new ResizeObserver(layout).observe(stage);
  window.addEventListener('resize', layout);

  // The screen stays on while the program runs.
  let wakeLock = null;
  function keepAwake() {
    if (phase !== 'running' || wakeLock || !navigator.wakeLock) return;
    navigator.wakeLock.request('screen').then((lock) => {
      wakeLock = lock;
      lock.addEventListener('release', () => { wakeLock = null; });
    }).catch(() => {});
  }
  document.addEventListener('visibilitychange', () => {
    keepAwake();
    // Back from a hidden tab, whose timers the browser slowed: the program looks at once.
    if (document.visibilityState === 'visible') wake();
  });

  // The worker that keeps the page for use without a network, registered once the program has
  // shown its first frame or waits for the player's start: on the first visit its fetching of
  // every file would otherwise compete with the page's own loading.
  let workerRegistered = false;
  function registerWorker() {
    if (workerRegistered || !('serviceWorker' in navigator) || location.protocol === 'file:') {
      return;
    }
    workerRegistered = true;
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  // --- What the program calls. ---

  window.tenpakuPage = {
    // The machine's constants, once as the program starts; the canvas takes the screen's size.
    machine(constants) {
      machine = constants;
      if (frame.width !== machine.width || frame.height !== machine.height) {
        frame.width = machine.width;
        frame.height = machine.height;
        multiple = 0;
      }
      showAspectTitle();  // the page's other texts follow with the program's key table (init)
      layoutSoon();
    },
    // The address with the language the program is to take (the settings' when it keeps some).
    query() {
      const params = new URLSearchParams(location.search);
      if (params.has('lang') || storage.get(kSettings)) return location.search;
      return (location.search ? location.search + '&' : '?') + 'lang=' + language();
    },
    // The settings the program's settings page keeps, and keeping them.
    settings() {
      return storage.get(kSettings) || '';
    },
    keepSettings(text) {
      storage.set(kSettings, text);
    },
    init({keys: table, options}) {
      keyTable = table;
      keysByDom = new Map(table.filter((key) => key.dom !== '').map((key) => [key.dom, key]));
      const byToken = new Map(table.map((key) => [key.token, key]));
      for (const button of pad.querySelectorAll('[data-key]')) {
        const key = byToken.get(button.dataset.key);
        button.textContent = key ? key.cap : button.dataset.key;
        button.setAttribute('aria-label', key ? key.label : button.dataset.key);
      }
      applyLanguage();
      keepOptions(options.error);
      view.aspect43 = options.aspect43;
      view.history = options.history;
      view.scale = options.scale;
      view.fullscreen = options.fullscreen;
      view.tail = options.tail;
      $('aspect').setAttribute('aria-pressed', String(options.aspect43));
      audio.setMuted(options.mute);
      $('mute').setAttribute('aria-pressed', String(options.mute));
      $('colour').checked = options.tail === '-C';
      $('min-waits').value = String(options.minWaits);
      // The address's: these options are the program's, which the page only passes on.
      const query = new URLSearchParams(location.search);
      $('digits').checked = query.has('digits');
      $('review').checked = query.get('review') !== 'off';
      showDigits(options.answer);
      if (phase !== 'loading') return;
      phase = 'waiting';
      figures.ready = performance.now();
      // Where the browser lets sound start at once, no key is needed to begin; otherwise the
      // context's resume waits for a key or tap.
      const policy = navigator.getAutoplayPolicy && navigator.getAutoplayPolicy('audiocontext');
      if (policy === 'disallowed' || !audio.open()) {
        askForStart();
        return;
      }
      // A context that plays from its making (Chromium's, where sound may start without a key).
      if (audio.ctx.state === 'running') {
        start();
        return;
      }
      const allowed = audio.ctx.resume().then(() => true, () => false);
      const asked = new Promise((resolve) => setTimeout(() => resolve(false), kAutoplayWait));
      Promise.race([allowed, asked]).then((running) => {
        if (phase !== 'waiting') return;
        if (running) start(); else askForStart();
      });
    },
    // The program sleeps for `ms`; wakeUp(1) when something for it ends the sleep early.
    // `keyWait`: it sleeps in a key loop that found no key.
    sleep(ms, keyWait, wakeUp) {
      waitingForKey = keyWait;
      const done = (early) => {
        if (sleeper !== done) return;
        sleeper = null;
        clearTimeout(timer);
        if (early) queueMicrotask(() => wakeUp(1)); else wakeUp(0);
      };
      const timer = setTimeout(() => done(false), ms);
      sleeper = done;
      sleepMs = ms;
    },
    takeStart() {
      const wanted = startWanted;
      startWanted = false;
      return wanted;
    },
    takeRestart() {
      const wanted = restartWanted;
      restartWanted = false;
      return wanted;
    },
    nextKey() {
      return keys.length > 0 ? keys.shift() : null;
    },
    // A frame (`rgba`, the whole screen) that differs from the last one only in `rows` rows from
    // `top`: only those are drawn again.
    present(rgba, top, rows) {
      if (layoutWanted) layout();
      if (rows > 0) {
        frame2d.putImageData(new ImageData(rgba, frame.width, frame.height), 0, 0,
                             0, top, frame.width, rows);
        showRows(top, rows);
      }
      if (figures.firstFrame === null) {
        figures.firstFrame = performance.now();
        registerWorker();
      }
      figures.frames++;
    },
    audioOpen() {
      return audio.ctx !== null &&
             (audio.ctx.state === 'running' || audio.resting || audio.wakingSince !== 0);
    },
    audioWanted(quiet, most) {
      return audio.wanted(quiet, most);
    },
    audioPush(samples) {
      audio.push(samples);
    },
    audioStop() {
      audio.stop();
    },
    soundLog(line) {
      log.push(line);
    },
    started(colourTiles) {
      phase = 'running';
      status = null;
      log = [];
      endSnapshot = null;
      keys.length = 0;
      keysTaken = false;
      $('colour').checked = colourTiles;
      if (figures.started === null) figures.started = performance.now();
      hide();
      keepAwake();
    },
    ended(exitStatus, snapshot) {
      phase = 'ended';
      status = exitStatus;
      endSnapshot = snapshot;
      if (wakeLock) wakeLock.release().catch(() => {});
      show(texts.ended(exitStatus), true);
    },
    // The program could not start or run: `text` says why. Options of the address that it
    // refused are offered to be left for the defaults.
    failed(text) {
      phase = 'failed';
      if (optionsRefused !== '') show(text, false, true); else show(text, true);
    },
  };

  window.Module = {
    instantiateWasm(imports, receive) {
      programCode.then(async (module) => [await WebAssembly.instantiate(module, imports), module])
          .then(([instance, module]) => receive(instance, module),
                (error) => window.Module.onAbort(String(error)));
      return {};
    },
    print: (text) => console.log(text),
    // What the program says on its standard error is for the player.
    printErr: (text) => {
      console.warn(text);
      noteLine(text);
    },
    onAbort: (what) => {
      phase = 'failed';
      show(texts.stopped(what), false);
    },
  };

  // --- For the page's tests and measurements. ---

  window.tenpaku = Object.freeze({
    // The text of the screen as tenpaku-drive writes it (NAME.txt).
    snapshot() {
      const ptr = phase === 'running' ? window.Module._tenpaku_snapshot() : 0;
      if (!ptr) return endSnapshot;
      const text = window.Module.UTF8ToString(ptr);
      window.Module._free(ptr);
      return text;
    },
    // The snapshot while the program waits in a key loop that found no key (the screen as that
    // loop shows it, no drawing half done), or null; after the program's end, the last one.
    settledSnapshot() {
      return phase !== 'running' || waitingForKey ? window.tenpaku.snapshot() : null;
    },
    // The program's last frame (ImageData at the screen's size), and the canvas's multiple of it.
    frame: () => frame2d.getImageData(0, 0, frame.width, frame.height),
    multiple: () => multiple,
    // The lines of tenpaku-drive's sound.log for this run.
    soundLog: () => log.slice(),
    // null while the program runs, then its exit status.
    status: () => status,
    // Resolves once every row the program kept is committed to the browser's storage.
    historySettled: () => store.settled(),
    // The page's note, its lines joined by '\n' ('' once it has gone): the outcome of an
    // import, or why no history is kept.
    note: () => noteBox.textContent,
    figures: () => ({
      ...figures,
      phase,
      // The program sleeps until its start.
      waitingForStart: phase === 'waiting' && sleeper !== null,
      // How long the program's sleep under way is to last; 0 while it runs.
      sleepMs: sleeper !== null ? sleepMs : 0,
      audio: audio.ctx && {
        rate: audio.ctx.sampleRate,
        lead: kLead,
        baseLatency: audio.ctx.baseLatency,
        outputLatency: audio.ctx.outputLatency,
        underruns: audio.underruns,
        buffers: audio.buffers,
      },
    }),
  });

  applyLanguage();
  const padSaved = storage.get(kPadSaved);
  showPad(padSaved ? padSaved === 'on' : matchMedia('(pointer: coarse)').matches);
})();
