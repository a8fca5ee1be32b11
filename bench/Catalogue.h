#pragma once

#include "fMain/InsertStatement.h"

#include <QString>
#include <optional>
#include <string>
#include <vector>

// The benchmark's catalogue, generated in memory: the same values go into the
// source database and into the insert texts of the floors measured beside the tool.
namespace bench {

using Row = std::vector<std::optional<std::string>>;

struct Catalogue {
    std::vector<Row> partTree;
    std::vector<Row> part;
};

// parts PART rows under nodes PARTTREE nodes; names of 20 to 60 bytes in code page
// 1251, some with single quotes, some nulls. The same seed gives the same data.
Catalogue Generate(int parts, int nodes, unsigned seed = 1);

extern const char* const kDdl;

// Creates an empty database with the catalogue tables (isql-fb, embedded engine).
void CreateDatabase(const QString& path);

// The tool's insert text for one row.
std::string InsertText(const CopiedTable& table, const Row& row);

// Runs isql-fb on a script; returns false when it fails.
bool RunIsql(const QString& scriptPath, QString* output = nullptr);

} // namespace bench
