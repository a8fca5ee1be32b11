/*
 * Exercises opening, closing, naming and configuring a connection against real database files. A
 * fresh file in its own directory is created before each test; a Side then supplies a connection
 * with its transaction, and rawsql runs statements on that pair. Failures are told apart by
 * exception type: EIBClientError for a call the component itself refuses, EIBInterBaseError for
 * what the server reports.
 */
#include "RawSql.h"
#include "support/Side.h"

#include "ibx/Errors.h"
#include "support/FbTestDb.h"

#include <QFile>
#include <gtest/gtest.h>
#include <ibase.h>

namespace {

const QString kOpen = QStringLiteral("Cannot perform operation -- DB is currently open");

class DatabaseTest : public testing::Test {
protected:
    void SetUp() override { testdb::Create(path_, "create table T (ID integer not null primary key);"); }

    // Declared before path_, whose initialiser calls it; swapped, the directory would be used
    // before it is built.
    testdb::Dir dir_;
    QString path_ = dir_.File(QStringLiteral("Tarnok.gdb"));
};

// Counts user attachments, leaving out the server's own background ones. The query runs over
// side's connection, so that one is included and 1 means nobody else is attached.
long long Attachments(Side& side)
{
    return rawsql::Scalar(side.tr, "select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0");
}

TEST_F(DatabaseTest, ConnectOpensOnceAndCloseReleases)
{
    Side side(path_);
    EXPECT_FALSE(side.db.Connected());
    side.db.SetConnected(true);
    EXPECT_TRUE(side.db.Connected());
    EXPECT_EQ(side.db.DBSQLDialect(), 1);
    // This query also starts the transaction that the close further down must end.
    EXPECT_EQ(Attachments(side), 1);
    side.db.SetConnected(true);   // no second attachment
    side.db.Open();
    EXPECT_EQ(Attachments(side), 1);
    side.db.SetConnected(false);
    EXPECT_FALSE(side.db.Connected());
    EXPECT_FALSE(side.tr.Active());
    side.db.SetConnected(false);  // closed already: nothing
    EXPECT_EQ(side.db.DatabaseName(), path_);
}

TEST_F(DatabaseTest, ServerRefusalsKeepTheConnectionClosedAndNamed)
{
    const QString junk = dir_.File(QStringLiteral("junk.gdb"));
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists but 8192 bytes of x are no database, so the open fails for another reason
    // than with the missing file.
    f.write(QByteArray(8192, 'x'));
    f.close();
    const QString missing = dir_.File(QStringLiteral("missing.gdb"));
    for (const QString& name : {missing, junk}) {
        Side side(name);
        try {
            side.db.Open();
            FAIL() << "opened " << name.toStdString();
        } catch (const EIBInterBaseError& e) {
            EXPECT_STREQ(e.ClassName(), "EIBInterBaseError");
            EXPECT_FALSE(e.Message().isEmpty());
            EXPECT_FALSE(e.Message().endsWith(QLatin1Char('.'))) << e.what();
            EXPECT_LT(e.SQLCode(), 0);
        }
        EXPECT_FALSE(side.db.Connected());
        EXPECT_EQ(side.db.DatabaseName(), name);
    }
}

TEST_F(DatabaseTest, ServerTextsStandOnePerLine)
{
    Side side(dir_.File(QStringLiteral("missing.gdb")));
    try {
        side.db.Open();
        FAIL();
    } catch (const EIBInterBaseError& e) {
        const QStringList lines = e.Message().split(QStringLiteral("\r\n"));
        // At least two, since the operating system's own text may follow as a further line.
        ASSERT_GE(lines.size(), 2) << e.what();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("I/O error during \"open\" operation for file"))) << e.what();
        EXPECT_EQ(lines[1], QStringLiteral("Error while trying to open file"));
        EXPECT_TRUE(e.HasCode(isc_io_error));
        EXPECT_EQ(e.IBErrorCode(), isc_io_error);
    }
}

TEST_F(DatabaseTest, NameRulesWhileOpenAndClosed)
{
    Side side(path_);
    // open is the state before the renaming, refused the outcome expected from it. The last case
    // is accepted although no other.gdb exists: a closed connection takes a name without looking
    // for the file.
    const struct {
        QString name;
        bool open;
        bool refused;
    } cases[] = {
        {path_, true, false},           // same bytes: nothing happens
        {path_.toUpper(), true, true},  // other letter case is another text
        {dir_.File(QStringLiteral("other.gdb")), true, true},
        {dir_.File(QStringLiteral("other.gdb")), false, false},
    };
    for (const auto& c : cases) {
        // Closing comes first because a connection left open by the previous case would refuse the
        // reset to path_.
        side.db.SetConnected(false);
        side.db.SetDatabaseName(path_);
        side.db.SetConnected(c.open);
        try {
            side.db.SetDatabaseName(c.name);
            EXPECT_FALSE(c.refused) << c.name.toStdString();
            EXPECT_EQ(side.db.DatabaseName(), c.name);
        } catch (const EIBClientError& e) {
            EXPECT_TRUE(c.refused) << c.name.toStdString();
            EXPECT_EQ(e.Message(), kOpen);
            EXPECT_EQ(side.db.DatabaseName(), path_);
        }
        EXPECT_EQ(side.db.Connected(), c.open);
    }
    side.db.SetConnected(false);
    EXPECT_FALSE(side.db.Connected());
}

