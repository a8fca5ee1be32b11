/*
 * Runs SQL text straight through the client library on the connection and transaction of the
 * caller. Both functions first call CheckStarted, so a caller need not open or start anything, and
 * ibx::Check turns a failed status into an exception.
 */
#include "RawSql.h"

#include "ibx/ClientApi.h"
#include "ibx/IBDatabase.h"
#include "ibx/IBTransaction.h"

#include <cstring>

namespace rawsql {

void Exec(TIBTransaction& transaction, const std::string& sql)
{
    transaction.CheckStarted();
    ISC_STATUS_ARRAY status{};
    // The length goes over as 16 bits, so a text may have at most 65535 bytes; the 1 after the
    // text is the SQL dialect.
    ibx::Api().dsql_execute_immediate(status, transaction.DefaultDatabase()->Handle(), transaction.Handle(),
                                      static_cast<unsigned short>(sql.size()), sql.c_str(), 1, nullptr);
    ibx::Check(status);
}

long long Scalar(TIBTransaction& transaction, const std::string& sql)
{
    transaction.CheckStarted();
    const ibx::ClientApi& api = ibx::Api();
    ISC_STATUS_ARRAY status{};
    isc_stmt_handle stmt = 0;
    api.dsql_allocate_statement(status, transaction.DefaultDatabase()->Handle(), &stmt);
    ibx::Check(status);
    alignas(XSQLDA) char area[XSQLDA_LENGTH(1)]{};
    auto* out = reinterpret_cast<XSQLDA*>(area);
    out->version = SQLDA_VERSION1;
    out->sqln = 1;
    api.dsql_prepare(status, transaction.Handle(), &stmt, static_cast<unsigned short>(sql.size()), sql.c_str(), 1, out);
    ibx::Check(status);
    ISC_INT64 value = 0;
    short nullFlag = 0;
    // Replaces the column type that prepare filled in, so the library converts the result to 64
    // bits. The added 1 marks the column as nullable, which brings sqlind into use.
    out->sqlvar[0].sqltype = SQL_INT64 + 1;
    out->sqlvar[0].sqlscale = 0;
    out->sqlvar[0].sqldata = reinterpret_cast<char*>(&value);
    out->sqlvar[0].sqlind = &nullFlag;
    out->sqlvar[0].sqllen = sizeof value;
    api.dsql_execute(status, transaction.Handle(), &stmt, 1, nullptr);
    ibx::Check(status);
    api.dsql_fetch(status, &stmt, 1, out);
    ibx::Check(status);
    api.dsql_free_statement(status, &stmt, DSQL_drop);
    return value;
}

} // namespace rawsql
