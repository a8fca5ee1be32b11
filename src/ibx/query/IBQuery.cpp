/*
 * Runs one statement text against a database and a transaction and walks through the rows a select
 * returns. Open prepares and executes, builds the fields and fetches the first rows; Next and
 * FetchMore then pull further rows into the cache through FetchOne, while First and MoveTo only
 * move within rows already cached. active_, eof_, exhausted_ and current_ together describe the
 * position, and data sources are told after it has changed. ExecSQL is the separate path for
 * statements without rows and needs the query closed.
 */
#include "ibx/query/IBQuery.h"

#include "ibx/Errors.h"
#include "ibx/IBDatabase.h"
#include "ibx/IBTransaction.h"
#include "ibx/query/DataSource.h"
#include "ibx/query/DatabaseError.h"
#include "ibx/query/Statement.h"
#include "rtl/Cp1251.h"

#include <algorithm>
#include <cctype>

namespace {

bool IsBlank(const QByteArray& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

// The text's first word, after blanks and control characters: its run of letters,
// empty when a digit, '_' or '$' goes on with it (then it is a longer name).
QByteArrayView FirstWord(const QByteArray& text)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size && static_cast<unsigned char>(text[i]) <= 0x20)
        ++i;
    qsizetype end = i;
    while (end < size && std::isalpha(static_cast<unsigned char>(text[end])))
        ++end;
    if (end < size) {
        const char next = text[end];
        if (std::isdigit(static_cast<unsigned char>(next)) || next == '_' || next == '$')
            return {};
    }
    return QByteArrayView(text.constData() + i, end - i);
}

// The whole keyword has to match, so "selected" is not "select", and an empty word matches none of
// the keywords used here.
bool IsWord(QByteArrayView word, const char* keyword)
{
    return qstrnicmp(word.data(), word.size(), keyword) == 0;
}

// A text whose first word is "select", in any letter case.
bool IsSelectText(const QByteArray& text)
{
    return IsWord(FirstWord(text), "select");
}

// A text whose first word is insert, update or delete: it is never a select and
// never starts or ends a transaction, so it can run without a prepared statement.
bool IsChangeText(const QByteArray& text)
{
    const QByteArrayView word = FirstWord(text);
    return IsWord(word, "insert") || IsWord(word, "update") || IsWord(word, "delete");
}

} // namespace

TIBQuery::TIBQuery(QString name)
    : TComponent(std::move(name))
{
}

// Close comes first because the open statement belongs to the database and transaction released
// next. Sources get DataSetGone last, over a copy of the list, so one that removes itself
// meanwhile does not disturb the loop.
TIBQuery::~TIBQuery()
{
    Close();
    SetDatabase(nullptr);
    SetTransaction(nullptr);
    for (TDataSource* source : dataSources_.Copy())
        source->DataSetGone();
}

// Closes while the old database is still linked. Handing over the same database again returns
// early and leaves an open query open.
void TIBQuery::SetDatabase(TIBDatabase* database)
{
    if (database == database_)
        return;
    Close();
    if (database_)
        database_->RemoveDataSet(this);
    database_ = database;
    if (database_)
        database_->AddDataSet(this);
}

void TIBQuery::SetTransaction(TIBTransaction* transaction)
{
    if (transaction == transaction_)
        return;
    Close();
    if (transaction_)
        transaction_->RemoveDataSet(this);
    transaction_ = transaction;
    if (transaction_)
        transaction_->AddDataSet(this);
}

void TIBQuery::SetSQL(QList<QByteArray> lines)
{
    Close();
    sql_ = std::move(lines);
    // A change statement leaves selectSql_ alone: after a select, then an update run by ExecSQL,
    // Open still finds the select to go back to.
    if (IsSelectText(StatementText()))
        selectSql_ = sql_;
}

QByteArray TIBQuery::SQLText() const
{
    QByteArray text;
    for (const QByteArray& line : sql_) {
        text += line;
        text += '\n';
    }
    return text;
}

