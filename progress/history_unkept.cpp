// The history in a build without SQLite: it can never be kept or read.
#include "progress/history.h"

// Empty but complete, so that the unique_ptr in History can destroy it where the destructor is
// defined below.
struct History::Impl {};

History::History(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
History::~History() = default;

namespace {
constexpr const char* kUnkept = "this build of tenpaku keeps no history (built without SQLite)";
}  // namespace

// Fails whatever the path, and a null pointer with the reason in `error` is the sole outcome.
std::unique_ptr<History> History::Open(const std::string&, bool, std::string& error) {
  error = kUnkept;
  return nullptr;
}

std::unique_ptr<History> History::OpenForReading(const std::string&, std::string& error) {
  error = kUnkept;
  return nullptr;
}

// Returned by reference, so the empty string is static and outlives the call.
const std::string& History::Path() const {
  static const std::string kNone;
  return kNone;
}

bool History::Keeping() const {
  return false;
}

bool History::Keep(HistoryRow&) {
  return false;
}

int History::Unkept() const {
  return 0;
}

void History::ReadAhead() {}

// Rows left from an earlier read are cleared, so a caller ignoring the result sees none.
bool History::ReadRows(std::vector<HistoryRow>& rows, std::string& error, int) const {
  rows.clear();
  error = kUnkept;
  return false;
}

const std::vector<HistoryRow>& History::Rows(int) const {
  static const std::vector<HistoryRow> kNone;
  return kNone;
}
