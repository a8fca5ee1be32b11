/*
 * Builds isql-fb scripts as text and feeds them to the program's standard input. Create and On put
 * the dialect and the database statement in front of the caller's script and a commit after it,
 * then pass it to Isql, which reports failures to the running test. Repeat only returns script
 * text, to be joined into such a script.
 */
#include "support/FbTestDb.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace testdb {

const char* const kCatalogueDdl =
    "create table PARTTREE (ID integer not null primary key, NAME varchar(60),"
    " PARENT integer, TREELEVEL integer);\n"
    "create table PART (ID integer not null primary key, IDPARTTREE integer,"
    " NAME varchar(80), NUMBER varchar(20), UNITDIMENSION varchar(10), UNIT integer);\n";

namespace {

std::string Quoted(const QString& path)
{
    std::string out = "'";
    // Doubles each quote for the SQL literal: /tmp/o'k becomes '/tmp/o''k'.
    for (const char c : path.toStdString()) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

} // namespace

std::string Isql(const std::string& script)
{
    QProcess isql;
    isql.setProgram(QStringLiteral("isql-fb"));
    isql.setArguments({QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-m"),
                       QStringLiteral("-ch"), QStringLiteral("NONE")});
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start();
    if (!isql.waitForStarted(10000)) {
        ADD_FAILURE() << "isql-fb did not start";
        return {};
    }
    isql.write(script.data(), static_cast<qint64>(script.size()));
    // End of input is what makes isql-fb finish; without it the wait below would run to its
    // timeout.
    isql.closeWriteChannel();
    isql.waitForFinished(120000);
    const QByteArray out = isql.readAll();
    EXPECT_EQ(isql.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(isql.exitCode(), 0) << "isql-fb failed:\n" << out.toStdString() << "\nscript:\n" << script;
    return out.toStdString();
}

void Create(const QString& path, const std::string& script, int dialect)
{
    // The dialect comes first because the new database takes it from the session that creates it.
    Isql("set sql dialect " + std::to_string(dialect) + ";\n"
         "create database " + Quoted(path) + " user 'SYSDBA';\n"
         + script + "\ncommit;\n");
}

std::string On(const QString& path, const std::string& script, int dialect)
{
    return Isql("set sql dialect " + std::to_string(dialect) + ";\n"
                "connect " + Quoted(path) + " user 'SYSDBA';\n"
                + script + "\ncommit;\n");
}

// The loop body contains semicolons, so the terminator is ^ until the block ends. The statement
// must come without its own semicolon, as one is added here.
std::string Repeat(int count, const std::string& statement)
{
    return "set term ^;\n"
           "execute block as declare i integer = 1; begin\n"
           "  while (i <= " + std::to_string(count) + ") do begin " + statement + "; i = i + 1; end\n"
           "end^\n"
           "set term ;^\n";
}

Dir::Dir()
{
    EXPECT_TRUE(dir_.isValid());
}

} // namespace testdb
