#include "fMain/fMain.h"
#include "ibx/IBTransaction.h"
#include "ibx/query/IBQuery.h"
#include "program/Program.h"
#include "support/FbTestDb.h"
#include "support/WindowDriver.h"
#include "vcl/Edit.h"

#include <QDir>
#include <gtest/gtest.h>

#include <string>

namespace {

char kProgramName[] = "kestrove-copy";
char* kArgv[] = {kProgramName, nullptr};

using windowtest::Row;
using windowtest::Rows;

// Each transaction that inserts a PARTTREE row takes the row's name as its mark; a
// commit trigger logs the mark of every committing transaction with a sequence
// number, so the log shows which transaction committed first.
const std::string kCommitLogDdl = std::string(testdb::kCatalogueDdl) +
    "create generator COMMITS;\n"
    "create table COMMITLOG (SEQ integer, MARK varchar(60));\n"
    "set term ^ ;\n"
    "create trigger MARK_TRANSACTION for PARTTREE after insert as\n"
    "declare variable done integer;\n"
    "begin\n"
    "  done = rdb$set_context('USER_TRANSACTION', 'MARK', new.NAME);\n"
    "end^\n"
    "create trigger LOG_COMMIT on transaction commit as\n"
    "declare variable mark varchar(60);\n"
    "begin\n"
    "  mark = rdb$get_context('USER_TRANSACTION', 'MARK');\n"
    "  if (mark is not null) then\n"
    "    insert into COMMITLOG values (gen_id(COMMITS, 1), :mark);\n"
    "end^\n"
    "set term ; ^\n";

void Insert(TIBQuery* query, const QByteArray& sql)
{
    query->SetSQLText(sql);
    query->ExecSQL();
}

TEST(ProgramEnd, CommitsBothTransactionsTheTargetFirst)
{
    testdb::Dir dir;
    ASSERT_TRUE(QDir(dir.Path()).mkpath(QStringLiteral("both")));
    // One file for both sides (the same process may attach it twice), so that one
    // log sees both commits.
    const QString path = dir.File(QStringLiteral("both/Tarnok.gdb"));
    testdb::Create(path, kCommitLogDdl);

    TForm1Design design;
    design.sourceDatabaseName = path;
    design.targetDatabaseName = path;
    ProgramOptions options;
    options.design = design;
    std::vector<Row> seenWhileRunning;
    bool bothRunning = false;
    options.onShown = [&](TForm1& window) {
        // The source is open since the start-up attempt; the target opens on demand.
        Insert(window.IBQuery2, "insert into PARTTREE values (1, 'source', 0, 1)");
        Insert(window.IBQuery4, "insert into PARTTREE values (2, 'target', 0, 1)");
        bothRunning = window.IBTransaction1->Active() && window.IBTransaction2->Active();
        seenWhileRunning = Rows(path, "select NAME from PARTTREE");
        window.close();
    };
    int argc = 1;
    ASSERT_EQ(RunProgram(argc, kArgv, options), 0);

    EXPECT_TRUE(bothRunning);
    EXPECT_TRUE(seenWhileRunning.empty()) << "rows were committed before the end";
    EXPECT_EQ(Rows(path, "select NAME from PARTTREE order by ID"),
              (std::vector<Row>{{QByteArray("source")}, {QByteArray("target")}}));
    EXPECT_EQ(Rows(path, "select MARK from COMMITLOG order by SEQ"),
              (std::vector<Row>{{QByteArray("target")}, {QByteArray("source")}}));
}

TEST(ProgramEnd, CommitsTheTargetRowsInsertedThroughTheWindowOnItsOwnFile)
{
    testdb::Dir dir;
    ASSERT_TRUE(QDir(dir.Path()).mkpath(QStringLiteral("target")));
    const QString target = dir.File(QStringLiteral("target/Tarnok.gdb"));
    testdb::Create(target, testdb::kCatalogueDdl);

    TForm1Design design;
    design.sourceDatabaseName = dir.File(QStringLiteral("nothing/Tarnok.gdb"));
    ProgramOptions options;
    options.design = design;
    bool openedOnTarget = false;
    options.onShown = [&](TForm1& window) {
        // The target opened through its button, the typed path and a cancelled dialog.
        window.Edit2->setText(target);
        windowtest::ChooseFile(window.SpeedButton2);
        openedOnTarget = window.IBQuery4->Active();
        Insert(window.IBQuery3, "insert into PART values (7, 1, 'card', 'N-7', 'pcs', 2)");
        window.close();
    };
    int argc = 1;
    ASSERT_EQ(RunProgram(argc, kArgv, options), 0);

    EXPECT_TRUE(openedOnTarget);
    EXPECT_EQ(Rows(target, "select ID, NAME from PART"),
              (std::vector<Row>{{QByteArray("7"), QByteArray("card")}}));
}

} // namespace
