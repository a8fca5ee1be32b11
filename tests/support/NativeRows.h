#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// Values passed to and from the server in their binary form, through an attachment
// of this process and statements of their own: no value text of the tool in between.
namespace nativerows {

// A DOUBLE PRECISION as its 64 bits, a FLOAT as its 32, an integer as its value
// (two's complement); nullopt for null.
using Value = std::optional<std::uint64_t>;
using Row = std::vector<Value>;

Value Bits(double value);
Value Bits(float value);

// Every row of the select, committed afterwards.
std::vector<Row> Read(const QString& database, const QByteArray& select);

// How a parameter is passed: BIGINT, DOUBLE PRECISION or FLOAT.
enum class Kind { Integer, Double, Float };

// Runs one prepared statement with parameters of the given kinds once per row, in
// one transaction, committed at the end.
void Insert(const QString& database, const QByteArray& insert, const std::vector<Kind>& kinds,
            const std::vector<Row>& rows);

} // namespace nativerows
