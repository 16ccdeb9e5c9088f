// The history in the browser: the rows of answer mode kept in the page's IndexedDB by its
// history store (page/history.js), each row an object whose properties are named as the
// history's columns. The page's export and import of CSV (tenpaku_history_csv and
// tenpaku_history_merge, which page/page.js calls) are here too.
#pragma once

#include <emscripten/val.h>

#include <cstddef>
#include <vector>

#include "progress/history.h"

// A list of rows as the store keeps them.
emscripten::val HistoryObjectsOf(const std::vector<HistoryRow>& rows);
// Every row of a list the store kept that reads: a property missing keeps the field's default
// (a row of an older schema); a row with a property of the wrong type, or without a tile count,
// is left out and counted in `skipped`.
std::vector<HistoryRow> HistoryRowsOf(const emscripten::val& objects, std::size_t& skipped);
