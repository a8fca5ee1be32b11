/*
 * Runs the program in-process through RunProgram, or as a separate executable, and checks how it
 * starts and with which exit code it ends. The in-process tests hang a hook on onShown, which
 * receives the window; the hook notes what has to be seen while the window lives and then triggers
 * the end. Results are kept in locals and compared after RunProgram has returned, when the window
 * is gone and Form1 is expected to be null. The tests on the executable first wait until its
 * signal handlers are in place and then send it real signals.
 */
#include "fMain/fMain.h"
#include "ibx/ClientLibrary.h"
#include "ibx/IBDatabase.h"
#include "program/Program.h"
#include "support/Boxes.h"
#include "vcl/Boxes.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/types.h>

namespace {

char kProgramName[] = "kestrove-copy";
char* kArgv[] = {kProgramName, nullptr};

TEST(Program, ShowsTheWindowCentredAndEndsWithZeroWhenItIsClosed)
{
    bool shown = false;
    QRect frame;
    ProgramOptions options;
    options.onShown = [&](TForm1& window) {
        // Both facts can be read only inside the hook, since the window no longer exists when
        // RunProgram returns.
        shown = window.isVisible() && Form1 == &window;
        frame = window.frameGeometry();
        window.close();
    };
    int argc = 1;
    EXPECT_EQ(RunProgram(argc, kArgv, options), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Form1, nullptr);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // One pixel is allowed because centres are halved integers: on a screen from 0 to 1919 the
    // centre is 959, and a frame centre of 958 to 960 passes.
    EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
}

// The way to end is a plain function pointer, so the lambdas in the table must not capture
// anything.
struct EndCase {
    const char* name;
    void (*end)(TForm1& window);
};

class ProgramEnd : public testing::TestWithParam<EndCase> {};

TEST_P(ProgramEnd, EndsNormallyWithExitCodeZeroAndTheWindowGone)
{
    // A QPointer turns null when its object is destroyed, so it proves that the window itself is
    // gone, while Form1 only shows that the global was reset.
    QPointer<TForm1> window;
    ProgramOptions options;
    options.onShown = [&](TForm1& shown) {
        window = &shown;
        GetParam().end(shown);
    };
    int argc = 1;
    EXPECT_EQ(RunProgram(argc, kArgv, options), 0);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(Form1, nullptr);
}

// The posted Quit event is handled only after the hook has returned to the event loop. The raised
// SIGTERM hits the test process itself, so the program must have its handler in place by the time
// onShown runs, or the default action would kill the whole test run.
INSTANTIATE_TEST_SUITE_P(
    Ways, ProgramEnd,
    testing::Values(EndCase{"CloseBox", [](TForm1& window) { window.close(); }},
                    // The session manager's quit at log-off arrives as a Quit event.
                    EndCase{"SessionQuit",
                            [](TForm1&) { QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit)); }},
                    EndCase{"QuitSignal", [](TForm1&) { ::raise(SIGTERM); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Program, ReadsThePasswordSettingFromTheEnvironmentOnce)
{
    struct Case {
        const char* environment;  // null: unset
        QStringList params;
    };
    const QString user = QStringLiteral("user_name=SYSDBA");
    // A variable that is set adds a password entry after the user name; an unset one leaves the
    // list with the user name alone.
    const Case cases[] = {{nullptr, {user}},
                          {"masterkey", {user, QStringLiteral("password=masterkey")}},
                          {"", {user, QStringLiteral("password=")}}};
    for (const Case& c : cases) {
        if (c.environment)
            qputenv("ISC_PASSWORD", c.environment);
        else
            qunsetenv("ISC_PASSWORD");
        // This placeholder matches none of the expected lists, so a hook that never ran makes the
        // comparison fail.
        QStringList seen{QStringLiteral("not called")};
        ProgramOptions options;
        options.onShown = [&](TForm1& window) {
            seen = window.IBDatabase1->Params();
            EXPECT_EQ(window.IBDatabase2->Params(), seen);
            window.close();
        };
        int argc = 1;
        EXPECT_EQ(RunProgram(argc, kArgv, options), 0);
        EXPECT_EQ(seen, c.params) << (c.environment ? c.environment : "(unset)");
    }
    // The environment belongs to the process, so the last case's value must not reach the tests
    // that run later.
    qunsetenv("ISC_PASSWORD");
}

// The window builds the database components, and the first of them loads the client
// library; until that component exists there is nothing here to fail.
bool WindowLoadsTheClientLibrary()
{
    TForm1 window;
    return window.IBDatabase1 != nullptr;
}

TEST(Program, AFailureWhileTheWindowIsBuiltShowsTheStartupFailureBoxAndEndsWithOne)
{
    if (!WindowLoadsTheClientLibrary())
        GTEST_SKIP() << "the window has no database component yet";
    // The library name outlasts a run, so it is saved here and put back right after RunProgram,
    // before any assertion can leave the test; otherwise later tests would look for the
    // nonexistent library.
    const QString library = ibx::ClientLibrary::FileName();
    testbox::Watcher watcher;
    bool shown = false;
    ProgramOptions options;
    options.clientLibrary = QStringLiteral("/nonexistent/libfbclient.so.2");
    options.onShown = [&](TForm1& window) {
        shown = true;
        window.close();
    };
    int argc = 1;
    const int exitCode = RunProgram(argc, kArgv, options);
    ibx::ClientLibrary::SetFileName(library);

    EXPECT_EQ(exitCode, 1);
    EXPECT_FALSE(shown);
    EXPECT_EQ(Form1, nullptr);
    // This has to be an ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(watcher.Seen().size(), 1u);
    const testbox::SeenBox& box = watcher.Seen().front();
    EXPECT_EQ(box.objectName, QString::fromLatin1(vcl::kStartupFailureBoxName));
    EXPECT_EQ(box.caption, QStringLiteral("Application Error"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    const QRegularExpression firstLine(QStringLiteral("^Exception EIBClientError in module program_tests at [0-9A-F]{8}\\.\n"));
    EXPECT_TRUE(firstLine.match(box.text).hasMatch()) << box.text.toStdString();
    EXPECT_TRUE(box.text.endsWith(u'.'));
}

// Waits until the process has its quit handlers in place, as /proc tells.
bool CatchesQuitSignals(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            // The mask is hexadecimal, with signal n at bit n - 1: SIGTERM (15) gives 0x4000,
            // SIGINT (2) gives 2 and SIGHUP (1) gives 1, so all of 0x4003 must be set.
            const quint64 caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
            const quint64 wanted = (1ull << (SIGTERM - 1)) | (1ull << (SIGHUP - 1)) | (1ull << (SIGINT - 1));
            return (caught & wanted) == wanted;
        }
    }
    return false;
}

class QuitSignal : public testing::TestWithParam<int> {};

TEST_P(QuitSignal, EndsTheToolNormallyWithExitCodeZero)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A platform chosen by the caller is kept; otherwise the tool runs without a display.
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(KESTROVE_COPY_EXE), {});
    ASSERT_TRUE(tool.waitForStarted());
    // A signal sent before the handlers exist would kill the tool by default action, so the test
    // polls for up to a minute first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CatchesQuitSignals(tool.processId()); }, 60000));

    ASSERT_EQ(::kill(static_cast<pid_t>(tool.processId()), GetParam()), 0);

    ASSERT_TRUE(tool.waitForFinished(60000));
    // Death by an unhandled signal would be reported as CrashExit, so the exit code counts only
    // together with this check.
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const auto& info) {
                             switch (info.param) {
                             case SIGTERM: return std::string("SIGTERM");
                             case SIGHUP: return std::string("SIGHUP");
                             default: return std::string("SIGINT");
                             }
                         });

} // namespace
