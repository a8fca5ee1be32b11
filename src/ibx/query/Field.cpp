#include "ibx/query/Field.h"

#include "ibx/query/IBQuery.h"

TField::TField(const TIBQuery& query, QString name, int column, const ibx::ColumnLayout& layout)
    : query_(query), name_(std::move(name)), column_(column), layout_(layout)
{
}

bool TField::IsNull() const
{
    const int row = query_.CurrentRow();
    return row < 0 || query_.Cache().IsNull(row, column_);
}

void TField::AppendAsString(std::string& out) const
{
    const int row = query_.CurrentRow();
    if (row >= 0)
        query_.Cache().AppendText(out, row, column_);
}

QByteArray TField::AsString() const
{
    std::string text;
    AppendAsString(text);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}