QByteArray TIBQuery::StatementText() const
{
    // The server gets the lines with nothing after the last one: a statement goes
    // exactly as built.
    return sql_.size() == 1 ? sql_.front() : sql_.join('\n');
}

void TIBQuery::SetActive(bool active)
{
    if (active)
        Open();
    else
        Close();
}

QString TIBQuery::Prefixed(const QString& text) const
{
    return QStringLiteral("%1: %2").arg(Name(), text);
}

void TIBQuery::CheckBound() const
{
    if (!database_)
        throw EIBClientError(QStringLiteral("Database not assigned"));
    if (!transaction_)
        throw EIBClientError(QStringLiteral("Transaction not assigned"));
}

void TIBQuery::CheckActive() const
{
    if (!active_)
        throw EDatabaseError(Prefixed(QStringLiteral("Cannot perform this operation on a closed dataset")));
}

void TIBQuery::Open()
{
    if (active_)
        return;
    QByteArray text = StatementText();
    if (IsBlank(text))
        throw EIBClientError(QStringLiteral("Empty SQL Statement"));
    CheckBound();
    database_->CheckConnected();
    transaction_->CheckStarted();

    // Views showing 5 and 20 rows make this 20. Without a view one row is fetched, enough to tell
    // an empty result from a filled one.
    int visible = 1;
    for (const TDataSource* source : dataSources_)
        visible = std::max(visible, source->VisibleRowCount());

    try {
        auto statement = std::make_unique<ibx::Statement>(database_->Handle(), transaction_->Handle());
        statement->Prepare(text, database_->SQLDialect());
        if (!statement->IsSelect()) {
            // Preparing ran nothing; the query takes its select text back instead.
            if (selectSql_.isEmpty() || selectSql_ == sql_)
                throw EIBClientError(Prefixed(QStringLiteral("Cannot open a statement that returns no rows")));
            // The select replaces sql_ for good, so SQL() shows it from now on, even if preparing
            // or running it fails below.
            sql_ = selectSql_;
            text = StatementText();
            statement = std::make_unique<ibx::Statement>(database_->Handle(), transaction_->Handle());
            statement->Prepare(text, database_->SQLDialect());
            if (!statement->IsSelect())
                throw EIBClientError(Prefixed(QStringLiteral("Cannot open a statement that returns no rows")));
        }
        statement->Execute();
        // The cache needs its columns before the first FetchOne, and statement_ has to be set by
        // then too, since FetchOne reads through it.
        cache_.Reset(statement->CacheColumns(), bufferChunks_);
        MakeFields(*statement);
        statement_ = std::move(statement);
        active_ = true;
        exhausted_ = false;
        while (cache_.Count() < visible && FetchOne()) {
        }
    } catch (...) {
        // Still closed: the views have nothing new to show.
        active_ = false;
        fields_.clear();
        cache_.Clear();
        statement_.reset();
        throw;
    }
    current_ = cache_.Count() > 0 ? 0 : -1;
    eof_ = cache_.Count() == 0;
    Notify(ibx::DataEvent::Opened);
}

