/*
 * Talks to the Firebird client API directly, so that tests can compare stored values bit by bit.
 * Read and Insert each open a Side, prepare one RawStatement on its transaction, and move values
 * between Row and the 8-byte slots that the statement's XSQLDA points to. The statement owns both
 * descriptor and slots, so those pointers last no longer than it does. Errors in the status vector
 * go through ibx::Check.
 */
#include "support/NativeRows.h"

#include "ibx/ClientApi.h"
#include "support/Side.h"

#include <bit>
#include <cstring>
#include <gtest/gtest.h>

namespace nativerows {

namespace {

// A statement of its own on the side's connection and transaction.
class RawStatement {
public:
    RawStatement(Side& side, const QByteArray& sql)
        : side_(side)
    {
        side_.tr.CheckStarted();
        ISC_STATUS_ARRAY status{};
        api_.dsql_allocate_statement(status, side_.db.Handle(), &handle_);
        ibx::Check(status);
        api_.dsql_prepare(status, side_.tr.Handle(), &handle_, static_cast<unsigned short>(sql.size()),
                          sql.constData(), 1, nullptr);
        ibx::Check(status);
    }
    ~RawStatement()
    {
        ISC_STATUS_ARRAY status{};
        api_.dsql_free_statement(status, &handle_, DSQL_drop);
    }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // Describes the result columns, each bound to a slot of its own.
    XSQLDA* DescribeColumns()
    {
        // Starts with room for one column and grows to the count the server reports: with five
        // columns the first pass gives sqld 5, and the second describes them all.
        for (short n = 1;;) {
            XSQLDA* sqlda = Area(out_, n);
            ISC_STATUS_ARRAY status{};
            api_.dsql_describe(status, &handle_, 1, sqlda);
            ibx::Check(status);
            if (sqlda->sqld <= n) {
                Bind(sqlda, outData_, outNulls_);
                return sqlda;
            }
            n = sqlda->sqld;
        }
    }
    // Parameters of the given kinds, each bound to a slot of its own.
    XSQLDA* Parameters(const std::vector<Kind>& kinds)
    {
        // The types come from the caller and not from a describe, so the server converts each
        // value to its column's type.
        XSQLDA* sqlda = Area(in_, static_cast<short>(kinds.size()));
        sqlda->sqld = static_cast<short>(kinds.size());
        for (std::size_t i = 0; i < kinds.size(); ++i)
            sqlda->sqlvar[i].sqltype = kinds[i] == Kind::Float ? SQL_FLOAT : kinds[i] == Kind::Double ? SQL_DOUBLE : SQL_INT64;
        Bind(sqlda, inData_, inNulls_);
        return sqlda;
    }
    isc_stmt_handle* Handle() noexcept { return &handle_; }
    const ibx::ClientApi& api_ = ibx::Api();

private:
    static XSQLDA* Area(std::vector<std::int64_t>& area, short n)
    {
        // Rounds the byte length up to whole 8-byte elements, 20 bytes giving 3, which also aligns
        // the structure. The returned pointer is invalid once the vector is assigned again.
        area.assign((XSQLDA_LENGTH(n) + 7) / 8, 0);
        auto* sqlda = reinterpret_cast<XSQLDA*>(area.data());
        sqlda->version = SQLDA_VERSION1;
        sqlda->sqln = n;
        return sqlda;
    }
    // One 8-byte slot per value: doubles and floats stay as they are, the rest as BIGINT.
    static void Bind(XSQLDA* sqlda, std::vector<std::uint64_t>& data, std::vector<short>& nulls)
    {
        // Both vectors get their full size before any address is taken; resizing them later would
        // leave sqldata and sqlind dangling.
        data.assign(static_cast<std::size_t>(sqlda->sqld), 0);
        nulls.assign(static_cast<std::size_t>(sqlda->sqld), 0);
        for (int i = 0; i < sqlda->sqld; ++i) {
            XSQLVAR& var = sqlda->sqlvar[i];
            // The lowest bit of sqltype only marks a nullable value, so it is masked off for the
            // comparisons.
            const int type = var.sqltype & ~1;
            if (type == SQL_FLOAT) {
                var.sqllen = sizeof(float);
            } else if (type == SQL_DOUBLE) {
                var.sqllen = sizeof(double);
            } else {
                // The server converts to BIGINT on transfer. sqlscale stays as described, so a
                // scaled column arrives as its unscaled integer.
                var.sqltype = SQL_INT64;
                var.sqllen = sizeof(std::int64_t);
            }
            // Marks every value as nullable, so that the indicator is used in both directions.
            var.sqltype = static_cast<short>(var.sqltype | 1);
            var.sqldata = reinterpret_cast<char*>(&data[static_cast<std::size_t>(i)]);
            var.sqlind = &nulls[static_cast<std::size_t>(i)];
        }
    }

