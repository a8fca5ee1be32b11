#include "../ibx/RawSql.h"
#include "support/Side.h"

#include "ibx/Errors.h"
#include "support/FbTestDb.h"

#include <QFile>
#include <QProcess>
#include <cstdlib>
#include <ostream>
#include <gtest/gtest.h>

// The server and the client root come from fbserver.sh, started by the test fixture.
namespace {

const QString kRefused = QStringLiteral(
    "Your user name and password are not defined. Ask your database administrator to set up a Firebird login");

QString FirstLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readLine()).trimmed();
}

enum class Password { Right, Wrong, Missing };

struct LoginCase {
    const char* name;
    Password password;
};

void PrintTo(const LoginCase& login, std::ostream* os) { *os << login.name; }

class ServerLoginTest : public testing::TestWithParam<LoginCase> {
protected:
    void SetUp() override
    {
        // The client library takes these in place of a missing user name or
        // password line; nothing but the connection's parameters may decide here.
        unsetenv("ISC_PASSWORD");
        unsetenv("ISC_USER");

        const QString serverDir = QStringLiteral(FBSERVER_DIR);
        password_ = FirstLine(serverDir + QStringLiteral("/password"));
        ASSERT_FALSE(password_.isEmpty()) << "no server: run fbserver.sh start " << FBSERVER_DIR;
        ASSERT_EQ(qEnvironmentVariable("FIREBIRD"), FirstLine(serverDir + QStringLiteral("/clientdir")))
            << "FIREBIRD must name the client root before the client library loads";
        CreateThroughServer();
    }

    // isql-fb inherits the client root, so the server makes the file; the
    // password reaches it only through its own environment.
    void CreateThroughServer()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
        env.insert(QStringLiteral("ISC_PASSWORD"), password_);
        QProcess isql;
        isql.setProcessEnvironment(env);
        isql.setProcessChannelMode(QProcess::MergedChannels);
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b")});
        ASSERT_TRUE(isql.waitForStarted(10000));
        const QString path = QString(path_).replace(QLatin1Char('\''), QStringLiteral("''"));
        isql.write(("create database '" + path + "';\ncommit;\n").toLocal8Bit());
        isql.closeWriteChannel();
        ASSERT_TRUE(isql.waitForFinished(60000));
        ASSERT_EQ(isql.exitCode(), 0) << isql.readAll().toStdString();
        ASSERT_TRUE(QFile::exists(path_));
    }

    testdb::Dir dir_;
    QString path_ = dir_.File(QStringLiteral("Tarnok.gdb"));
    QString password_;
};

TEST_P(ServerLoginTest, OnlyTheRightPasswordLogsIn)
{
    Side side(path_);
    QStringList params{QStringLiteral("user_name=SYSDBA")};
    switch (GetParam().password) {
    case Password::Right: params << QStringLiteral("password=") + password_; break;
    case Password::Wrong: params << QStringLiteral("password=") + password_ + QStringLiteral("x"); break;
    case Password::Missing: break;
    }
    side.db.SetParams(params);

    if (GetParam().password == Password::Right) {
        ASSERT_NO_THROW(side.db.Open());
        EXPECT_TRUE(side.db.Connected());
        EXPECT_EQ(rawsql::Scalar(side.tr, "select count(*) from MON$ATTACHMENTS"
                                          " where MON$ATTACHMENT_ID = current_connection"
                                          " and MON$REMOTE_PROTOCOL = 'TCPv4' and MON$USER = 'SYSDBA'"),
                  1)
            << "the attachment did not go through the server";
        side.db.Close();
        EXPECT_FALSE(side.db.Connected());
        return;
    }
    try {
        side.db.Open();
        FAIL() << "logged in";
    } catch (const EIBInterBaseError& e) {
        EXPECT_STREQ(e.ClassName(), "EIBInterBaseError");
        EXPECT_EQ(e.Message(), kRefused);
    }
    EXPECT_FALSE(side.db.Connected());
    EXPECT_FALSE(side.tr.Active());
}

const LoginCase kLogins[] = {
    {"Right", Password::Right},
    {"Wrong", Password::Wrong},
    {"Missing", Password::Missing},
};

INSTANTIATE_TEST_SUITE_P(Passwords, ServerLoginTest, testing::ValuesIn(kLogins),
                         [](const testing::TestParamInfo<LoginCase>& info) { return info.param.name; });

} // namespace
