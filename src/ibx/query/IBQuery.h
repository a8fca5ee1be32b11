#pragma once

#include "ibx/Handles.h"
#include "ibx/Links.h"
#include "ibx/query/DataSource.h"
#include "ibx/query/Field.h"
#include "ibx/query/RecordCache.h"
#include "rtl/Component.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class TIBDatabase;
class TIBTransaction;
namespace ibx {
class Statement;
}

// A statement on one connection and one transaction. Open, a select keeps its
// fields, the rows fetched so far (record cache) and a current row; closed, it
// keeps only its text. The text goes to the server unchanged: no parameters.
class TIBQuery : public TComponent, private ibx::DataSetLink {
public:
    explicit TIBQuery(QString name);
    ~TIBQuery() override;

    TIBDatabase* Database() const noexcept { return database_; }
    void SetDatabase(TIBDatabase* database);
    TIBTransaction* Transaction() const noexcept { return transaction_; }
    void SetTransaction(TIBTransaction* transaction);

    // The statement text as lines of single-byte text. Setting it always closes the
    // query and drops its prepared statement, even for the very same text.
    const QList<QByteArray>& SQL() const noexcept { return sql_; }
    void SetSQL(QList<QByteArray> lines);
    // Empties the lines and adds the text as the one line.
    void SetSQLText(const QByteArray& text) { SetSQL({text}); }
    // The lines joined, each ended by a line break.
    QByteArray SQLText() const;
    // What goes to the server: the lines joined by line breaks, none after the last.
    QByteArray StatementText() const;

    // Growth step of the record cache, in rows; zero or less counts as 1000.
    int BufferChunks() const noexcept { return bufferChunks_; }
    void SetBufferChunks(int rows) { bufferChunks_ = rows; }

    bool Active() const noexcept { return active_; }
    void SetActive(bool active);
    // Opens the connection and starts the transaction when needed, runs the select
    // and fetches as many rows as its views show at once (at least one). A query
    // that carries another statement than a select goes back to its last select text
    // first, so that statement never runs again.
    void Open();
    void Close() noexcept;

    void First();
    void Next();
    bool Eof() const noexcept { return eof_; }

    int FieldCount() const noexcept { return static_cast<int>(fields_.size()); }
    TField* Fields(int index) const { return fields_[static_cast<std::size_t>(index)].get(); }
    // Letter case ignored; raises "<name>: Field '<field>' not found".
    TField* FieldByName(const QString& name) const;
    TField* FindField(const QString& name) const;

    // Runs a statement that returns no rows on a closed query.
    void ExecSQL();

    // For views: the record cache, the current row (-1 for none), fetching on.
    const ibx::RecordCache& Cache() const noexcept { return cache_; }
    int RecordCount() const noexcept { return cache_.Count(); }
    int CurrentRow() const noexcept { return current_; }
    void MoveTo(int row);
    // Fetches up to count rows into the cache; returns how many came.
    int FetchMore(int count);
    bool AllFetched() const noexcept { return !active_ || exhausted_; }

    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source) noexcept;

private:
    void CloseForEnd() noexcept override;
    void CheckActive() const;
    void CheckBound() const;
    bool FetchOne();
    void MakeFields(const ibx::Statement& statement);
    void Notify(ibx::DataEvent event) const noexcept;
    QString Prefixed(const QString& text) const;

    TIBDatabase* database_ = nullptr;
    TIBTransaction* transaction_ = nullptr;
    QList<QByteArray> sql_;
    QList<QByteArray> selectSql_;   // the last select text given; an open goes back to it
    int bufferChunks_ = 1000;

    bool active_ = false;
    bool eof_ = false;
    bool exhausted_ = false;
    int current_ = -1;
    std::unique_ptr<ibx::Statement> statement_;
    ibx::RecordCache cache_;
    std::vector<std::unique_ptr<TField>> fields_;
    ibx::LinkList<TDataSource> dataSources_;
};