TEST_F(DatabaseTest, ParamsChangeOnlyWhileClosed)
{
    Side side(path_);
    side.db.Open();
    EXPECT_THROW(side.db.SetParams({QStringLiteral("user_name=OTHER")}), EIBClientError);
    side.db.Close();
    side.db.SetParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=x")});
    EXPECT_EQ(side.db.Params().size(), 2);
}

// An empty name is a client error with its own text, whereas a name without a file behind it comes
// back as EIBInterBaseError.
TEST_F(DatabaseTest, EmptyNameIsMissing)
{
    Side side(QString{});
    try {
        side.db.Open();
        FAIL();
    } catch (const EIBClientError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Database name is missing"));
    }
    EXPECT_FALSE(side.db.Connected());
}

TEST_F(DatabaseTest, OverlongParameterIsRefusedWithoutShowingIt)
{
    Side side(path_);
    // The connection parameter block stores a value's length in one byte, so 255 is the limit and
    // 300 characters cannot fit.
    const QString secret(300, QLatin1Char('s'));
    side.db.SetParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=") + secret});
    try {
        side.db.Open();
        FAIL();
    } catch (const EIBClientError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("password")));
        // Three letters, because the word password itself contains two.
        EXPECT_FALSE(e.Message().contains(QStringLiteral("sss")));
    }
    EXPECT_FALSE(side.db.Connected());
}

TEST_F(DatabaseTest, DialectThreeDatabaseIsReadInDialectOne)
{
    const QString d3 = dir_.File(QStringLiteral("d3.gdb"));
    testdb::Create(d3, {}, 3);
    Side side(d3);
    side.db.Open();
    // The first is the dialect the file was created with, the second the one the connection
    // speaks; opening does not raise it to 3.
    EXPECT_EQ(side.db.DBSQLDialect(), 3);
    EXPECT_EQ(side.db.SQLDialect(), 1);
}

TEST_F(DatabaseTest, NoPermissionIsTheRoleError)
{
    {
        Side side(path_, QStringLiteral("CLERK"));
        try {
            // The script in SetUp grants nothing on T, so the server refuses the select; -551 is
            // its SQL code for a missing permission.
            rawsql::Scalar(side.tr, "select count(*) from T");
            FAIL() << "read without a grant";
        } catch (const EIBInterBaseRoleError& e) {
            EXPECT_STREQ(e.ClassName(), "EIBInterBaseRoleError");
            EXPECT_EQ(e.SQLCode(), -551);
        }
    }
}

TEST_F(DatabaseTest, DuplicateKeyCanBeToldApart)
{
    Side side(path_);
    rawsql::Exec(side.tr, "insert into T values (1)");
    try {
        // The first row is still uncommitted, but the key already collides within the same
        // transaction.
        rawsql::Exec(side.tr, "insert into T values (1)");
        FAIL();
    } catch (const EIBInterBaseError& e) {
        EXPECT_TRUE(e.HasCode(isc_unique_key_violation)) << e.what();
        EXPECT_FALSE(e.HasCode(isc_convert_error));
    }
}

TEST_F(DatabaseTest, StartupAttemptOpensAndStartsOrStaysSilent)
{
    const struct {
        QString name;
        bool opens;
    } cases[] = {
        {path_, true},
        {QStringLiteral("E:\\Kestrove\\QXR\\Base\\Tarnok.gdb"), false},
        {dir_.File(QStringLiteral("missing.gdb")), false},
    };
    for (const auto& c : cases) {
        Side side(c.name);
        side.db.SetStreamedConnected(true);
        side.tr.SetStreamedActive(true);
        // Loaded on the connection alone acts on both marks: with path_ it opens and also starts
        // the transaction. With the other two names the failed open is swallowed, where Open would
        // throw.
        EXPECT_NO_THROW(side.db.Loaded());
        EXPECT_EQ(side.db.Connected(), c.opens) << c.name.toStdString();
        EXPECT_EQ(side.tr.Active(), c.opens);
    }
    Side unmarked(path_);
    unmarked.db.Loaded();
    EXPECT_FALSE(unmarked.db.Connected());
}

} // namespace
