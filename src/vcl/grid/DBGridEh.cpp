/*
 * Keeps a table view and a query's current row in step, in both directions. Events from the data
 * source reach DataSetEvent, which rebuilds the columns or brings rows and marker up to date; a
 * move made in the view reaches currentChanged, which moves the query. The flag following_ tells
 * the two apart, so that a move taken from the query is not sent back to it. Rows are fetched on
 * demand: cursor keys, scrolling and searching call FetchUpTo when they need rows beyond those
 * already there.
 */
#include "vcl/grid/DBGridEh.h"

#include "ibx/query/DataSource.h"
#include "ibx/query/IBQuery.h"
#include "rtl/Exception.h"
#include "vcl/Graphics.h"
#include "vcl/grid/GridModel.h"
#include "vcl/grid/IndicatorHeader.h"
#include "vcl/grid/SearchDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

constexpr int kPaintIntervalMs = 40;
constexpr int kMaxDefaultChars = 40;

// Whole rows are selected, so no focus frame goes around a single cell.
class RowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The option arrives const, so the focus flag is taken off a copy.
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(painter, plain, index);
    }
};

// Gives the width of a field in characters: text fields use their declared size, the other kinds a
// fixed count. The result is raw; DefaultColumnWidth limits it to 1 to 40.
int DisplayChars(const TField& field)
{
    switch (field.Kind()) {
    case ibx::FieldKind::FixedText:
    case ibx::FieldKind::VarText: return field.Size();
    case ibx::FieldKind::Short: return 6;
    case ibx::FieldKind::Long: return 11;
    case ibx::FieldKind::Int64: return 20;
    case ibx::FieldKind::Float:
    case ibx::FieldKind::Double: return 15;
    case ibx::FieldKind::Timestamp: return 24;
    case ibx::FieldKind::Date: return 10;
    case ibx::FieldKind::Time: return 13;
    case ibx::FieldKind::Boolean: return 5;
    case ibx::FieldKind::Blob:
    case ibx::FieldKind::Null: return 10;
    }
    return 10;
}

} // namespace

// Builds the view around its model and marker column, both children of the grid. Fonts are set
// before the row and title heights are worked out, since those are measured from them.
TDBGridEh::TDBGridEh(QWidget* parent)
    : QTableView(parent), model_(new GridModel(this)), indicator_(new IndicatorHeader(this))
{
    setVerticalHeader(indicator_);
    setModel(model_);
    setItemDelegate(new RowDelegate(this));

    // The window's design font at the layout scale; the title row in bold.
    setFont(vcl::DesignFont());
    horizontalHeader()->setFont(vcl::DesignFont(true));
    // The system's window colours, not those of the group box around the grid.
    const QPalette system = QApplication::palette(this);
    // Starts from the grid's present palette, so roles outside the list keep their colours.
    QPalette own = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Text, QPalette::WindowText,
                                              QPalette::Button, QPalette::ButtonText, QPalette::Highlight,
                                              QPalette::HighlightedText})
            own.setColor(group, role, system.color(group, role));
    setPalette(own);

    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The vertical bar counts rows, not pixels, so its maximum means that the last row in the
    // model is in view. OnScrollAction and wheelEvent rely on reaching it to fetch more.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    const int rowHeight = QFontMetrics(font()).height() + 4;
    // VisibleRowCount divides by this default size, so it has to stay the real row height.
    indicator_->setDefaultSectionSize(rowHeight);
    indicator_->setMinimumSectionSize(rowHeight);
    QHeaderView* titles = horizontalHeader();
    titles->setSectionsMovable(true);
    titles->setSectionResizeMode(QHeaderView::Interactive);
    titles->setHighlightSections(false);
    titles->setSectionsClickable(false);
    titles->setStretchLastSection(false);
    titles->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The title row stays when there are no columns.
    titles->setFixedHeight(QFontMetrics(titles->font()).height() + 6);

    // This signal comes after the slider position is set but before the bar's value follows, so
    // OnScrollAction can fetch rows before the view moves.
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TDBGridEh::OnScrollAction);
    catchUp_.setSingleShot(true);
    // An interval of zero fires as soon as control is back in the event loop, which is when a walk
    // in a plain loop has ended or paused.
    catchUp_.setInterval(0);
    connect(&catchUp_, &QTimer::timeout, this, [this] {
        CatchUp();
        update();
    });
    // FollowNext reads elapsed(), which has no defined result on a timer that was not started.
    lastPaint_.start();
}

