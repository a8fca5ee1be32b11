#include "../ibx/RawSql.h"
#include "support/Side.h"

#include "ibx/Errors.h"
#include "support/FbTestDb.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <gtest/gtest.h>

// The server and the client root come from fbserver.sh: started by the test fixture
// under ctest, or by these tests themselves when run on their own.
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

// Runs fbserver.sh; returns its output when it fails, nothing when it succeeds.
std::optional<QString> RunScript(const QString& action, const QString& dir)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("bash"), {QStringLiteral(FBSERVER_SCRIPT), action, dir});
    if (!script.waitForFinished(60000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        const QString output = QString::fromLocal8Bit(script.readAll()).trimmed();
        return output.isEmpty() ? script.errorString() : output;
    }
    return std::nullopt;
}

// The private server for the whole run. Under ctest the fixture's server is running
// and the client root is already chosen; run on its own, the binary starts one in a
// folder of its own and names its client root before the client library loads.
class PrivateServer : public testing::Environment {
public:
    void SetUp() override
    {
        const QString fixtureDir = QStringLiteral(FBSERVER_DIR);
        if (qEnvironmentVariableIsSet("FIREBIRD")) {
            dir_ = fixtureDir;
            return;
        }
        own_.emplace();
        if (const auto failure = RunScript(QStringLiteral("start"), own_->path())) {
            missing_ = QStringLiteral("the private Firebird server did not start (%1); start it with "
                                      "\"bash %2 start %3\" and run these tests with FIREBIRD=%3/client, "
                                      "or run them through ctest")
                           .arg(*failure, QStringLiteral(FBSERVER_SCRIPT), fixtureDir);
            own_.reset();
            return;
        }
        dir_ = own_->path();
        qputenv("FIREBIRD", FirstLine(dir_ + QStringLiteral("/clientdir")).toLocal8Bit());
    }

    void TearDown() override
    {
        if (!own_)
            return;
        if (const auto failure = RunScript(QStringLiteral("stop"), own_->path()))
            ADD_FAILURE() << "the private Firebird server did not stop: " << failure->toStdString();
        own_.reset();
    }

    const QString& Dir() const noexcept { return dir_; }
    // Why there is no server, empty when there is one.
    const QString& Missing() const noexcept { return missing_; }

private:
    std::optional<QTemporaryDir> own_;
    QString dir_;
    QString missing_;
};

PrivateServer* const server = static_cast<PrivateServer*>(testing::AddGlobalTestEnvironment(new PrivateServer));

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

        if (!server->Missing().isEmpty())
            GTEST_SKIP() << server->Missing().toStdString();
        const QString serverDir = server->Dir();
        password_ = FirstLine(serverDir + QStringLiteral("/password"));
        ASSERT_FALSE(password_.isEmpty()) << "no server: run " << FBSERVER_SCRIPT << " start " << serverDir.toStdString();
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
