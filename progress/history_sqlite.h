// What only the SQLite store of the history does (a build with TENPAKU_HISTORY).
#pragma once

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
