#include "fMain/TableCopy.h"

#include "ibx/IBTransaction.h"
#include "ibx/query/IBQuery.h"
#include "rtl/Exception.h"

#include <optional>
#include <string>
#include <vector>

namespace {

QString MessageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return {};
    }
}

} // namespace

TableCopyResult CopyTable(const CopiedTable& table, TIBQuery& source, TIBQuery& target)
{
    TableCopyResult result;
    result.table = table.name;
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
        try {
            // A value no text brings to the server unchanged refuses its row here.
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
        } catch (...) {
            if (result.refused++ == 0)
                result.firstRefusal = MessageOf(std::current_exception());
        }
        source.Next();
    }

    // The rows are durable now, not only when the target is next closed; the
    // transaction, its snapshot and its queries go on.
    if (TIBTransaction* transaction = target.Transaction(); transaction && transaction->Active())
        transaction->CommitRetaining();
    target.SetSQLText(select);
    target.Open();
    return result;
}

QString RefusalReport(std::span<const TableCopyResult> results)
{
    QString report = QStringLiteral("Часть записей не скопирована:");
    for (const TableCopyResult& r : results) {
        report += QStringLiteral("\n%1: скопировано %2, пропущено %3")
                      .arg(QString::fromLatin1(r.table.data(), static_cast<qsizetype>(r.table.size())))
                      .arg(r.copied)
                      .arg(r.refused);
        if (r.refused)
            report += QLatin1Char('\n') + r.firstRefusal;
    }
    return report;
}