    Side& side_;
    isc_stmt_handle handle_ = 0;
    std::vector<std::int64_t> in_, out_;
    std::vector<std::uint64_t> inData_, outData_;
    std::vector<short> inNulls_, outNulls_;
};

Value ValueOf(const XSQLVAR& var)
{
    if (*var.sqlind)
        return std::nullopt;
    // Cleared first because a FLOAT fills only four of the eight bytes. On a little-endian machine
    // the result then equals Bits(float), for instance 0x3F800000 for 1.0f.
    std::uint64_t bits = 0;
    std::memcpy(&bits, var.sqldata, static_cast<std::size_t>(var.sqllen));
    return bits;
}

void SetValue(XSQLVAR& var, const Value& value)
{
    *var.sqlind = value ? 0 : -1;
    // For a null the slot keeps its old bytes, which the server ignores because the indicator is
    // -1.
    if (value)
        std::memcpy(var.sqldata, &*value, static_cast<std::size_t>(var.sqllen));
}

} // namespace

Value Bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

Value Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

std::vector<Row> Read(const QString& database, const QByteArray& select)
{
    Side side(database);
    std::vector<Row> rows;
    {
        // The inner scope drops the statement before the commit, while the connection is still
        // open.
        RawStatement statement(side, select);
        XSQLDA* out = statement.DescribeColumns();
        ISC_STATUS_ARRAY status{};
        statement.api_.dsql_execute(status, side.tr.Handle(), statement.Handle(), 1, nullptr);
        ibx::Check(status);
        // Fetch returns 0 for a row and a nonzero code both at the end and on an error; the Check
        // after the loop tells the two apart.
        while (statement.api_.dsql_fetch(status, statement.Handle(), 1, out) == 0) {
            Row row;
            for (int i = 0; i < out->sqld; ++i)
                row.push_back(ValueOf(out->sqlvar[i]));
            rows.push_back(std::move(row));
        }
        ibx::Check(status);
    }
    side.tr.Commit();
    return rows;
}

void Insert(const QString& database, const QByteArray& insert, const std::vector<Kind>& kinds,
            const std::vector<Row>& rows)
{
    Side side(database);
    {
        RawStatement statement(side, insert);
        // Prepared and bound once; each row overwrites the same slots before its execute.
        XSQLDA* in = statement.Parameters(kinds);
        for (const Row& row : rows) {
            // A row of the wrong length fails the test without stopping it, so the loop below is
            // bounded by both sizes.
            EXPECT_EQ(row.size(), static_cast<std::size_t>(in->sqld));
            for (int i = 0; i < in->sqld && static_cast<std::size_t>(i) < row.size(); ++i)
                SetValue(in->sqlvar[i], row[static_cast<std::size_t>(i)]);
            ISC_STATUS_ARRAY status{};
            statement.api_.dsql_execute(status, side.tr.Handle(), statement.Handle(), 1, in);
            ibx::Check(status);
        }
    }
    side.tr.Commit();
}

} // namespace nativerows
