// What only the SQLite store of the history does (a build with TENPAKU_HISTORY).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "progress/history.h"

// Reads every row and puts what `change` makes of them in their place, ids as it leaves them;
// the rows that another program keeps meanwhile follow them, with ids above theirs. The rows are
// written in batches of short transactions and take the place of the old ones in one, so that a
// program keeping its problems meanwhile never waits long; readers see the old rows or the new.
// `change` returns false to leave the rows as they are. False with `error` (and the rows as they
// were) when that fails.
bool RewriteHistory(History& history,
                    const std::function<bool(std::vector<HistoryRow>& rows)>& change,
                    std::string& error);

// Visits every row of the right form (HistoryRowFault) in the order judged, one at a time as the
// file is read, holding none of them; `skipped` counts the rows of the wrong form left out. False
// with `error` when the file could not be read (the rows visited before then stand).
bool VisitHistoryRows(const History& history,
                      const std::function<void(const HistoryRow& row)>& visit, std::size_t& skipped,
                      std::string& error);

// False when a history opened for reading with no program keeping it (read as it stood, which
// leaves nothing beside it) was changed since: a program that began keeping meanwhile moved its
// log into it, and what was read may not be whole.
bool HistoryStoodStill(const History& history);
