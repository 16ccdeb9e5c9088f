// What only the SQLite store of the history does (a build with TENPAKU_HISTORY).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "progress/history.h"

// Reads every row and puts what `change` makes of them in their place, ids as it leaves them, in
// one transaction, so that no row that another program keeps meanwhile is lost; `change` returns
// false to leave the rows as they are. False with `error` (and the rows as they were) when that
// fails.
bool RewriteHistory(History& history,
                    const std::function<bool(std::vector<HistoryRow>& rows)>& change,
                    std::string& error);
