/*
 * Checks when a transaction's changes become visible to others or are dropped, and that linked
 * data sets are closed when it ends. Tests change T through one Side and count its rows through a
 * second, short-lived attachment, which sees committed rows only. Closing the connection,
 * destroying the Side and CommitRetaining keep the changes; SetActive(false) discards them.
 */
#include "RawSql.h"
#include "support/Side.h"

#include "ibx/Errors.h"
#include "support/FbTestDb.h"

#include <gtest/gtest.h>

namespace {

class TransactionTest : public testing::Test {
protected:
    void SetUp() override { testdb::Create(path_, "create table T (ID integer not null primary key);"); }

    // Rows of T as a fresh attachment sees them.
    long long CommittedRows()
    {
        Side other(path_);
        return rawsql::Scalar(other.tr, "select count(*) from T");
    }

    testdb::Dir dir_;
    QString path_ = dir_.File(QStringLiteral("Tarnok.gdb"));
};

struct Recorder : ibx::DataSetLink {
    int closed = 0;
    void CloseForEnd() noexcept override { ++closed; }
};

TEST_F(TransactionTest, RowsBecomeVisibleToOthersWhenTheConnectionCloses)
{
    Side side(path_);
    side.db.Open();
    side.tr.StartTransaction();
    rawsql::Exec(side.tr, "insert into T values (1)");
    side.tr.StartTransaction();   // running: nothing happens, the row stays pending
    EXPECT_TRUE(side.tr.Active());
    EXPECT_EQ(rawsql::Scalar(side.tr, "select count(*) from T"), 1);
    // The writer sees 1 and the newcomer 0, so the second StartTransaction committed nothing.
    EXPECT_EQ(CommittedRows(), 0);
    side.db.Close();
    EXPECT_FALSE(side.tr.Active());
    EXPECT_EQ(CommittedRows(), 1);
}

TEST_F(TransactionTest, DestructionCommits)
{
    {
        // The inner block destroys the Side before the count, with no explicit commit or close.
        Side side(path_);
        rawsql::Exec(side.tr, "insert into T values (1)");   // opens and starts on demand
        EXPECT_TRUE(side.db.Connected());
        EXPECT_TRUE(side.tr.Active());
    }
    EXPECT_EQ(CommittedRows(), 1);
}

TEST_F(TransactionTest, CommitRetainingMakesRowsDurableAndKeepsRunning)
{
    Side side(path_);
    rawsql::Exec(side.tr, "insert into T values (1)");
    side.tr.CommitRetaining();
    EXPECT_TRUE(side.tr.Active());
    EXPECT_EQ(CommittedRows(), 1);
    rawsql::Exec(side.tr, "insert into T values (2)");
    EXPECT_EQ(rawsql::Scalar(side.tr, "select count(*) from T"), 2);
}

TEST_F(TransactionTest, DeactivatingRollsBack)
{
    Side side(path_);
    rawsql::Exec(side.tr, "insert into T values (1)");
    side.tr.SetActive(false);
    EXPECT_FALSE(side.tr.Active());
    // A close commits what is still running, so the 0 below shows that the rollback had already
    // taken place.
    side.db.Close();
    EXPECT_EQ(CommittedRows(), 0);
}

TEST_F(TransactionTest, EndingClosesItsQueriesFirst)
{
    Side side(path_);
    Recorder onTransaction, onDatabase;
    side.tr.AddDataSet(&onTransaction);
    side.db.AddDataSet(&onDatabase);
    side.db.Open();
    side.tr.StartTransaction();
    side.db.Close();
    EXPECT_GE(onTransaction.closed, 1);
    EXPECT_GE(onDatabase.closed, 1);
    // The recorders are destroyed before side, so they are taken out first; otherwise side would
    // be left with dangling pointers.
    side.tr.RemoveDataSet(&onTransaction);
    side.db.RemoveDataSet(&onDatabase);
}

TEST_F(TransactionTest, StartNeedsAnOpenConnection)
{
    Side side(path_);
    // Unlike rawsql, which opens on demand, StartTransaction does not connect by itself.
    EXPECT_THROW(side.tr.StartTransaction(), EIBClientError);
    EXPECT_FALSE(side.tr.Active());
}

} // namespace
