/*
 * Takes one statement text to the server and brings its rows into a RecordCache. Prepare allocates
 * the handle, asks for the statement type, then lets Describe work out the columns and BindBuffers
 * provide the memory the server writes to. Execute marks the cursor open for a select, and Fetch
 * copies one row per call from those buffers, with ReadBlob loading blob contents. The order
 * Prepare, Execute, Fetch is required. ExecuteImmediate stands apart and needs no statement
 * object.
 */
#include "ibx/query/Statement.h"

#include "ibx/ClientApi.h"
#include "ibx/Errors.h"

#include <cstring>
#include <limits>

namespace ibx {

namespace {

// Columns the first descriptor has room for; a wider result costs a second describe call.
constexpr int kFirstColumns = 32;
constexpr long kFetchEnd = 100;

XSQLDA* Sqlda(std::vector<char>& storage)
{
    return reinterpret_cast<XSQLDA*>(storage.data());
}

std::vector<char> MakeSqlda(int columns)
{
    std::vector<char> storage(XSQLDA_LENGTH(columns), 0);
    XSQLDA* sqlda = Sqlda(storage);
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = static_cast<ISC_SHORT>(columns);
    return storage;
}

// The lowest bit of sqltype only says whether the column may be null, so it is masked off: 448 and
// 449 are both SQL_VARYING. Arrays are sorted out by the caller, as they would raise the error
// below.
FieldKind KindOf(const XSQLVAR& var)
{
    switch (var.sqltype & ~1) {
    case SQL_TEXT: return FieldKind::FixedText;
    case SQL_VARYING: return FieldKind::VarText;
    case SQL_SHORT: return FieldKind::Short;
    case SQL_LONG: return FieldKind::Long;
    case SQL_INT64: return FieldKind::Int64;
    case SQL_FLOAT: return FieldKind::Float;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldKind::Double;
    case SQL_TIMESTAMP: return FieldKind::Timestamp;
    case SQL_TYPE_DATE: return FieldKind::Date;
    case SQL_TYPE_TIME: return FieldKind::Time;
    case SQL_BLOB: return FieldKind::Blob;
    case SQL_BOOLEAN: return FieldKind::Boolean;
    case SQL_NULL: return FieldKind::Null;
    default:
        throw EIBClientError(QStringLiteral("Unknown SQL Data type %1").arg(var.sqltype & ~1));
    }
}

// A VARCHAR value arrives with a two-byte length in front, so a sqllen of 10 needs 12 bytes.
std::size_t BufferBytes(const XSQLVAR& var)
{
    const auto length = static_cast<std::size_t>(var.sqllen > 0 ? var.sqllen : 0);
    return (var.sqltype & ~1) == SQL_VARYING ? length + 2 : length;
}

// Prepare passes the length as an unsigned short, in which 65536 would wrap to 0. Exactly 65535
// bytes still pass.
void CheckLength(const QByteArray& text)
{
    if (text.size() > std::numeric_limits<unsigned short>::max())
        throw EIBClientError(QStringLiteral("Statement of %1 bytes exceeds the maximum length of 65535 bytes")
                                 .arg(text.size()));
}

} // namespace

Statement::Statement(Handle* database, Handle* transaction)
    : database_(database), transaction_(transaction)
{
}

Statement::~Statement()
{
    Free();
}

void Statement::Free() noexcept
{
    if (handle_ == 0)
        return;
    ISC_STATUS_ARRAY status{};
    if (const ClientApi* api = LoadedApi())
        api->dsql_free_statement(status, &handle_, DSQL_drop);
    handle_ = 0;   // gone whatever the server said: the connection may be lost
}

// Once the handle is allocated, the destructor frees it even if a later step throws. One object
// serves one text: TIBQuery::Open makes a new one for its second.
void Statement::Prepare(const QByteArray& text, int dialect)
{
    CheckLength(text);
    const ClientApi& api = Api();
    ISC_STATUS_ARRAY status{};
    api.dsql_allocate_statement(status, database_, &handle_);
    Check(status);

    sqlda_ = MakeSqlda(kFirstColumns);
    api.dsql_prepare(status, transaction_, &handle_, static_cast<unsigned short>(text.size()), text.constData(),
                     static_cast<unsigned short>(dialect), Sqlda(sqlda_));
    Check(status);

    const char item = isc_info_sql_stmt_type;
    char answer[16]{};
    api.dsql_sql_info(status, &handle_, 1, &item, sizeof answer, answer);
    Check(status);
    // The answer is the item byte, a two-byte length and then the value, which therefore starts at
    // offset 3.
    if (answer[0] == isc_info_sql_stmt_type) {
        const auto length = static_cast<short>(api.vax_integer(answer + 1, 2));
        type_ = static_cast<int>(api.vax_integer(answer + 3, length));
    }
    Describe(dialect);
}

// The four null arguments stand for no input parameters and no returned row.
void Statement::ExecuteImmediate(AttachmentObject* database, TransactionObject* transaction, const QByteArray& text,
                                 int dialect)
{
    CheckLength(text);
    ObjectStatus status;
    database->execute(status.Get(), transaction, static_cast<unsigned>(text.size()), text.constData(),
                      static_cast<unsigned>(dialect), nullptr, nullptr, nullptr, nullptr);
    Check(status);
}

bool Statement::IsSelect() const noexcept
{
    return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
}

void Statement::Describe(int dialect)
{
    XSQLDA* sqlda = Sqlda(sqlda_);
    // sqld is the number of columns the statement has, sqln the number the descriptor can hold.
    // With 40 columns the first descriptor of 32 is too small, so one for 40 is made and described
    // again. The old pointer dies with the old storage, hence the new Sqlda call.
    if (sqlda->sqld > sqlda->sqln) {
        sqlda_ = MakeSqlda(sqlda->sqld);
        ISC_STATUS_ARRAY status{};
        Api().dsql_describe(status, &handle_, static_cast<unsigned short>(dialect), Sqlda(sqlda_));
        Check(status);
        sqlda = Sqlda(sqlda_);
    }
    columns_.clear();
    int cacheColumn = 0;
    for (int i = 0; i < sqlda->sqld; ++i) {
        const XSQLVAR& var = sqlda->sqlvar[i];
        DescribedColumn column;
        if (var.aliasname_length > 0)
            column.name = QByteArray(var.aliasname, var.aliasname_length);
        else
            column.name = QByteArray(var.sqlname, var.sqlname_length);
        column.relation = QByteArray(var.relname, var.relname_length);
        // For an INTEGER, an array and a VARCHAR the cache columns are 0, none and 1. columns_
        // keeps all three, so its index still matches sqlvar.
        if ((var.sqltype & ~1) != SQL_ARRAY) {
            column.layout.kind = KindOf(var);
            column.layout.scale = var.sqlscale;
            column.layout.subType = var.sqlsubtype;
            column.layout.length = var.sqllen;
            column.cacheColumn = cacheColumn++;
        }
        columns_.push_back(std::move(column));
    }
    BindBuffers();
}

// A column gets whole 8-byte words plus one spare: 12 bytes take 3 words. Even a zero-length
// column thus has an address of its own. Both loops must count alike, and neither vector may be
// resized afterwards, because the descriptor points into them.
void Statement::BindBuffers()
{
    XSQLDA* sqlda = Sqlda(sqlda_);
    std::size_t words = 0;
    for (int i = 0; i < sqlda->sqld; ++i)
        words += (BufferBytes(sqlda->sqlvar[i]) + 7) / 8 + 1;
    buffer_.assign(words, 0);
    indicators_.assign(static_cast<std::size_t>(sqlda->sqld), 0);
    std::size_t at = 0;
    for (int i = 0; i < sqlda->sqld; ++i) {
        XSQLVAR& var = sqlda->sqlvar[i];
        var.sqldata = reinterpret_cast<ISC_SCHAR*>(buffer_.data() + at);
        var.sqlind = &indicators_[static_cast<std::size_t>(i)];
        at += (BufferBytes(var) + 7) / 8 + 1;
    }
}

std::vector<ColumnLayout> Statement::CacheColumns() const
{
    std::vector<ColumnLayout> layouts;
    for (const DescribedColumn& column : columns_)
        if (column.cacheColumn >= 0)
            layouts.push_back(column.layout);
    return layouts;
}

void Statement::Execute()
{
    ISC_STATUS_ARRAY status{};
    Api().dsql_execute(status, transaction_, &handle_, SQLDA_VERSION1, nullptr);
    Check(status);
    cursorOpen_ = IsSelect();
}

bool Statement::Fetch(RecordCache& cache)
{
    if (!cursorOpen_)
        return false;
    ISC_STATUS_ARRAY status{};
    XSQLDA* sqlda = Sqlda(sqlda_);
    const ISC_STATUS result = Api().dsql_fetch(status, &handle_, SQLDA_VERSION1, sqlda);
    // Running out of rows is no error, so it is tested before Check. Clearing cursorOpen_ keeps
    // later calls away from the server.
    if (result == kFetchEnd) {
        cursorOpen_ = false;
        return false;
    }
    Check(status);

    cache.BeginRow();
    try {
        for (int i = 0; i < sqlda->sqld; ++i) {
            const XSQLVAR& var = sqlda->sqlvar[i];
            const int column = columns_[static_cast<std::size_t>(i)].cacheColumn;
            if (column < 0)
                continue;
            const FieldKind kind = cache.Column(column).kind;
            if (((var.sqltype & 1) != 0 && *var.sqlind < 0) || kind == FieldKind::Null) {
                cache.SetNull(column);
                continue;
            }
            switch (kind) {
            case FieldKind::FixedText:
                cache.SetBytes(column, var.sqldata, static_cast<std::size_t>(var.sqllen));
                break;
            case FieldKind::VarText: {
                unsigned short length;
                std::memcpy(&length, var.sqldata, 2);
                // The cap keeps the copy inside the space BufferBytes set aside for this column.
                if (length > var.sqllen)
                    length = static_cast<unsigned short>(var.sqllen);
                cache.SetBytes(column, var.sqldata + 2, length);
                break;
            }
            case FieldKind::Blob:
                ReadBlob(cache, column, var.sqldata);
                break;
            default:
                cache.SetFixed(column, var.sqldata, SlotSize(kind));
                break;
            }
        }
    } catch (...) {
        cache.AbandonRow();
        throw;
    }
    cache.EndRow();
    return true;
}

// The fetched buffer holds only the blob's id. The content is copied whole into the open row, and
// the borders between its segments are not kept.
void Statement::ReadBlob(RecordCache& cache, int column, const void* blobId)
{
    const ClientApi& api = Api();
    ISC_QUAD id;
    std::memcpy(&id, blobId, sizeof id);
    ISC_STATUS_ARRAY status{};
    isc_blob_handle blob = 0;
    api.open_blob2(status, database_, transaction_, &blob, &id, 0, nullptr);
    Check(status);

    // Closes the blob however reading ends.
    struct Closer {
        const ClientApi& api;
        isc_blob_handle& blob;
        ~Closer()
        {
            ISC_STATUS_ARRAY ignored{};
            api.close_blob(ignored, &blob);
        }
    } closer{api, blob};

    // AppendBytes needs a slot that already points at the row's end. An empty blob stays at this
    // zero length, which is not null.
    cache.SetBytes(column, nullptr, 0);
    char segment[32768];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS result = api.get_segment(status, &blob, &got, sizeof segment, segment);
        if (result == isc_segstr_eof)
            break;
        // isc_segment means the segment did not fit the buffer and goes on: 40000 bytes come as
        // 32768 and then 7232.
        if (result != 0 && result != isc_segment)
            Check(status);
        cache.AppendBytes(column, segment, got);
    }
}

} // namespace ibx
