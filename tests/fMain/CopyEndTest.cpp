// The tool ended from outside, during a copy or after it: quit signals and SIGKILL,
// and a copy that ends by an error. The copy driver stands for the tool.
#include "support/FbTestDb.h"
#include "support/ToolProcess.h"
#include "support/WindowDriver.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

QByteArray Count(const QString& database, const char* table)
{
    const auto rows = windowtest::Rows(database, QByteArray("select count(*) from ") + table);
    return rows.empty() || !rows[0][0] ? QByteArray() : *rows[0][0];
}

class ToolEnd : public testing::Test {
protected:
    testdb::Dir dir;
    QString source = dir.File(QStringLiteral("source.gdb"));
    QString target = dir.File(QStringLiteral("target.gdb"));
};

// Large enough that the walk of the goods cards paints its grid many times.
const std::string kLargeSource = std::string(testdb::kCatalogueDdl) +
    testdb::Repeat(1000, "insert into PARTTREE values (:i, 'node ' || :i, null, 1)") +
    testdb::Repeat(20000, "insert into PART values (:i, 1, 'part ' || :i, 'N-' || :i, 'pc', :i)");

TEST_F(ToolEnd, KilledRightAfterACopyTheToolLeavesTheCopiedRowsInTheTarget)
{
    testdb::Create(source, std::string(testdb::kCatalogueDdl) +
                               "insert into PARTTREE values (1, 'Root', null, 0);\n"
                               "insert into PART values (10, 1, 'Bolt M8', '8-100', 'pcs', 5);\n");
    testdb::Create(target, testdb::kCatalogueDdl);

    ToolProcess tool(source, target);
    ASSERT_TRUE(tool.WaitFor("copied\n")) << tool.err.toStdString();
    tool.process.kill();   // SIGKILL: no end of the program runs
    ASSERT_TRUE(tool.WaitForEnd());
    EXPECT_EQ(tool.process.exitStatus(), QProcess::CrashExit);

    EXPECT_EQ(Count(target, "PARTTREE"), "1");
    EXPECT_EQ(Count(target, "PART"), "1");
}

// After real work the embedded engine has threads of its own running; the end of
// the program stops them before the client library goes, so a quit request ends
// the run cleanly.
TEST_F(ToolEnd, AQuitSignalAfterALargeCopyEndsTheRunWithExitCodeZero)
{
    testdb::Create(source, kLargeSource);
    testdb::Create(target, testdb::kCatalogueDdl);

    ToolProcess tool(source, target);
    ASSERT_TRUE(tool.WaitFor("copied\n")) << tool.err.toStdString();
    tool.process.terminate();   // SIGTERM
    ASSERT_TRUE(tool.WaitForEnd());
    EXPECT_EQ(tool.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.process.exitCode(), 0);
    EXPECT_EQ(Count(target, "PART"), "20000");
}

class QuitDuringACopy : public ToolEnd, public testing::WithParamInterface<int> {};

TEST_P(QuitDuringACopy, TheCopyRunsToItsEndItsRowsAreCommittedAndTheExitCodeIsZero)
{
    testdb::Create(source, kLargeSource);
    testdb::Create(target, testdb::kCatalogueDdl);

    ToolProcess tool(source, target);
    ASSERT_TRUE(tool.WaitFor("walking ")) << tool.err.toStdString();
    const int walkedBefore = tool.Walking();
    ASSERT_TRUE(tool.Signal(GetParam()));
    ASSERT_TRUE(tool.WaitForEnd(120000));

    // The walk went on after the signal: it landed in the middle of the copy.
    EXPECT_GT(tool.Walking(), walkedBefore);
    EXPECT_TRUE(tool.Copied());
    EXPECT_EQ(tool.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.process.exitCode(), 0);
    EXPECT_EQ(Count(target, "PARTTREE"), "1000");
    EXPECT_EQ(Count(target, "PART"), "20000");
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitDuringACopy, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) {
                             switch (info.param) {
                             case SIGTERM: return std::string("SIGTERM");
                             case SIGINT: return std::string("SIGINT");
                             default: return std::string("SIGHUP");
                             }
                         });

// The source's goods cards fail to be read at ID 100; the target already holds the
// first catalogue node.
TEST_F(ToolEnd, AWalkEndingByAnErrorKeepsTheRowsBeforeItAndReportsTheEarlierRefusalFirst)
{
    testdb::Create(source,
                   "create table PARTTREE (ID integer not null primary key, NAME varchar(60), PARENT integer,"
                   " TREELEVEL integer);\n"
                   "create table PART (ID integer not null primary key, IDPARTTREE integer, NAME varchar(80),"
                   " NUMBER varchar(20), UNITDIMENSION varchar(10), UNIT integer, X computed by (1 / (ID - 100)));\n" +
                       testdb::Repeat(3, "insert into PARTTREE values (:i, 'node ' || :i, null, 1)") +
                       testdb::Repeat(150, "insert into PART values (:i, 1, 'part ' || :i, 'N-' || :i, 'pc', :i)"));
    testdb::Create(target, std::string(testdb::kCatalogueDdl) + "insert into PARTTREE values (1, 'held', null, 0);\n");

    ToolProcess tool(source, target);
    ASSERT_TRUE(tool.WaitFor("copied\n")) << tool.err.toStdString();
    tool.process.kill();   // SIGKILL: only what was committed survives
    ASSERT_TRUE(tool.WaitForEnd());

    const QString boxes = QString::fromUtf8(tool.err);
    const qsizetype report = boxes.indexOf(QStringLiteral("MessageBox: Часть записей не скопирована:\n"
                                                          "PARTTREE: скопировано 2, пропущено 1\n"
                                                          "1 × violation of PRIMARY or UNIQUE KEY constraint"));
    // The goods cards' walk so far, up to the row it could not read.
    const qsizetype part = boxes.indexOf(QStringLiteral("\nPART: скопировано 99, пропущено 0\nErrorBox: "));
    const qsizetype error = boxes.indexOf(QStringLiteral("ErrorBox: arithmetic exception"));
    EXPECT_GE(report, 0) << tool.err.toStdString();
    EXPECT_GT(part, report) << tool.err.toStdString();
    EXPECT_GT(error, part) << tool.err.toStdString();
    EXPECT_EQ(Count(target, "PARTTREE"), "3");
    EXPECT_EQ(Count(target, "PART"), "99");
}

} // namespace
