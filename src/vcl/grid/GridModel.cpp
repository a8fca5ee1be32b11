/*
 * Serves the grid from the query's record cache without copying its values. The row and column
 * counts are held here, so the view sees a stable size until Rebuild or SyncRows announces a
 * change. The query is not owned: Rebuild has to run when it closes or goes away.
 */
#include "vcl/grid/GridModel.h"

#include "ibx/query/IBQuery.h"
#include "rtl/Cp1251.h"

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void GridModel::Rebuild(const TIBQuery* query)
{
    beginResetModel();
    // A closed query is treated as none, which spares the other methods a check of Active.
    query_ = query && query->Active() ? query : nullptr;
    rows_ = query_ ? query_->RecordCount() : 0;
    columns_ = query_ ? query_->FieldCount() : 0;
    endResetModel();
}

void GridModel::SyncRows()
{
    if (!query_)
        return;
    const int fetched = query_->RecordCount();
    // Rows are only added here; a smaller count needs Rebuild.
    if (fetched <= rows_)
        return;
    // The range is inclusive: going from 100 to 130 rows announces 100 to 129.
    beginInsertRows({}, rows_, fetched - 1);
    rows_ = fetched;
    endInsertRows();
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : rows_;
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QString GridModel::CellText(int row, int column) const
{
    if (!query_ || row < 0 || row >= rows_ || column < 0 || column >= columns_)
        return {};
    const TField* field = query_->Fields(column);
    const ibx::RecordCache& cache = query_->Cache();
    // Checked before the blob test, so a null blob shows as empty. The cache goes by the field's
    // own column number, not the grid's.
    if (cache.IsNull(row, field->Column()))
        return {};
    if (field->IsBinaryBlob())
        return QStringLiteral("(BLOB)");
    std::string text;
    cache.AppendText(text, row, field->Column());
    return rtl::FromCp1251(text);
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return CellText(index.row(), index.column());
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !query_ || section >= columns_)
        return {};
    return query_->Fields(section)->FieldName();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
