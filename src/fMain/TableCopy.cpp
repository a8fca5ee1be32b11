#include "fMain/TableCopy.h"

#include "ibx/Errors.h"
#include "ibx/IBTransaction.h"
#include "ibx/query/IBQuery.h"
#include "rtl/Exception.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

void Refuse(TableCopyResult& result, std::string key, const QString& message)
{
    ++result.refused;
    auto kind = std::find_if(result.kinds.begin(), result.kinds.end(),
                             [&key](const RefusalKind& k) { return k.key == key; });
    if (kind == result.kinds.end())
        kind = result.kinds.insert(result.kinds.end(), RefusalKind{std::move(key), 0, message});
    ++kind->count;
}

// Server errors are told apart by their status codes; the texts differ from row to
// row (key values, lengths) within one kind.
std::string ServerKind(const EIBInterBaseError& e)
{
    std::string key = "isc";
    for (const long code : e.ErrorCodes())
        key += ' ' + std::to_string(code);
    return key;
}

void CommitRetaining(TIBQuery& target)
{
    if (TIBTransaction* transaction = target.Transaction(); transaction && transaction->Active())
        transaction->CommitRetaining();
}

void Walk(const CopiedTable& table, TIBQuery& source, TIBQuery& target, TableCopyResult& result)
{
    const QByteArray select(table.selectText.data(), static_cast<qsizetype>(table.selectText.size()));
    source.SetSQLText(select);
    source.Open();
    source.First();

    const std::size_t columns = table.columns.size();
    std::vector<TField*> fields;   // found at the first row, so an empty table raises nothing
    std::vector<std::string> texts(columns);   // kept from row to row, so no allocation per value
    std::vector<std::optional<std::string_view>> values(columns);
    while (!source.Eof()) {
        if (fields.empty())
            for (const std::string_view column : table.columns)
                fields.push_back(source.FieldByName(QString::fromLatin1(column.data(), static_cast<qsizetype>(column.size()))));
        // The insert step: the row's texts, its statement, running it. A value no text
        // brings to the server unchanged refuses its row here, a kind of its own.
        try {
            for (std::size_t i = 0; i < columns; ++i) {
                if (fields[i]->IsNull()) {
                    values[i].reset();
                } else {
                    texts[i].clear();
                    fields[i]->AppendAsString(texts[i]);
                    values[i] = texts[i];
                }
            }
            const std::string sql = InsertStatement(table, values);
            target.SetSQLText(QByteArray(sql.data(), static_cast<qsizetype>(sql.size())));
            target.ExecSQL();
            ++result.copied;
        } catch (const EIBInterBaseError& e) {
            if (e.ConnectionLost())
                throw;   // every further row would fail the same way
            Refuse(result, ServerKind(e), e.Message());
        } catch (...) {
            ExceptionText text = Describe(std::current_exception());
            Refuse(result, text.className.toStdString(), text.message);
        }
        source.Next();
    }

    // The rows are durable now, not only when the target is next closed; the
    // transaction, its snapshot and its queries go on.
    CommitRetaining(target);
    target.SetSQLText(select);
    target.Open();
}

} // namespace

void CopyTable(const CopiedTable& table, TIBQuery& source, TIBQuery& target, TableCopyResult& result)
{
    result.table = table.name;
    try {
        Walk(table, source, target, result);
    } catch (...) {
        // What was inserted before the failure stays, as after a complete walk. A
        // commit that fails too (the connection is gone) must not hide the failure.
        try {
            CommitRetaining(target);
        } catch (...) {
        }
        throw;
    }
}

QString RefusalReport(std::span<const TableCopyResult> results)
{
    QString report = QStringLiteral("Часть записей не скопирована:");
    for (const TableCopyResult& r : results) {
        report += QStringLiteral("\n%1: скопировано %2, пропущено %3")
                      .arg(QString::fromLatin1(r.table.data(), static_cast<qsizetype>(r.table.size())))
                      .arg(r.copied)
                      .arg(r.refused);
        const std::size_t shown = std::min(r.kinds.size(), kMaxReportedKinds);
        for (std::size_t i = 0; i < shown; ++i)
            report += QStringLiteral("\n%1 × %2").arg(r.kinds[i].count).arg(r.kinds[i].firstMessage);
        if (r.kinds.size() > shown)
            report += QStringLiteral("\n…");
    }
    return report;
}