// Arrays are left out of the cache columns as well, so field i reads cache column i even when an
// array stands between them. Names are converted from Windows-1251 bytes.
void TIBQuery::MakeFields(const ibx::Statement& statement)
{
    fields_.clear();
    const auto text = [](const QByteArray& bytes) {
        return rtl::FromCp1251(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    };
    for (const ibx::DescribedColumn& column : statement.Columns()) {
        if (column.cacheColumn < 0)
            continue;   // arrays get no field
        fields_.push_back(
            std::make_unique<TField>(*this, text(column.name), text(column.relation), column.cacheColumn, column.layout));
    }
}

// True means one more row at the end of the cache; current_ does not move. After the last row or a
// failure, exhausted_ gives the answer without touching the statement.
bool TIBQuery::FetchOne()
{
    if (exhausted_)
        return false;
    try {
        if (statement_->Fetch(cache_))
            return true;
    } catch (...) {
        // A failed fetch leaves the rows so far; the cursor is not asked again.
        exhausted_ = true;
        throw;
    }
    exhausted_ = true;
    return false;
}

// active_ drops first, so a Close called again during the notification returns at once. Views are
// told only when fields, statement and rows are gone. A TField pointer held elsewhere is no longer
// valid after this.
void TIBQuery::Close() noexcept
{
    if (!active_)
        return;
    active_ = false;
    eof_ = false;
    exhausted_ = false;
    current_ = -1;
    fields_.clear();
    statement_.reset();
    cache_.Clear();
    Notify(ibx::DataEvent::Closed);
}

void TIBQuery::CloseForEnd() noexcept
{
    Close();
}

void TIBQuery::First()
{
    CheckActive();
    current_ = cache_.Count() > 0 ? 0 : -1;
    eof_ = cache_.Count() == 0;
    Notify(ibx::DataEvent::First);
}

// With two rows, the second Next finds nothing more: eof_ becomes true and current_ stays on row
// 1, so the last row remains readable. Views are notified of that step too.
void TIBQuery::Next()
{
    CheckActive();
    if (eof_)
        return;
    if (current_ + 1 < cache_.Count()) {
        ++current_;
    } else if (FetchOne()) {
        ++current_;
    } else {
        eof_ = true;
    }
    Notify(ibx::DataEvent::Next);
}

void TIBQuery::MoveTo(int row)
{
    CheckActive();
    if (row < 0 || row >= cache_.Count() || row == current_)
        return;
    current_ = row;
    eof_ = false;
    Notify(ibx::DataEvent::Moved);
}

// Stops early when the rows run out. If a fetch fails midway, views still hear of the rows that
// did arrive before the exception goes on.
int TIBQuery::FetchMore(int count)
{
    if (!active_)
        return 0;
    int got = 0;
    try {
        while (got < count && FetchOne())
            ++got;
    } catch (...) {
        if (got > 0)
            Notify(ibx::DataEvent::Fetched);
        throw;
    }
    if (got > 0)
        Notify(ibx::DataEvent::Fetched);
    return got;
}

// Among columns of the same name the first one wins. The field belongs to the query and must not
// be kept past Close.
TField* TIBQuery::FindField(const QString& name) const
{
    for (const auto& field : fields_)
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    return nullptr;
}

TField* TIBQuery::FieldByName(const QString& name) const
{
    if (TField* field = FindField(name))
        return field;
    throw EDatabaseError(Prefixed(QStringLiteral("Field '%1' not found").arg(name)));
}

void TIBQuery::ExecSQL()
{
    if (active_)
        throw EDatabaseError(Prefixed(QStringLiteral("Cannot perform this operation on an open dataset")));
    const QByteArray text = StatementText();
    if (IsBlank(text))
        throw EIBClientError(QStringLiteral("Empty SQL Statement"));
    CheckBound();
    database_->CheckConnected();
    transaction_->CheckStarted();
    if (IsChangeText(text)) {
        // One call instead of allocate, prepare, describe, execute and free: the
        // server does the same work and reports the same errors.
        ibx::Statement::ExecuteImmediate(database_->Object(), transaction_->Object(), text, database_->SQLDialect());
        return;
    }
    ibx::Statement statement(database_->Handle(), transaction_->Handle());
    statement.Prepare(text, database_->SQLDialect());
    // The type is known after Prepare, before anything has run, so a select is refused without
    // being executed.
    if (statement.IsSelect())
        throw EIBClientError(QStringLiteral("use Open for a Select Statement"));
    statement.Execute();
}

void TIBQuery::AddDataSource(TDataSource* source)
{
    dataSources_.Add(source);
}

void TIBQuery::RemoveDataSource(TDataSource* source) noexcept
{
    dataSources_.Remove(source);
}

void TIBQuery::Notify(ibx::DataEvent event) const noexcept
{
    for (TDataSource* source : dataSources_.Copy())
        source->Notify(event);
}
