/*
 * Drives TIBQuery against real tables: opening and walking a result, running changes, failing, and
 * telling views about it. Make fills PARTTREE with a chosen number of rows, and a QuerySide puts a
 * query on a fresh connection. An open fetches just enough rows for the largest attached view, or
 * one without a view; Next and FetchMore read further into a cache that First goes back to.
 * Setting a text, closing the connection or committing closes the query, which can then be opened
 * again.
 */
#include "support/QuerySide.h"

#include "ibx/Errors.h"
#include "ibx/query/DatabaseError.h"
#include "support/FbTestDb.h"

#include <gtest/gtest.h>
#include <functional>
#include <set>
#include <vector>

namespace {

// Row i is named 'node i' and has the parent i - 1, with i counting from 1: the third is (3, 'node
// 3', 2, 1). With 0 rows the table stays empty.
std::string FillParttree(int rows)
{
    return testdb::kCatalogueDdl + testdb::Repeat(rows, "insert into PARTTREE values (:i, 'node ' || :i, :i - 1, 1)");
}

class QueryTest : public testing::Test {
protected:
    // Called from the test body because the number of rows differs; until then path_ names no
    // file.
    void Make(int rows) { testdb::Create(path_, FillParttree(rows)); }

    testdb::Dir dir_;
    QString path_ = dir_.File(QStringLiteral("Tarnok.gdb"));
};

TEST_F(QueryTest, WalkOverMoreThanAThousandRowsVisitsEveryRowOnceAndKeepsThemAll)
{
    Make(2500);
    QuerySide side(path_, "select * from PARTTREE");
    side.query.Open();
    side.query.First();
    // Two counts are needed: visits alone would miss a row read twice in place of another, seen
    // alone would miss a repeated one.
    std::set<int> seen;
    int visits = 0;
    while (!side.query.Eof()) {
        seen.insert(side.query.FieldByName(QStringLiteral("ID"))->AsString().toInt());
        ++visits;
        // From the last row Next moves nowhere and sets Eof, so the body runs 2500 times and index
        // 2499 stays current.
        side.query.Next();
    }
    EXPECT_EQ(visits, 2500);
    EXPECT_EQ(seen.size(), 2500u);
    EXPECT_EQ(side.query.RecordCount(), 2500);
    // Room for 3000 rows with 2500 in use: the cache reserves ahead of need, and its exact size is
    // part of the test.
    EXPECT_EQ(side.query.Cache().Capacity(), 3000u);
    EXPECT_TRUE(side.query.AllFetched());
    // The last row stays current; further moves change nothing.
    EXPECT_EQ(side.query.CurrentRow(), 2499);
    side.query.Next();
    EXPECT_EQ(side.query.CurrentRow(), 2499);
    // Back to the first row from the cache, without running the statement again.
    side.query.First();
    EXPECT_FALSE(side.query.Eof());
    EXPECT_EQ(side.query.FieldByName(QStringLiteral("ID"))->AsString(), "1");
    EXPECT_EQ(side.query.RecordCount(), 2500);
}

TEST_F(QueryTest, OpeningFetchesOnlyTheRowsItsViewsShow)
{
    Make(30);
    // The largest view decides, not the sum: {3, 12} fetches 12. No view, or one of zero rows,
    // still gives 1, and 50 stops at the 30 rows there are.
    const struct {
        std::vector<int> views;
        int fetched;
    } cases[] = {{{}, 1}, {{0}, 1}, {{1}, 1}, {{7}, 7}, {{3, 12}, 12}, {{50}, 30}};
    for (const auto& c : cases) {
        QuerySide side(path_, "select * from PARTTREE");
        // Declared before source and so destroyed after it, because a source calls DataSourceGone
        // on its links as it goes.
        std::vector<std::unique_ptr<FakeView>> views;
        TDataSource source(QStringLiteral("DataSource2"));
        for (int rows : c.views) {
            views.push_back(std::make_unique<FakeView>(rows));
            source.AddLink(views.back().get());
        }
        source.SetDataSet(&side.query);
        side.query.Open();
        EXPECT_EQ(side.query.RecordCount(), c.fetched);
        EXPECT_EQ(side.query.CurrentRow(), 0);
        // Only the view of 50 asks for more than the 30 rows, so only there is the end already
        // known.
        EXPECT_EQ(side.query.AllFetched(), c.fetched == 30 && c.views == std::vector<int>{50});
        // Moving on fetches one row at a time.
        side.query.MoveTo(c.fetched - 1);
        side.query.Next();
        EXPECT_EQ(side.query.RecordCount(), std::min(c.fetched + 1, 30));
    }
}

TEST_F(QueryTest, FieldsFollowTheResultColumnsAndAreFoundInAnyLetterCase)
{
    Make(3);
    QuerySide side(path_, "select * from PARTTREE");
    EXPECT_THROW(side.query.FieldByName(QStringLiteral("ID")), EDatabaseError);   // closed: no fields
    side.query.Open();
    ASSERT_EQ(side.query.FieldCount(), 4);
    const char* names[] = {"ID", "NAME", "PARENT", "TREELEVEL"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(side.query.Fields(i)->FieldName(), QString::fromLatin1(names[i]));
    for (const char* asked : {"id", "Name", "parent", "TreeLevel"})
        EXPECT_NE(side.query.FieldByName(QString::fromLatin1(asked)), nullptr) << asked;
    EXPECT_EQ(side.query.FieldByName(QStringLiteral("name"))->AsString(), "node 1");
    try {
        side.query.FieldByName(QStringLiteral("IDPartTree"));
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("IBQuery2: Field 'IDPartTree' not found"));
        EXPECT_STREQ(e.ClassName(), "EDatabaseError");
    }
    EXPECT_TRUE(side.query.Active());
}

TEST_F(QueryTest, ReplacingTheTextWithTheSameTextClosesAndTheNextOpenReadsAnew)
{
    Make(2);
    QuerySide side(path_, "select * from PARTTREE");
    // Shares side's transaction, so its new row is visible to the query without a commit.
    TIBQuery insert(QStringLiteral("IBQuery4"));
    insert.SetDatabase(&side.db);
    insert.SetTransaction(&side.tr);
    side.query.Open();
    insert.SetSQLText("insert into PARTTREE values (3, 'three', 0, 1)");
    insert.ExecSQL();

    side.query.Next();
    side.query.Open();   // already open: nothing is read again and the current row stays
    // One row came from Open, as no view is attached, and one from Next; the inserted third is not
    // among them.
    EXPECT_EQ(side.query.RecordCount(), 2);
    EXPECT_EQ(side.query.CurrentRow(), 1);

    // Even an equal text closes the query and drops its fields and rows, which forces a new read.
    side.query.SetSQLText("select * from PARTTREE");
    EXPECT_FALSE(side.query.Active());
    EXPECT_EQ(side.query.FieldCount(), 0);
    EXPECT_EQ(side.query.RecordCount(), 0);
    side.query.Open();
    // Asks for up to 10 more rows and ends with the 3 there are: one from Open and two from here.
    side.query.FetchMore(10);
    EXPECT_EQ(side.query.RecordCount(), 3);
    EXPECT_TRUE(side.tr.Active());
}

TEST_F(QueryTest, AnEmptyResultSetsTheEndFlagAtOnce)
{
    Make(0);
    QuerySide side(path_, "select * from PARTTREE");
    side.query.Open();
    // The fields come from the statement's columns and not from a row, so they exist and read as
    // null while the current row is -1.
    EXPECT_EQ(side.query.FieldCount(), 4);
    EXPECT_EQ(side.query.CurrentRow(), -1);
    side.query.First();
    EXPECT_TRUE(side.query.Eof());
    EXPECT_TRUE(side.query.FieldByName(QStringLiteral("ID"))->IsNull());
    EXPECT_EQ(side.query.FieldByName(QStringLiteral("ID"))->AsString(), "");
}

TEST_F(QueryTest, OpenOrRunOpensTheConnectionAndStartsTheTransaction)
{
    Make(1);
    QuerySide side(path_, "select * from PARTTREE");
    ASSERT_FALSE(side.db.Connected());
    side.query.Open();
    EXPECT_TRUE(side.db.Connected());
    EXPECT_TRUE(side.tr.Active());

    // A second connection, whose insert collides with the ID 1 made above.
    QuerySide other(path_, "insert into PARTTREE values (1, 'dup', 0, 1)");
    EXPECT_THROW(other.query.ExecSQL(), EIBInterBaseError);   // key exists
    EXPECT_TRUE(other.db.Connected());
    EXPECT_TRUE(other.tr.Active());   // still running after the refusal
    EXPECT_FALSE(other.query.Active());
    other.query.SetSQLText("insert into PARTTREE values (2, 'two', 1, 2)");
    other.query.ExecSQL();
    EXPECT_TRUE(other.tr.Active());
}

TEST_F(QueryTest, ClosingTheConnectionOrEndingTheTransactionClosesTheQueryFirst)
{
    Make(3);
    {
        QuerySide side(path_, "select * from PARTTREE");
        side.query.Open();
        side.db.Close();
        EXPECT_FALSE(side.query.Active());
        EXPECT_FALSE(side.db.Connected());
    }
    {
        QuerySide side(path_, "select * from PARTTREE");
        FakeView view(5);
        TDataSource source(QStringLiteral("DataSource2"));
        source.AddLink(&view);
        source.SetDataSet(&side.query);
        side.query.Open();
        // Ends the transaction directly, without going through the query; the view must still hear
        // of the close.
        side.tr.Commit();
        EXPECT_FALSE(side.query.Active());
        EXPECT_EQ(view.events.back(), ibx::DataEvent::Closed);
        side.query.Open();   // starts the transaction again
        EXPECT_TRUE(side.tr.Active());
        EXPECT_EQ(view.events.back(), ibx::DataEvent::Opened);
    }
}

// The failures of the query operations that the tool can meet, and what is left.
TEST_F(QueryTest, EachFailureGivesItsMessageAndLeavesTheQueryAsTold)
{
    Make(2);
    enum class After { Closed, Open };
    // The query is opened before act where openFirst says so. An empty message stands for a server
    // text, which only has to be present.
    struct Case {
        const char* what;
        QByteArray sql;
        bool openFirst;
        std::function<void(TIBQuery&)> act;
        const char* className;
        QString message;
        After after;
    };
    // 37 characters before the run of letters, 70000 in it and 2 behind make 70039 bytes, more
    // than the 65535 that a 16-bit length can express.
    const QByteArray kLong = "insert into PARTTREE (NAME) values ('" + QByteArray(70000, 'a') + "')";
    const Case cases[] = {
        {"first on closed", "select * from PARTTREE", false, [](TIBQuery& q) { q.First(); }, "EDatabaseError",
         QStringLiteral("IBQuery2: Cannot perform this operation on a closed dataset"), After::Closed},
        {"next on closed", "select * from PARTTREE", false, [](TIBQuery& q) { q.Next(); }, "EDatabaseError",
         QStringLiteral("IBQuery2: Cannot perform this operation on a closed dataset"), After::Closed},
        {"run on open", "select * from PARTTREE", true, [](TIBQuery& q) { q.ExecSQL(); }, "EDatabaseError",
         QStringLiteral("IBQuery2: Cannot perform this operation on an open dataset"), After::Open},
        {"open empty", "", false, [](TIBQuery& q) { q.Open(); }, "EIBClientError",
         QStringLiteral("Empty SQL Statement"), After::Closed},
        {"open blank", "  \n ", false, [](TIBQuery& q) { q.Open(); }, "EIBClientError",
         QStringLiteral("Empty SQL Statement"), After::Closed},
        {"run empty", "", false, [](TIBQuery& q) { q.ExecSQL(); }, "EIBClientError",
         QStringLiteral("Empty SQL Statement"), After::Closed},
        {"run select", "select * from PARTTREE", false, [](TIBQuery& q) { q.ExecSQL(); }, "EIBClientError",
         QStringLiteral("use Open for a Select Statement"), After::Closed},
        {"open missing table", "select * from NOSUCH", false, [](TIBQuery& q) { q.Open(); },
         "EIBInterBaseError", QString(), After::Closed},
        {"run refused", "insert into PARTTREE values (1, 'x', 0, 1)", false, [](TIBQuery& q) { q.ExecSQL(); },
         "EIBInterBaseError", QString(), After::Closed},
        {"too long", kLong, false, [](TIBQuery& q) { q.ExecSQL(); }, "EIBClientError",
         QStringLiteral("Statement of %1 bytes exceeds the maximum length of 65535 bytes").arg(kLong.size()),
         After::Closed},
    };
    for (const Case& c : cases) {
        QuerySide side(path_);
        // Set here and not through the constructor of QuerySide, which skips an empty text.
        side.query.SetSQL({c.sql});
        if (c.openFirst)
            side.query.Open();
        try {
            c.act(side.query);
            // Does not return as FAIL would, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.ClassName(), c.className) << c.what;
            if (!c.message.isEmpty())
                EXPECT_EQ(e.Message(), c.message) << c.what;
            else
                EXPECT_FALSE(e.Message().isEmpty()) << c.what;
        }
        EXPECT_EQ(side.query.Active(), c.after == After::Open) << c.what;
    }
}

TEST_F(QueryTest, AFailedFetchKeepsTheQueryOpenWithTheRowsSoFar)
{
    Make(5);
    // In dialect 1 the division gives a fraction: ID 1 yields 1 / -2 = -0.5, ID 2 yields -1, and
    // ID 3 divides by zero. The ordering makes the failing row the third.
    QuerySide side(path_, "select ID, 1 / (ID - 3) as Q from PARTTREE order by ID");
    side.query.Open();
    side.query.Next();
    EXPECT_THROW(side.query.Next(), EIBInterBaseError);   // the third row divides by zero
    EXPECT_TRUE(side.query.Active());
    EXPECT_EQ(side.query.RecordCount(), 2);
    // The failed move leaves the second row current, and First below still works from the cache.
    EXPECT_EQ(side.query.FieldByName(QStringLiteral("ID"))->AsString(), "2");
    side.query.First();
    EXPECT_EQ(side.query.FieldByName(QStringLiteral("q"))->AsString(), "-0.5");
}

TEST_F(QueryTest, AConnectionThatCannotOpenLeavesTheQueryClosed)
{
    QuerySide side(dir_.File(QStringLiteral("missing.gdb")), "select * from PARTTREE");
    EXPECT_THROW(side.query.Open(), EIBInterBaseError);
    EXPECT_FALSE(side.query.Active());
    EXPECT_FALSE(side.db.Connected());
    // Running a change connects on demand too, and fails the same way without starting a
    // transaction.
    side.query.SetSQLText("insert into PARTTREE values (1, 'a', 0, 1)");
    EXPECT_THROW(side.query.ExecSQL(), EIBInterBaseError);
    EXPECT_FALSE(side.tr.Active());
}

TEST_F(QueryTest, OpeningAQueryThatCarriesAnInsertGoesBackToItsSelectText)
{
    Make(2);
    QuerySide side(path_, "select * from PARTTREE");
    side.query.SetSQLText("insert into PARTTREE values (7, 'seven', 0, 1)");
    // Open puts back the select text set earlier, although that had not been opened yet; the
    // insert is dropped unrun.
    side.query.Open();
    EXPECT_TRUE(side.query.Active());
    // The text reads back with a line break at its end that was not in the text set.
    EXPECT_EQ(side.query.SQLText(), QByteArray("select * from PARTTREE\n"));
    side.query.FetchMore(10);
    EXPECT_EQ(side.query.RecordCount(), 2);   // the insert never ran

    // No select was set on this query, so there is nothing to go back to.
    QuerySide never(path_, "insert into PARTTREE values (8, 'eight', 0, 1)");
    EXPECT_THROW(never.query.Open(), EIBClientError);
    EXPECT_FALSE(never.query.Active());
}

TEST_F(QueryTest, RunningAStatementOfEachKindHasItsEffectOnceAndLeavesTheQueryClosed)
{
    struct Case {
        const char* sql;
        const char* select;   // its effect: the NAME values this select then gives
        std::vector<QByteArray> names;
    };
    // Leading blanks, letter case and first words vary, and none of these may be taken for a
    // select. Row 3 exists beforehand, so update or insert changes it; after the delete its select
    // gives no name.
    const Case cases[] = {
        {"\n  INSERT into PARTTREE values (10, 'ten', 0, 1)", "select NAME from PARTTREE where ID = 10", {"ten"}},
        {"update PARTTREE set NAME = 'one!' where ID = 1", "select NAME from PARTTREE where ID = 1", {"one!"}},
        {"delete from PARTTREE where ID = 2 returning NAME", "select NAME from PARTTREE where ID = 2", {}},
        {"update or insert into PARTTREE values (3, 'three', 0, 1)", "select NAME from PARTTREE where ID = 3",
         {"three"}},
        {"execute block as begin insert into PARTTREE values (11, 'eleven', 0, 1); end",
         "select NAME from PARTTREE where ID = 11", {"eleven"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new database for each case, so that no effect carries over to the next.
        const QString path = dir_.File(QStringLiteral("run%1.gdb").arg(++n));
        testdb::Create(path, FillParttree(3));
        QuerySide side(path, c.sql);
        side.query.ExecSQL();
        EXPECT_FALSE(side.query.Active()) << c.sql;
        EXPECT_TRUE(side.tr.Active()) << c.sql;
        side.query.SetSQLText(c.select);
        // Reads on the same transaction, which sees its own uncommitted change.
        side.query.Open();
        std::vector<QByteArray> names;
        for (side.query.First(); !side.query.Eof(); side.query.Next())
            names.push_back(side.query.Fields(0)->AsString());
        EXPECT_EQ(names, c.names) << c.sql;
    }
}

TEST_F(QueryTest, TheTextReachesTheServerUnchangedWithoutParameters)
{
    Make(0);
    QuerySide side(path_);
    // Colon, question mark, double quotes and backticks lie inside the literal and must not be
    // taken as parameters or altered. The server turns each doubled quote into one, so ''e'' comes
    // back as 'e'.
    side.query.SetSQLText("insert into PARTTREE values (1, 'a :b ? \"c\" `d` ''e''', 0, 1)");
    side.query.ExecSQL();
    side.query.SetSQLText("select NAME from PARTTREE");
    side.query.Open();
    EXPECT_EQ(side.query.FieldByName(QStringLiteral("NAME"))->AsString(), "a :b ? \"c\" `d` 'e'");
}

TEST_F(QueryTest, DataSourcePassesTheQueryChangesToItsViews)
{
    Make(5);
    QuerySide side(path_, "select * from PARTTREE");
    // Stands outside the block so that it outlives source and can still be asked whether it was
    // told.
    FakeView view(2);
    {
        TDataSource source(QStringLiteral("DataSource2"));
        source.AddLink(&view);
        source.SetDataSet(&side.query);
        // Drops what attaching the query may have reported, leaving only the events of the steps
        // below.
        view.events.clear();
        side.query.Open();
        side.query.Next();
        side.query.Next();   // beyond the rows fetched: one more row
        side.query.First();
        side.query.FetchMore(1);
        side.query.SetSQLText("select * from PARTTREE");
        using E = ibx::DataEvent;
        // With a view of 2 rows Open reads two, the second Next a third and FetchMore a fourth.
        // The row read by Next is not reported as Fetched.
        EXPECT_EQ(view.events, (std::vector<E>{E::Opened, E::Next, E::Next, E::First, E::Fetched, E::Closed}));
    }
    EXPECT_TRUE(view.gone);
}

} // namespace