// Unlinks the grid so that the source keeps no link to it; after DataSourceGone the pointer is
// null and there is nothing to undo.
TDBGridEh::~TDBGridEh()
{
    if (dataSource_)
        dataSource_->RemoveLink(this);
}

// Unlinks from the old source before linking to the new one. Null is allowed and leaves the grid
// empty. The pointer is replaced before Rebuild, which finds its query through it.
void TDBGridEh::SetDataSource(TDataSource* dataSource)
{
    if (dataSource == dataSource_)
        return;
    if (dataSource_)
        dataSource_->RemoveLink(this);
    dataSource_ = dataSource;
    if (dataSource_)
        dataSource_->AddLink(this);
    Rebuild();
}

TIBQuery* TDBGridEh::Query() const noexcept
{
    return dataSource_ ? dataSource_->DataSet() : nullptr;
}

// With a height of 200, a frame of 1, a title row of 20 and rows of 18, this gives (200 - 2 - 20)
// / 18 = 9. The inner max avoids a division by zero; the outer one gives callers a page of at
// least one row.
int TDBGridEh::VisibleRowCount() const noexcept
{
    // From the widget's own height: before the grid is first shown its viewport has
    // no size yet.
    const int space = height() - 2 * frameWidth() - horizontalHeader()->height();
    return std::max(1, space / std::max(1, indicator_->defaultSectionSize()));
}

// Takes the wider of the expected digits and the caption, plus 6 pixels. A text field of size 100
// is cut to 40 characters; at 7 pixels a digit and a caption of 50 that is max(280, 50) + 6 = 286.
// Without a query, or for a column out of range, the header's default applies.
int TDBGridEh::DefaultColumnWidth(int column) const
{
    const TIBQuery* query = Query();
    if (!query || column < 0 || column >= query->FieldCount())
        return horizontalHeader()->defaultSectionSize();
    const TField& field = *query->Fields(column);
    const int chars = std::clamp(DisplayChars(field), 1, kMaxDefaultChars);
    const int digits = chars * QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
    const int caption = QFontMetrics(horizontalHeader()->font()).horizontalAdvance(field.FieldName());
    return std::max(digits, caption) + 6;
}

void TDBGridEh::Rebuild()
{
    TIBQuery* query = Query();
    // Resetting the model also resets the current index, which must not be read as a move by the
    // user.
    following_ = true;
    // Dropping the columns and building them anew forgets the user's widths and order.
    model_->Rebuild(query);
    for (int c = 0; c < model_->columnCount(); ++c)
        setColumnWidth(c, DefaultColumnWidth(c));
    // Cleared before the call below, because ShowCurrentRow sets and clears the same flag itself;
    // the two do not nest.
    following_ = false;
    ShowCurrentRow();
}

// Copies the query's current row to the marker and the view. A row the model has not announced yet
// cannot be shown and clears the selection instead, so CatchUp calls SyncRows first.
void TDBGridEh::ShowCurrentRow()
{
    const TIBQuery* query = Query();
    const int row = query && query->Active() ? query->CurrentRow() : -1;
    indicator_->SetCurrentRow(row);
    following_ = true;
    if (row >= 0 && row < model_->rowCount()) {
        // The column the user was in is kept, since FindNext searches it; without a current cell
        // it becomes the first one.
        const int column = std::max(0, currentIndex().column());
        const QModelIndex index = model_->index(row, std::min(column, model_->columnCount() - 1));
        // The row is selected, and so highlighted, only while the grid has the focus.
        selectionModel()->setCurrentIndex(index, hasFocus() ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                                            : QItemSelectionModel::Clear);
        scrollTo(index);
    } else {
        selectionModel()->clear();
    }
    following_ = false;
}

