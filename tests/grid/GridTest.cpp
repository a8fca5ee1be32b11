/*
 * Drives a grid over a real test database and checks what it shows, what it fetches and how it
 * answers keys, focus and searches. Rows travel from the database through the query and a
 * TDataSource into the grid's model. The fixture connects these parts but leaves the query closed,
 * so each test opens it at the moment it needs. Opening fetches just the visible rows, while
 * moving, scrolling, walking and searching fetch more; the tests therefore compare the query's
 * RecordCount and CurrentRow with the model and the current index. Rows count from 0 and IDs from
 * 1, so row 198 holds ID 199.
 */
#include "support/QuerySide.h"

#include "support/FbTestDb.h"
#include "vcl/Graphics.h"
#include "vcl/grid/DBGridEh.h"
#include "vcl/grid/GridModel.h"
#include "vcl/grid/IndicatorHeader.h"
#include "vcl/grid/SearchDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Row i is named "node i" and has parent i - 1, except row 3, whose parent is null. The closing
// update gives ID 2 a name of raw non-ASCII bytes. Tests rely on both exceptions, so changing them
// here changes expectations further down.
std::string Catalogue(int rows)
{
    return testdb::kCatalogueDdl
         + testdb::Repeat(rows, "insert into PARTTREE values (:i, 'node ' || :i, iif(:i = 3, null, :i - 1), 1)")
         + "update PARTTREE set NAME = x'C0E1E2' where ID = 2;\n";
}

// A window with a path box before and after the grid, as the tool's groups have.
class GridTest : public testing::Test {
protected:
    void SetUp() override
    {
        // side_ was constructed with this path earlier, but the file comes into being only here,
        // so the query must not be opened before this line.
        testdb::Create(path_, Catalogue(200));
        // Qt's tab order follows creation order, so making the grid between the two boxes is what
        // lets the Tab test expect before_ and after_ as its neighbours.
        before_ = new QLineEdit(&window_);
        grid_ = new TDBGridEh(&window_);
        after_ = new QLineEdit(&window_);
        before_->setGeometry(0, 0, 100, 20);
        grid_->setGeometry(0, 30, 345, 177);
        after_->setGeometry(0, 220, 100, 20);
        source_.SetDataSet(&side_.query);
        grid_->SetDataSource(&source_);
        window_.resize(400, 260);
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    }

    // Row and column are those of the model, so the answer does not change when the user moves
    // columns on screen.
    QString Cell(int row, int column) const { return grid_->Model()->index(row, column).data().toString(); }

    // The order of these members matters. path_ needs dir_, and side_ needs path_; destruction
    // runs backwards, so window_ and its grid go before the source and the query they read from,
    // and the directory goes last.
    testdb::Dir dir_;
    QString path_ = dir_.File(QStringLiteral("Tarnok.gdb"));
    QuerySide side_{path_, "select * from PARTTREE"};
    TDataSource source_{QStringLiteral("DataSource2")};
    QWidget window_;
    // The three widgets are children of window_, which deletes them.
    QLineEdit* before_ = nullptr;
    TDBGridEh* grid_ = nullptr;
    QLineEdit* after_ = nullptr;
};

