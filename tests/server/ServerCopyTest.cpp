// The tool with both sides through a private Firebird server on loopback, ended from
// outside: quit signals while idle, after a copy and during one; the target's
// connection lost during a copy; the server stopped during a copy. Each test
// process starts its own server (fbserver.sh) and stops it at the end.
#include "support/FbTestDb.h"
#include "support/ToolProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>

namespace {

QString FirstLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readLine()).trimmed();
}

// A server of this test's own, and what a client needs to reach it.
class PrivateServer {
public:
    explicit PrivateServer(const QString& dir) : dir_(dir) { started_ = Run(QStringLiteral("start")); }
    ~PrivateServer() { Stop(); }

    bool Started() const { return started_; }
    QString ClientDir() const { return FirstLine(dir_ + QStringLiteral("/clientdir")); }
    QString Password() const { return FirstLine(dir_ + QStringLiteral("/password")); }
    void Stop()
    {
        if (started_)
            Run(QStringLiteral("stop"));
        started_ = false;
    }

private:
    bool Run(const QString& action)
    {
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedChannels);
        script.start(QStringLiteral("bash"), {QStringLiteral(FBSERVER_SCRIPT), action, dir_});
        return script.waitForFinished(60000) && script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0;
    }

    QString dir_;
    bool started_ = false;
};

// The test process and the tools it starts reach the databases only through the
// server: isql-fb and the tool take the client root and the password from the
// environment.
class ThroughServer : public testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<PrivateServer>(dir.File(QStringLiteral("server")));
        ASSERT_TRUE(server->Started()) << "fbserver.sh could not start a server";
        qputenv("FIREBIRD", server->ClientDir().toLocal8Bit());
        qputenv("ISC_PASSWORD", server->Password().toLocal8Bit());
        qunsetenv("ISC_USER");
    }
    void TearDown() override
    {
        server.reset();
        qunsetenv("FIREBIRD");
        qunsetenv("ISC_PASSWORD");
    }

    void MakeSource(int parts)
    {
        testdb::Create(source, std::string(testdb::kCatalogueDdl) +
                                   testdb::Repeat(100, "insert into PARTTREE values (:i, 'node ' || :i, null, 1)") +
                                   testdb::Repeat(parts, "insert into PART values (:i, 1, 'part ' || :i, 'N-' || :i,"
                                                         " 'pc', :i)"));
    }
    void MakeTarget() { testdb::Create(target, testdb::kCatalogueDdl); }
    void MakeDatabases(int parts)
    {
        MakeSource(parts);
        MakeTarget();
    }

    // A count through the server, by isql-fb; -1 when it cannot be read.
    long long Count(const QString& database, const char* table)
    {
        const std::string out = testdb::On(database, std::string("select count(*) from ") + table + ";");
        const auto digits = out.find_last_of("0123456789");
        if (digits == std::string::npos)
            return -1;
        const auto start = out.find_last_not_of("0123456789", digits);
        return std::stoll(out.substr(start + 1, digits - start));
    }

    testdb::Dir dir;
    QString source = dir.File(QStringLiteral("source.gdb"));
    QString target = dir.File(QStringLiteral("target.gdb"));
    std::unique_ptr<PrivateServer> server;
};

void ExpectNormalEnd(ToolProcess& tool)
{
    ASSERT_TRUE(tool.WaitForEnd(120000));
    EXPECT_EQ(tool.process.exitStatus(), QProcess::NormalExit) << tool.err.toStdString();
    EXPECT_EQ(tool.process.exitCode(), 0) << tool.err.toStdString();
}

enum class Moment { Idle, AfterACopy, DuringACopy };

struct QuitCase {
    const char* name;
    Moment moment;
    int signal;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }

class QuitThroughServer : public ThroughServer, public testing::WithParamInterface<QuitCase> {};

TEST_P(QuitThroughServer, EndsNormallyEveryTimeWithTheCopiedRowsCommitted)
{
    const QuitCase& c = GetParam();
    constexpr int kParts = 1000;
    MakeSource(kParts);
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        MakeTarget();
        ToolProcess tool(source, target, QProcessEnvironment::systemEnvironment(),
                         c.moment == Moment::Idle ? QStringList{QStringLiteral("--open-only")} : QStringList{});
        switch (c.moment) {
        case Moment::Idle: ASSERT_TRUE(tool.WaitFor("opened\n")) << tool.err.toStdString(); break;
        case Moment::AfterACopy: ASSERT_TRUE(tool.WaitFor("copied\n")) << tool.err.toStdString(); break;
        case Moment::DuringACopy: ASSERT_TRUE(tool.WaitFor("walking ")) << tool.err.toStdString(); break;
        }
        const int walkedBefore = tool.Walking();
        ASSERT_TRUE(tool.Signal(c.signal));
        ExpectNormalEnd(tool);
        if (c.moment == Moment::DuringACopy) {
            EXPECT_GT(tool.Walking(), walkedBefore) << "the signal came after the walk";
        }
        EXPECT_EQ(Count(target, "PART"), c.moment == Moment::Idle ? 0 : kParts);
        ASSERT_TRUE(QFile::remove(target));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitThroughServer,
                         testing::Values(QuitCase{"IdleSIGTERM", Moment::Idle, SIGTERM},
                                         QuitCase{"IdleSIGINT", Moment::Idle, SIGINT},
                                         QuitCase{"AfterACopySIGTERM", Moment::AfterACopy, SIGTERM},
                                         QuitCase{"DuringACopySIGTERM", Moment::DuringACopy, SIGTERM},
                                         QuitCase{"DuringACopySIGINT", Moment::DuringACopy, SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the driver showed after the copy: the boxes, one per line start.
bool ShowedRefusals(const ToolProcess& tool) { return tool.err.contains("MessageBox: "); }

TEST_F(ThroughServer, ALostTargetConnectionEndsTheCopyAtOnceInTheErrorBox)
{
    MakeDatabases(20000);
    ToolProcess tool(source, target);
    ASSERT_TRUE(tool.WaitFor("walking ")) << tool.err.toStdString();

    // Another attachment ends the tool's target attachment; the source stays.
    testdb::On(target, "delete from MON$ATTACHMENTS where MON$ATTACHMENT_ID <> current_connection;");

    ASSERT_TRUE(tool.WaitFor("copied\n")) << tool.err.toStdString();
    EXPECT_TRUE(tool.err.contains("ErrorBox: connection shutdown")) << tool.err.toStdString();
    // The rows after the loss were not tried one by one as refusals.
    EXPECT_FALSE(ShowedRefusals(tool)) << tool.err.toStdString();
    ASSERT_TRUE(tool.Signal(SIGTERM));
    ExpectNormalEnd(tool);
    EXPECT_EQ(Count(target, "PARTTREE"), 100);   // committed before the goods cards
}

TEST_F(ThroughServer, AServerStoppedDuringACopyEndsItInTheErrorBoxAndTheToolStillEndsNormally)
{
    MakeDatabases(20000);
    ToolProcess tool(source, target);
    ASSERT_TRUE(tool.WaitFor("walking ")) << tool.err.toStdString();

    server->Stop();

    ASSERT_TRUE(tool.WaitFor("copied\n")) << tool.err.toStdString();
    EXPECT_TRUE(tool.err.contains("ErrorBox: ")) << tool.err.toStdString();
    EXPECT_FALSE(ShowedRefusals(tool)) << tool.err.toStdString();
    ASSERT_TRUE(tool.Signal(SIGTERM));
    ExpectNormalEnd(tool);
}

} // namespace
