#pragma once

#include "ibx/query/DataSource.h"

#include <QElapsedTimer>
#include <QTableView>
#include <QTimer>

class GridModel;
class IndicatorHeader;
class SearchDialog;
class TDataSource;
class TIBQuery;

// The read-only grid that shows one query through its data source: a title row, an
// indicator column marking the current row, whole-row selection shown while the grid
// has the focus. It follows its query: a move to the next row is painted at once, at
// most every 40 ms and always at the end of a walk; other changes at the next paint.
class TDBGridEh : public QTableView, private ibx::DataLink {
    Q_OBJECT
public:
    explicit TDBGridEh(QWidget* parent = nullptr);
    ~TDBGridEh() override;

    TDataSource* DataSource() const noexcept { return dataSource_; }
    void SetDataSource(TDataSource* dataSource);

    // Rows of the default height that fit below the title row, at least one.
    int VisibleRowCount() const noexcept override;
    // The column width a field gets when the query opens.
    int DefaultColumnWidth(int column) const;

    // Ctrl+F: the grid's own search box, created on first use.
    SearchDialog* OpenSearch();
    // From the row after the current one on, fetching further rows as needed.
    bool FindNext(const QString& text, bool allColumns, Qt::CaseSensitivity sensitivity);

    IndicatorHeader* Indicator() const noexcept { return indicator_; }
    GridModel* Model() const noexcept { return model_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void DataSetEvent(ibx::DataEvent event) noexcept override;
    void DataSourceGone() noexcept override;
    TIBQuery* Query() const noexcept;
    void Rebuild();
    void ShowCurrentRow();
    void FollowNext();
    // Shows the query's fetched rows and current row.
    void CatchUp();
    // Fetches so that the rows up to row exist (all rows for -1); returns false when
    // the query could not give them.
    bool FetchUpTo(int row);
    void OnScrollAction(int action);

    TDataSource* dataSource_ = nullptr;
    GridModel* model_;
    IndicatorHeader* indicator_;
    SearchDialog* search_ = nullptr;
    QElapsedTimer lastPaint_;
    QTimer catchUp_;
    bool walkPending_ = false;   // the query has moved on since the view last followed
    bool following_ = false;   // moving the view after the query: nothing to tell it back
};
