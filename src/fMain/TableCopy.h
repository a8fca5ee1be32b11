#pragma once

#include "fMain/InsertStatement.h"

#include <QString>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

class TIBQuery;

// The rows of one table's copy that the target refused for one reason.
struct RefusalKind {
    // A server error: its status codes in order; the tool's own refusal: the
    // exception's class name.
    std::string key;
    std::size_t count = 0;
    QString firstMessage;   // the message for the first row of this kind
};

// What one table's copy did: the inserts the server took and those it refused.
struct TableCopyResult {
    std::string_view table;
    std::size_t copied = 0;
    std::size_t refused = 0;
    std::vector<RefusalKind> kinds;   // in the order first met
};

// Reads every row of the table through the source query (reopened first) and runs
// one insert per row through the target query, going on after a refused row; then
// commits the target transaction, keeping its context, and reopens the target query.
// Only the insert step (the row's texts, its statement, running it) is protected: a
// value without an exact text refuses its row like the server does, and a lost
// target connection is no refusal. Any other failure commits (retaining) what was
// inserted and leaves at once. The result
// is filled as the walk goes, so it holds the refusals so far when the walk fails.
void CopyTable(const CopiedTable& table, TIBQuery& source, TIBQuery& target, TableCopyResult& result);

// "Часть записей не скопирована:" and a line per table; below each table with
// refusals a line per kind, its count and first message, at most kMaxReportedKinds
// of them and then "…".
QString RefusalReport(std::span<const TableCopyResult> results);
inline constexpr std::size_t kMaxReportedKinds = 5;
