#include "support/QuerySide.h"
#include "support/Boxes.h"
#include "support/FbTestDb.h"
#include "vcl/grid/DBGridEh.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Rows the user scrolls to are fetched by the grid itself, inside the event loop:
// when the server refuses one, the error box says so and the rows so far stay.
TEST(GridFetch, ARefusedFetchWhileScrollingShowsTheErrorBox)
{
    testdb::Dir dir;
    const QString path = dir.File(QStringLiteral("Tarnok.gdb"));
    testdb::Create(path, testdb::kCatalogueDdl + testdb::Repeat(100, "insert into PARTTREE values (:i, 'n', null, 1)"));
    QuerySide side(path, "select ID, 1 / (ID - 50) as Q from PARTTREE order by ID");
    TDataSource source(QStringLiteral("DataSource2"));
    source.SetDataSet(&side.query);
    TDBGridEh grid;
    grid.resize(345, 177);
    grid.SetDataSource(&source);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    side.query.Open();
    grid.setFocus();

    testbox::Watcher watcher;
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);   // fetch everything

    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen()[0].objectName, QStringLiteral("ErrorBox"));
    EXPECT_TRUE(watcher.Seen()[0].text.contains(QStringLiteral("divide by zero"))) << watcher.Seen()[0].text.toStdString();
    EXPECT_TRUE(side.query.Active());
    EXPECT_EQ(side.query.RecordCount(), 49);
}

} // namespace
