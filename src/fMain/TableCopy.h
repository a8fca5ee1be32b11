#pragma once

#include "fMain/InsertStatement.h"

#include <QString>
#include <cstddef>
#include <span>

class TIBQuery;

// What one table's copy did: the inserts the server took and those it refused.
struct TableCopyResult {
    std::string_view table;
    std::size_t copied = 0;
    std::size_t refused = 0;
    QString firstRefusal;   // the server's message for the first refused row
};

// Reads every row of the table through the source query (reopened first) and runs
// one insert per row through the target query, going on after a refused row; then
// commits the target transaction, keeping its context, and reopens the target query.
// Only the insert step (the row's texts, its statement, running it) is protected: a
// value without an exact text refuses its row like the server does; any other
// failure leaves at once.
TableCopyResult CopyTable(const CopiedTable& table, TIBQuery& source, TIBQuery& target);

// "Часть записей не скопирована:" and a line per table, each table with refusals
// followed by the message for its first refused row.
QString RefusalReport(std::span<const TableCopyResult> results);