// Example: with the last paint at 0 ms, a move at 10 ms sets walkPending_ and starts the timer,
// one at 20 ms does nothing more, and one at 45 ms catches up, stops the timer and paints.
void TDBGridEh::FollowNext()
{
    // Bringing the view along costs far more than a move of the query, so a walk
    // brings it along each time it paints: at most every 40 ms, and at the end.
    const TIBQuery* query = Query();
    const bool atEnd = query && query->Eof();
    // At the end with nothing pending, no skipped move is left to show.
    if (atEnd && !walkPending_)
        return;
    if (atEnd || lastPaint_.elapsed() >= kPaintIntervalMs) {
        CatchUp();
        // repaint paints within the call; update would wait for the event loop, which a running
        // walk does not reach.
        repaint();
        lastPaint_.restart();
        return;
    }
    if (!walkPending_) {
        walkPending_ = true;
        catchUp_.start();   // once the event loop runs again, should the walk stop short
    }
}

// Clears the pending walk first, so the timer does not repeat work done here. The rows are
// announced before the current one is chosen, as it may be among the new ones.
void TDBGridEh::CatchUp()
{
    walkPending_ = false;
    catchUp_.stop();
    model_->SyncRows();
    ShowCurrentRow();
}

void TDBGridEh::DataSetEvent(ibx::DataEvent event) noexcept
{
    switch (event) {
    case ibx::DataEvent::Opened:
    case ibx::DataEvent::Closed:
        // Rebuild reads the query afresh, so a catch-up still waiting has nothing to add.
        walkPending_ = false;
        catchUp_.stop();
        Rebuild();
        break;
    case ibx::DataEvent::Next:
        FollowNext();
        break;
    case ibx::DataEvent::First:
    case ibx::DataEvent::Moved:
    case ibx::DataEvent::Fetched:
        CatchUp();
        break;
    }
}

// The pointer is dropped first, so Query returns null, Rebuild empties the grid and no later call
// reaches the source.
void TDBGridEh::DataSourceGone() noexcept
{
    dataSource_ = nullptr;
    Rebuild();
}

void TDBGridEh::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Skips changes made by Rebuild and ShowCurrentRow; passing them on would move the query in
    // answer to its own move.
    if (following_ || !current.isValid())
        return;
    // The user moved the row: the query's current row goes along.
    if (TIBQuery* query = Query(); query && query->Active()) {
        query->MoveTo(current.row());
        indicator_->SetCurrentRow(current.row());
    }
}

// Fetches into the query only; the model learns of new rows through SyncRows. Rows already fetched
// cost nothing.
bool TDBGridEh::FetchUpTo(int row)
{
    TIBQuery* query = Query();
    if (!query || !query->Active())
        return false;
    try {
        if (row < 0) {
            while (query->FetchMore(1000) > 0) {
            }
        } else if (row >= query->RecordCount()) {
            // Row numbers start at 0: for row 120 with 100 records it asks for 120 + 1 - 100 = 21,
            // making 120 the last row.
            query->FetchMore(row + 1 - query->RecordCount());
        }
    } catch (...) {
        // A failed fetch keeps the rows so far; the error box tells why no more come.
        ApplicationHandleException(std::current_exception());
    }
    return row < 0 || row < query->RecordCount();
}

// Fetches before the base class picks the target, because QTableView stops at the last row the
// model has. End alone moves within the row, so only Ctrl+End fetches everything.
QModelIndex TDBGridEh::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const int current = currentIndex().row();
    const TIBQuery* query = Query();
    if (query && query->Active() && !query->AllFetched()) {
        const int page = VisibleRowCount();
        switch (cursorAction) {
        case MoveDown: FetchUpTo(current + 1); break;
        case MovePageDown: FetchUpTo(current + page); break;
        case MoveEnd:
            if (modifiers & Qt::ControlModifier)
                FetchUpTo(-1);
            break;
        default: break;
        }
    }
    return QTableView::moveCursor(cursorAction, modifiers);
}

