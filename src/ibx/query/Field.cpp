/*
 * Reads one column of the query's current row out of the record cache; no value is stored here, so
 * results change whenever the query moves.
 */
#include "ibx/query/Field.h"

#include "ibx/Errors.h"
#include "ibx/query/IBQuery.h"

TField::TField(const TIBQuery& query, QString name, QString relation, int column, const ibx::ColumnLayout& layout)
    : query_(query), name_(std::move(name)), relation_(std::move(relation)), column_(column), layout_(layout)
{
}

bool TField::IsNull() const
{
    const int row = query_.CurrentRow();
    return row < 0 || query_.Cache().IsNull(row, column_);
}

// A negative row appends nothing. When no exact text exists, the ordinary text goes only into the
// message, with the column shown as relation and name, such as T.RATE, and out stays unchanged.
void TField::AppendAsString(std::string& out) const
{
    const int row = query_.CurrentRow();
    if (row < 0 || query_.Cache().AppendServerText(out, row, column_))
        return;
    std::string shown;
    query_.Cache().AppendText(shown, row, column_);
    const QString column = relation_.isEmpty() ? name_ : relation_ + QLatin1Char('.') + name_;
    throw EIBInexactValue(QStringLiteral("Столбец %1: значение %2 нельзя записать точно")
                              .arg(column, QString::fromLatin1(shown.data(), static_cast<qsizetype>(shown.size()))));
}

QByteArray TField::AsString() const
{
    std::string text;
    AppendAsString(text);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
