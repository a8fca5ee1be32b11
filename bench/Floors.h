#pragma once

#include "Catalogue.h"

#include <QString>

// What the tool's copy is measured against, each into its own empty target.
namespace bench {

// Writes the system's dirty pages out, so that a measurement does not pay for the
// writes of what ran before it (the source's fill, a script file).
void Settle();

// One insert text per row through isc_dsql_execute_immediate, one transaction.
double ExecuteImmediate(const QString& target, const std::vector<std::string>& inserts);

// The same insert texts through Firebird's object API, IAttachment::execute, on a
// connection made through the same loaded client library; one transaction.
double AttachmentExecute(const QString& target, const std::vector<std::string>& inserts);

// One prepared INSERT with parameters per table, executed per row, one transaction.
// Also fills the source database.
double PreparedInsert(const QString& target, const Catalogue& catalogue);

// isql-fb running a script of the insert texts.
double IsqlScript(const QString& target, const std::vector<std::string>& inserts);

} // namespace bench
