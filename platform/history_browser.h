// The history in the browser: the rows of answer mode kept in the page's IndexedDB by its
// history store (page/history.js), each row an object whose properties are named as the
// history's columns.
#pragma once

#include <emscripten/val.h>

#include "platform/history.h"

// A row as the store keeps it (the id left out when `withId` is false: the store gives one).
emscripten::val HistoryObjectOf(const HistoryRow& row, bool withId = true);
// A row the store kept; false when a property has the wrong type (a property missing keeps
// the field's default: a row of an older schema).
bool HistoryRowOf(const emscripten::val& object, HistoryRow& row);
// Every row of a list of such objects that reads (`skipped` counts the rest).
std::vector<HistoryRow> HistoryRowsOf(const emscripten::val& objects, std::size_t& skipped);
