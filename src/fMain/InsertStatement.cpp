/*
 * Builds the text of one INSERT from a table description and a row of optional texts, and defines
 * the two descriptions the copy runs with, each pairing a select with the columns its insert
 * names.
 */
#include "fMain/InsertStatement.h"

namespace {

constexpr std::array<std::string_view, 4> kPartTreeColumns{"ID", "NAME", "PARENT", "TREELEVEL"};
constexpr std::array<std::string_view, 6> kPartColumns{"ID", "IDPartTree", "Name", "Number", "UnitDimension", "Unit"};

} // namespace

const CopiedTable kPartTreeTable{"PARTTREE", "select * from PARTTREE", kPartTreeColumns};
const CopiedTable kPartTable{"PART", "select * from PART", kPartColumns};

std::string InsertStatement(const CopiedTable& table, std::span<const std::optional<std::string_view>> values)
{
    std::string sql;
    // A first guess, not a limit: 64 + 6 * 24 = 208 bytes for PART.
    sql.reserve(64 + table.columns.size() * 24);
    sql += "INSERT INTO ";
    sql += table.name;
    sql += " (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i)
            sql += ", ";
        sql += table.columns[i];
    }
    sql += ") VALUES (";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            sql += ", ";
        if (!values[i]) {
            sql += "NULL";
            continue;
        }
        sql += '\'';
        // O'Neil becomes 'O''Neil'; an empty text becomes '', not NULL.
        for (const char c : *values[i]) {
            sql += c;
            if (c == '\'')
                sql += '\'';
        }
        sql += '\'';
    }
    sql += ')';
    return sql;
}
