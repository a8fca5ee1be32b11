#pragma once

#include "ibx/Handles.h"
#include "ibx/query/RecordCache.h"

#include <QByteArray>
#include <memory>
#include <vector>

namespace ibx {

// A result column as the server describes it.
struct DescribedColumn {
    QByteArray name;          // alias name, else the column name
    QByteArray relation;      // its table, empty for an expression
    ColumnLayout layout;
    int cacheColumn = -1;     // its column in the record cache; -1 for arrays
};

// One DSQL statement on a connection and a transaction: prepared, run and, for a
// select, fetched row by row into a record cache. Freed with the object.
class Statement {
public:
    Statement(Handle* database, Handle* transaction);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Sends the text unchanged with its length; texts over 65,535 bytes are refused.
    void Prepare(const QByteArray& text, int dialect);
    // Prepares, runs and frees a statement that returns nothing in one call to the
    // server, with the same errors as Prepare and Execute. Through the objects of the
    // connection and the transaction: the handle call first scans every text for a
    // CREATE DATABASE, which costs the copy's inserts time and finds nothing.
    static void ExecuteImmediate(AttachmentObject* database, TransactionObject* transaction, const QByteArray& text,
                                 int dialect);
    bool IsSelect() const noexcept;
    const std::vector<DescribedColumn>& Columns() const noexcept { return columns_; }
    // The record cache's columns: every described column but arrays.
    std::vector<ColumnLayout> CacheColumns() const;

    void Execute();
    // Appends the next row to the cache; false when the result has no more rows.
    bool Fetch(RecordCache& cache);

private:
    void Describe(int dialect);
    void BindBuffers();
    void ReadBlob(RecordCache& cache, int column, const void* blobId);
    void Free() noexcept;

    Handle* database_;
    Handle* transaction_;
    Handle handle_ = 0;
    int type_ = 0;
    std::vector<char> sqlda_;          // XSQLDA of the result columns
    std::vector<std::int64_t> buffer_; // their fetch buffers, 8-byte aligned
    std::vector<short> indicators_;
    std::vector<DescribedColumn> columns_;
    bool cursorOpen_ = false;
};

} // namespace ibx
