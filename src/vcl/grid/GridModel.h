#pragma once

#include <QAbstractTableModel>

class TIBQuery;

// The rows of a query's record cache as a read-only table: one column per field,
// as many rows as have been announced to the view. Empty while the query is closed.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(QObject* parent = nullptr);

    // Takes the query's state afresh: its fields and fetched rows, or nothing.
    void Rebuild(const TIBQuery* query);
    // Announces the rows fetched since the last call.
    void SyncRows();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The text a cell shows: the value as text, decoded from code page 1251.
    QString CellText(int row, int column) const;

private:
    const TIBQuery* query_ = nullptr;
    int rows_ = 0;
    int columns_ = 0;
};
