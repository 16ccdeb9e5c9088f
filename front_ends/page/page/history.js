// The history of answer mode in the browser: every judged problem kept in IndexedDB, as the
// desktop keeps it in an SQLite file. A database of the history's name, whose version is made of
// the history's schema version and the store's own layout (databaseVersion), holds one object
// store, 'problems', of rows keyed by id, each property named as the history's column, with an
// index on the tile count ('tile_count'), through which a run reads the rows of its size alone. The program (history_browser.cpp) opens it, reads its
// rows and adds one for every problem it judges; the page exports, imports and clears it. When
// the page replaces the rows it says so on a BroadcastChannel of the history's name, so that
// other tabs of the same history read them again.
'use strict';

window.tenpakuHistory = (() => {
  const kStore = 'problems';
  const kBySize = 'tile_count';  // the index on the tile count, and the column it indexes
  // The store's layout beyond the rows' schema: 1, the index on the tile count. A database of an
  // earlier layout (or of a schema version alone, as the first pages opened it) is upgraded.
  const kLayout = 1;
  const kLayouts = 16;  // layouts a schema version has room for
  const kBlockedWait = 3000;  // ms an open waits for other tabs to let go of an older version

  let db = null;
  let dbName = '';
  let opening = null;  // the open under way: a promise of '' or the reason it failed
  let channel = null;  // to the other tabs of the history
  let pending = 0;     // rows added and not yet committed
  let settledWaiters = [];

  // Why a request failed, in words for the player.
  function reason(error) {
    const name = error && error.name;
    if (name === 'VersionError') return 'it was written by a newer tenpaku; it is left as it is';
    if (name === 'QuotaExceededError') return 'the browser\'s storage for this page is full';
    if (name === 'InvalidStateError' || name === 'SecurityError' || name === 'UnknownError') {
      return 'the browser keeps no storage for this page (private browsing?)';
    }
    return (error && error.message) || String(error);
  }

  function settle() {
    if (pending !== 0) return;
    const waiters = settledWaiters;
    settledWaiters = [];
    for (const resolve of waiters) resolve();
  }

  // A transaction on the store; its promise has the value of `work`'s last request, or fails
  // with the reason.
  function transact(mode, work) {
    return new Promise((resolve, reject) => {
      let tx;
      try {
        tx = db.transaction(kStore, mode);
      } catch (error) {
        reject(reason(error));
        return;
      }
      let result;
      tx.oncomplete = () => resolve(result);
      tx.onabort = () => reject(tx.error ? reason(tx.error) : 'it was not changed');
      work(tx.objectStore(kStore), (value) => { result = value; }, tx);
    });
  }

  const history = {
    // Moves when the page changes the rows (an import, a clearing), here or in another tab of
    // the same history: the program reads them again.
    generation: 0,
    // Why keeping stopped; '' while it keeps.
    failure: '',
    // What the page and the program hand each other: rows for the program's CSV, and back.
    handoff: null,
    // Said when keeping fails (the page shows it).
    onFailure: (line) => console.warn(line),

    // Opens the history `name` of schema `version`; '' or why it cannot be kept.
    open(name, version) {
      if (opening && dbName === name) return opening;
      dbName = name;
      opening = new Promise((resolve) => {
        if (!window.indexedDB) {
          resolve('the browser keeps no storage for this page');
          return;
        }
        let request;
        try {
          request = indexedDB.open(name, history.databaseVersion(version));
        } catch (error) {
          resolve(reason(error));
          return;
        }
        let blocked = 0;
        request.onupgradeneeded = () => {
          const upgrading = request.result;
          const store = upgrading.objectStoreNames.contains(kStore)
              ? request.transaction.objectStore(kStore)
              : upgrading.createObjectStore(kStore, {keyPath: 'id', autoIncrement: true});
          // The rows kept stay as they are; the browser indexes them as it upgrades.
          if (!store.indexNames.contains(kBySize)) store.createIndex(kBySize, kBySize);
          // Rows of an older schema read with the defaults of the columns added since.
        };
        request.onblocked = () => {
          blocked = setTimeout(() => resolve(
              'it is held open by another tab of an older tenpaku; close it and start again'),
              kBlockedWait);
        };
        request.onerror = () => {
          clearTimeout(blocked);
          resolve(reason(request.error));
        };
        request.onsuccess = () => {
          clearTimeout(blocked);
          const opened = request.result;
          if (!opened.objectStoreNames.contains(kStore)) {
            opened.close();
            resolve('it is not a history of tenpaku; it is left as it is');
            return;
          }
          db = opened;
          if (channel) channel.close();
          channel = window.BroadcastChannel ? new BroadcastChannel(name) : null;
          if (channel) channel.onmessage = () => { history.generation++; };
          // A newer page asks for the database: this one lets go, and keeps no more.
          db.onversionchange = () => {
            db.close();
            history.failure = 'a newer tenpaku opened it in another tab';
          };
          // Rows kept are worth keeping through the browser's clean-ups of storage.
          if (navigator.storage && navigator.storage.persist) {
            navigator.storage.persist().catch(() => {});
          }
          resolve('');
        };
      });
      opening.then((failure) => {
        if (failure !== '') opening = null;
      });
      return opening;
    },

    // The database's version for the history's schema `version`.
    databaseVersion: (version) => version * kLayouts + kLayout,

    // The rows of `tileCount` tiles (every row for 0), in the order of their ids; or why they
    // cannot be read.
    async rows(tileCount = 0) {
      try {
        return await transact('readonly', (store, done) => {
          const request = tileCount > 0 ? store.index(kBySize).getAll(tileCount) : store.getAll();
          request.onsuccess = () => done(request.result);
        });
      } catch (failure) {
        return String(failure);
      }
    },

    // The id of the last row kept (0 for none); or why it cannot be read.
    async lastId() {
      try {
        return await transact('readonly', (store, done) => {
          const request = store.openKeyCursor(null, 'prev');
          request.onsuccess = () => done(request.result ? request.result.primaryKey : 0);
        });
      } catch (failure) {
        return String(failure);
      }
    },

    // Adds a row (the store gives its id) and returns at once; a failure is said once, and
    // nothing more is kept.
    add(row) {
      if (history.failure !== '' || !db) return;
      pending++;
      transact('readwrite', (store) => store.add(row)).catch((failure) => {
        if (history.failure !== '') return;
        history.failure = failure;
        history.onFailure(`tenpaku: history ${dbName}: ${failure}; this run keeps no more history`);
      }).finally(() => {
        pending--;
        settle();
      });
    },

    // Replaces every row by what `change` makes of them, in one transaction: `change` is
    // given the rows and returns an object whose `rows` are the new ones; without `rows`, or
    // as a string (why not), it leaves the rows as they are and nothing is written. Resolves
    // with `change`'s result; fails with the reason.
    async replace(change) {
      let outcome;
      await transact('readwrite', (store, done, tx) => {
        const request = store.getAll();
        request.onsuccess = () => {
          outcome = change(request.result);
          if (typeof outcome === 'string') {
            tx.abort();
            return;
          }
          if (outcome.rows === undefined) return;
          store.clear();
          for (const row of outcome.rows) store.put(row);
        };
      }).catch((failure) => {
        if (typeof outcome !== 'string') throw failure;
      });
      if (typeof outcome !== 'string' && outcome.rows !== undefined) {
        history.generation++;
        if (channel) channel.postMessage('replaced');
      }
      return outcome;
    },

    // The rows' fields for the program, column by column (history_browser.cpp): the number
    // and flag fields of every row in `numbers` (true and false as 1 and 0, -1 for a field
    // missing, NaN for one of the wrong type), its text fields in `texts`, each followed by
    // '\x1f' (and '\x1e' in place of a text of the wrong type).
    pack(rows, names, kinds) {
      let columns = 0;
      for (const kind of kinds) if (kind !== 's') ++columns;
      const numbers = new Float64Array(rows.length * columns);
      const texts = [];
      let n = 0;
      for (const row of rows) {
        const fields = row !== null && typeof row === 'object' ? row : {};
        for (let c = 0; c < names.length; ++c) {
          const value = fields[names[c]];
          if (kinds[c] === 's') {
            texts.push(value === undefined || value === null ? ''
                : typeof value === 'string' && !/[\x1e\x1f]/.test(value) ? value : '\x1e');
          } else {
            numbers[n++] = value === undefined || value === null ? -1
                : typeof value === 'number' ? value
                : typeof value === 'boolean' && kinds[c] === 'b' ? Number(value) : NaN;
          }
        }
      }
      return {count: rows.length, numbers,
              texts: texts.length === 0 ? '' : texts.join('\x1f') + '\x1f'};
    },

    // Rows from the program, packed as `pack` packs them, as the store keeps them.
    unpack({names, kinds, count, numbers, texts}) {
      const words = texts.split('\x1f');
      const rows = [];
      let n = 0;
      let t = 0;
      for (let i = 0; i < count; ++i) {
        const row = {};
        for (let c = 0; c < names.length; ++c) {
          if (kinds[c] === 's') row[names[c]] = words[t++];
          else if (kinds[c] === 'b') row[names[c]] = numbers[n++] !== 0;
          else row[names[c]] = numbers[n++];
        }
        rows.push(row);
      }
      return rows;
    },

    // Resolves once every row added has been committed (or has failed).
    settled() {
      return new Promise((resolve) => {
        settledWaiters.push(resolve);
        settle();
      });
    },
  };
  return history;
})();