void TDBGridEh::OnScrollAction(int action)
{
    // Scrolling past the rows fetched so far fetches a page more.
    QScrollBar* bar = verticalScrollBar();
    // Upward actions are left out by name: when all rows fit, the bar's minimum equals its maximum
    // and the position test below would pass for them too.
    if (action == QAbstractSlider::SliderNoAction || action == QAbstractSlider::SliderSingleStepSub
        || action == QAbstractSlider::SliderPageStepSub || action == QAbstractSlider::SliderToMinimum)
        return;
    // Reads sliderPosition, since value still holds the old place here. With 100 rows and 9
    // visible the target is row 108, nine rows more.
    if (bar->sliderPosition() >= bar->maximum())
        FetchUpTo(model_->rowCount() + VisibleRowCount() - 1);
}

void TDBGridEh::wheelEvent(QWheelEvent* event)
{
    QScrollBar* bar = verticalScrollBar();
    // A negative delta scrolls down. Fetching before the base class handles the wheel gives it
    // rows to scroll into.
    if (event->angleDelta().y() < 0 && bar->value() >= bar->maximum())
        FetchUpTo(model_->rowCount() + VisibleRowCount() - 1);
    QTableView::wheelEvent(event);
}

void TDBGridEh::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Find)) {
        OpenSearch();
        return;
    }
    // The navigation keys go to the base class, which asks moveCursor for the target and so
    // fetches on the way.
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        QTableView::keyPressEvent(event);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Whole-row selection: Tab leaves the grid.
        event->ignore();
        return;
    default:
        // Read-only: typing, Insert, Delete and the like change nothing.
        event->accept();
        return;
    }
}

void TDBGridEh::keyboardSearch(const QString&)
{
    // Typing does not jump to rows either.
}

void TDBGridEh::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    // The current index outlives a loss of focus, so the same row lights up again.
    if (currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TDBGridEh::focusOutEvent(QFocusEvent* event)
{
    QTableView::focusOutEvent(event);
    // Drops the highlight but not the current index; clear() would drop both, and with them the
    // place FindNext starts from.
    selectionModel()->clearSelection();
}

SearchDialog* TDBGridEh::OpenSearch()
{
    // The dialog is kept for later calls; raise and activateWindow bring one that is already open
    // to the front.
    if (!search_)
        search_ = new SearchDialog(this);
    search_->show();
    search_->raise();
    search_->activateWindow();
    return search_;
}

// Searches downwards without wrapping round. Columns are taken in the model's order, even if the
// user has dragged them about. With no current cell it starts at row 0.
bool TDBGridEh::FindNext(const QString& text, bool allColumns, Qt::CaseSensitivity sensitivity)
{
    TIBQuery* query = Query();
    if (!query || !query->Active() || model_->columnCount() == 0)
        return false;
    const int column = std::max(0, currentIndex().column());
    const int first = allColumns ? 0 : column;
    const int last = allColumns ? model_->columnCount() - 1 : column;
    for (int row = std::max(0, currentIndex().row() + 1);; ++row) {
        if (row >= model_->rowCount()) {
            // Fetches a page at a time: at row 100 with 9 visible rows it asks for rows up to 108.
            // If the model has still not grown to include this row, the search is over.
            FetchUpTo(row + VisibleRowCount() - 1);
            if (row >= model_->rowCount())
                return false;
        }
        for (int c = first; c <= last; ++c) {
            if (model_->CellText(row, c).contains(text, sensitivity)) {
                // Not done under following_, so currentChanged takes the query along to the row
                // found.
                setCurrentIndex(model_->index(row, c));
                return true;
            }
        }
    }
}
