#pragma once

#include "ibx/query/RecordCache.h"

#include <QByteArray>
#include <QString>
#include <string>

class TIBQuery;

// One result column of an open query; its value is the one in the current row.
// Fields live from the query's opening to its closing.
class TField {
public:
    TField(const TIBQuery& query, QString name, QString relation, int column, const ibx::ColumnLayout& layout);

    const QString& FieldName() const noexcept { return name_; }
    // The table the column comes from; empty for an expression.
    const QString& RelationName() const noexcept { return relation_; }
    // Its column in the query's record cache.
    int Column() const noexcept { return column_; }
    ibx::FieldKind Kind() const noexcept { return layout_.kind; }
    // Declared bytes of a text column.
    int Size() const noexcept { return layout_.length; }
    int Scale() const noexcept { return layout_.scale; }
    bool IsBinaryBlob() const noexcept { return layout_.kind == ibx::FieldKind::Blob && layout_.subType != 1; }

    // True also when there is no current row.
    bool IsNull() const;
    // The value as text that the server reads back to the same value; empty for null.
    // Raises EIBInexactValue for a floating-point value that no text brings back.
    QByteArray AsString() const;
    void AppendAsString(std::string& out) const;

private:
    const TIBQuery& query_;
    QString name_;
    QString relation_;
    int column_;
    ibx::ColumnLayout layout_;
};