TEST_F(GridTest, ShowsOneCaptionedColumnPerFieldWhileOpenAndNoneWhileClosed)
{
    EXPECT_EQ(grid_->Model()->columnCount(), 0);
    EXPECT_GT(grid_->horizontalHeader()->height(), 0);   // the empty title row stays
    EXPECT_TRUE(grid_->Indicator()->isVisible());

    side_.query.Open();
    ASSERT_EQ(grid_->Model()->columnCount(), 4);
    const char* names[] = {"ID", "NAME", "PARENT", "TREELEVEL"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(grid_->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                  QString::fromLatin1(names[c]));
        EXPECT_EQ(grid_->columnWidth(c), grid_->DefaultColumnWidth(c));
    }
    EXPECT_EQ(Cell(0, 1), QStringLiteral("node 1"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("Абв"));   // code page 1251
    EXPECT_EQ(Cell(2, 2), QString());               // null
    EXPECT_EQ(grid_->Indicator()->CurrentRow(), 0);

    // Setting the SQL text closes an open query, even when the text is the same, and the grid has
    // to drop its columns and rows at once.
    side_.query.SetSQLText("select * from PARTTREE");
    EXPECT_EQ(grid_->Model()->columnCount(), 0);
    EXPECT_EQ(grid_->Model()->rowCount(), 0);
    EXPECT_EQ(grid_->Indicator()->CurrentRow(), -1);
}

TEST_F(GridTest, OpeningFetchesOnlyTheRowsTheGridShows)
{
    const int visible = grid_->VisibleRowCount();
    // These bounds keep the test meaningful: far fewer than the 200 rows fit, so fetching
    // everything would be noticed.
    ASSERT_GT(visible, 3);
    ASSERT_LT(visible, 20);
    side_.query.Open();
    // Gives any fetch that was put off to the event loop the chance to happen before the count is
    // taken.
    QApplication::processEvents();
    QTest::qWait(20);
    EXPECT_EQ(side_.query.RecordCount(), visible);
    EXPECT_EQ(grid_->Model()->rowCount(), visible);
}

TEST_F(GridTest, ScrollingAndPagingFetchFurtherRows)
{
    side_.query.Open();
    grid_->setFocus();
    const int visible = grid_->VisibleRowCount();
    // With 10 visible rows, 9 presses lead from row 0 to row 9, the last one fetched, and the
    // count stays at 10. The next press reaches row 10 and makes it 11.
    for (int i = 1; i < visible; ++i)
        QTest::keyClick(grid_, Qt::Key_Down);
    EXPECT_EQ(side_.query.RecordCount(), visible);
    QTest::keyClick(grid_, Qt::Key_Down);   // beyond the rows fetched: one more
    EXPECT_EQ(side_.query.RecordCount(), visible + 1);
    EXPECT_EQ(side_.query.CurrentRow(), visible);
    QTest::keyClick(grid_, Qt::Key_PageDown);
    EXPECT_GT(side_.query.RecordCount(), visible + 1);
    EXPECT_EQ(side_.query.CurrentRow(), grid_->currentIndex().row());

    const int before = side_.query.RecordCount();
    grid_->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_GT(side_.query.RecordCount(), before);

    QTest::keyClick(grid_, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(side_.query.RecordCount(), 200);
    // Jumping to the last row needs the whole result, so afterwards nothing is left to fetch.
    EXPECT_TRUE(side_.query.AllFetched());
    EXPECT_EQ(grid_->currentIndex().row(), 199);
    EXPECT_EQ(side_.query.FieldByName(QStringLiteral("ID"))->AsString(), "200");
    QTest::keyClick(grid_, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(side_.query.CurrentRow(), 0);
}

TEST_F(GridTest, AWalkEndsWithTheGridOnTheLastRow)
{
    side_.query.Open();
    side_.query.First();
    while (!side_.query.Eof())
        side_.query.Next();
    // No events are processed before this check: reaching the end must bring the grid up to date
    // by itself, unlike a walk that stops short.
    EXPECT_EQ(grid_->Model()->rowCount(), 200);
    EXPECT_EQ(grid_->currentIndex().row(), 199);
    EXPECT_EQ(grid_->Indicator()->CurrentRow(), 199);
    // The last row is in view.
    const QRect last = grid_->visualRect(grid_->Model()->index(199, 0));
    EXPECT_TRUE(grid_->viewport()->rect().contains(last.center()));
}

TEST_F(GridTest, AWalkThatStopsShortIsShownOnceTheEventLoopRuns)
{
    side_.query.Open();
    side_.query.First();
    for (int i = 0; i < 50; ++i)
        side_.query.Next();
    // Only here does the grid catch up. Fifty steps from row 0 lead to row 50, and 51 rows have
    // been fetched by then.
    QApplication::processEvents();
    EXPECT_EQ(grid_->currentIndex().row(), 50);
    EXPECT_EQ(grid_->Indicator()->CurrentRow(), 50);
    EXPECT_EQ(grid_->Model()->rowCount(), 51);
}

TEST_F(GridTest, KeysThatWouldEditChangeNothing)
{
    side_.query.Open();
    grid_->setFocus();
    // Moves to row 1, so that a jump to the first row would be noticed too.
    QTest::keyClick(grid_, Qt::Key_Down);
    const int row = side_.query.CurrentRow();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{Qt::Key_A, Qt::NoModifier}, {Qt::Key_N, Qt::NoModifier}, {Qt::Key_1, Qt::NoModifier},
                {Qt::Key_Insert, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
                {Qt::Key_Delete, Qt::ControlModifier}, {Qt::Key_F2, Qt::NoModifier},
                {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Space, Qt::NoModifier},
                {Qt::Key_Backspace, Qt::NoModifier}};
    for (const auto& k : keys) {
        QTest::keyClick(grid_, k.key, k.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), grid_) << k.key;   // no editor took the focus
        EXPECT_EQ(side_.query.CurrentRow(), row) << k.key;
    }
    // Item views usually take typed text as a search that moves the current row; here the row has
    // to stay.
    QTest::keyClicks(grid_, QStringLiteral("node 5"));
    EXPECT_EQ(side_.query.CurrentRow(), row);
    EXPECT_EQ(Cell(row, 1), QStringLiteral("Абв"));
    EXPECT_EQ(grid_->Model()->rowCount(), grid_->VisibleRowCount());
    EXPECT_FALSE(grid_->Model()->flags(grid_->Model()->index(0, 0)) & Qt::ItemIsEditable);
    // Counts in the database itself, since an inserted or deleted row need not show in the rows
    // the grid already holds.
    side_.query.SetSQLText("select count(*) from PARTTREE");
    side_.query.Open();
    EXPECT_EQ(side_.query.Fields(0)->AsString(), "200");
}

TEST_F(GridTest, TabAndShiftTabLeaveTheGrid)
{
    side_.query.Open();
    grid_->setFocus();
    ASSERT_TRUE(grid_->hasFocus());
    // A Qt table view by default uses Tab to step from cell to cell, so leaving the grid is
    // behaviour of its own.
    QTest::keyClick(grid_, Qt::Key_Tab);
    EXPECT_TRUE(after_->hasFocus());
    grid_->setFocus();
    QTest::keyClick(grid_, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before_->hasFocus());
}

TEST_F(GridTest, ColumnsTheUserMovedOrWidenedReturnWhenTheQueryOpensAnew)
{
    side_.query.Open();
    QHeaderView* titles = grid_->horizontalHeader();
    titles->moveSection(0, 3);
    titles->resizeSection(1, 250);
    // Makes sure the move took effect, since otherwise the check after reopening would pass
    // without anything having been restored.
    ASSERT_EQ(titles->visualIndex(0), 3);
    side_.query.SetSQLText("select * from PARTTREE");
    side_.query.Open();
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(titles->visualIndex(c), c);
        EXPECT_EQ(grid_->columnWidth(c), grid_->DefaultColumnWidth(c));
    }
}

TEST_F(GridTest, TheCurrentRowIsHighlightedOnlyWhileTheGridHasTheFocus)
{
    side_.query.Open();
    const QColor highlight = grid_->palette().color(QPalette::Active, QPalette::Highlight);
    const QRect cell = grid_->visualRect(grid_->Model()->index(0, 0));
    auto colourAtCurrentRow = [&] {
        QApplication::processEvents();
        // Samples one pixel near the cell's left edge at half height. The cell's rectangle is
        // taken once, which is enough because nothing scrolls during the test.
        return grid_->viewport()->grab().toImage().pixelColor(cell.left() + 2, cell.center().y());
    };
    grid_->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(grid_->hasFocus());
    EXPECT_EQ(colourAtCurrentRow(), highlight);
    after_->setFocus();
    QApplication::processEvents();
    EXPECT_NE(colourAtCurrentRow(), highlight);
    EXPECT_EQ(grid_->Indicator()->CurrentRow(), 0);   // the indicator still marks it
}

TEST_F(GridTest, CtrlFFindsTextInTheCurrentColumnOrAllColumns)
{
    side_.query.Open();
    grid_->setFocus();
    QTest::keyClick(grid_, Qt::Key_Right);   // the NAME column
    QTest::keyClick(grid_, Qt::Key_F, Qt::ControlModifier);
    auto* dialog = grid_->findChild<SearchDialog*>(QStringLiteral("SearchDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Find"));

    dialog->TextEdit()->setText(QStringLiteral("NODE 150"));
    QTest::mouseClick(dialog->FindNextButton(), Qt::LeftButton);
    // Capitals find "node 150" because case is ignored at first. The match lies far below the
    // visible rows, so the search has to fetch until it gets there.
    EXPECT_EQ(side_.query.FieldByName(QStringLiteral("ID"))->AsString(), "150");   // fetched on the way

    dialog->MatchCaseBox()->setChecked(true);
    grid_->setCurrentIndex(grid_->Model()->index(0, 1));
    // The same capitals now match nothing from the first row on, so the search fails and says so
    // in the status label.
    EXPECT_FALSE(dialog->FindNext());
    EXPECT_EQ(dialog->StatusLabel()->text(), QStringLiteral("Search text not found."));

    // "199" stands in ID and NAME; from the ID column it is found only through all columns.
    dialog->MatchCaseBox()->setChecked(false);
    dialog->TextEdit()->setText(QStringLiteral("node 199"));
    grid_->setCurrentIndex(grid_->Model()->index(0, 0));
    EXPECT_FALSE(dialog->FindNext());
    // The second search starts from the same cell as the first, so the only difference between
    // them is the choice of columns.
    grid_->setCurrentIndex(grid_->Model()->index(0, 0));
    dialog->AllColumnsButton()->setChecked(true);
    EXPECT_TRUE(dialog->FindNext());
    EXPECT_EQ(side_.query.CurrentRow(), 198);
    EXPECT_EQ(grid_->currentIndex().column(), 1);
}

// Also run with a font set whose stand-in for the design face is not 13 pixels high
// (see tests.cmake): the grid scales with the rest of the window.
TEST_F(GridTest, FontsAreTheWindowsDesignFontsAtTheLayoutScaleNotTheParents)
{
    // Children normally inherit a parent's font, so this large bold one would show up in the grid
    // if it did not hold on to its own.
    window_.setFont(QFont(QStringLiteral("DejaVu Serif"), 14, QFont::Bold));
    EXPECT_EQ(grid_->font(), vcl::DesignFont());
    EXPECT_EQ(grid_->font().family(), vcl::DesignFamily());
    EXPECT_EQ(grid_->font().pixelSize(), vcl::Scaled(11));
    EXPECT_FALSE(grid_->font().bold());
    EXPECT_EQ(grid_->horizontalHeader()->font(), vcl::DesignFont(true));
    // The row height follows the font: a text height of 13 gives rows of 17 pixels.
    EXPECT_EQ(grid_->Indicator()->defaultSectionSize(), QFontMetrics(vcl::DesignFont()).height() + 4);
}

} // namespace
