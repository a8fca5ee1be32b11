// The tool on a real X display with a window manager that draws frames: a virtual
// X server (Xvfb) and openbox, started for each case on a free display number. The
// window and its dialogs are measured as a user would, with xwininfo and xprop.
#include "vcl/Graphics.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QMargins>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// The server is started with this size and the expected positions are computed from it, so both
// always speak of the same screen.
const QSize kScreen(1280, 1024);
const QString kTitle = QStringLiteral("Velmora Kestrove Trelvix - копирование информации из БД Kestrove");

// A window as the X server and the window manager report it.
struct Placed {
    QString id;
    QRect client;      // root coordinates
    QMargins extents;  // _NET_FRAME_EXTENTS

    // Grows the client area by the frame on each side: a client of 800x600 at (100, 120) with
    // extents left 1, top 20, right 1, bottom 5 gives a frame of 802x625 at (99, 100).
    QRect Frame() const { return client.marginsAdded(extents); }
};

// A case calls StartTool first, then Framed to get a Placed, and hands that to Click or Picture. A
// Placed is a snapshot: it doesn't follow a window that moves later.
class DesktopTest : public testing::Test {
protected:
    // The order matters: the display number comes from the server, the environment needs that
    // number, and the window manager needs the environment. A missing program or a server that
    // does not come up skips the case instead of failing it; TearDown still runs then.
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "openbox", "xwininfo", "xprop", "xdotool", "import"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << "no " << tool << " here, so no X display with a window manager can start; "
                             << "bash scripts/install-deps.sh installs it";
        ASSERT_TRUE(home_.isValid());

        // -displayfd: the server takes a free display number and writes it once it is ready.
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(kScreen.width()).arg(kScreen.height()),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray number;
        const QDeadlineTimer serverUp(20000);
        // The number may arrive in pieces, so only the newline ends it: "1" followed by "2\n" must
        // give :12, not :1. The loop also ends after 20 seconds or when the server exits, and the
        // missing newline then tells the failure.
        while (!number.endsWith('\n') && !serverUp.hasExpired() && server_.state() != QProcess::NotRunning) {
            server_.waitForReadyRead(100);
            number += server_.readAllStandardOutput();
        }
        if (!number.endsWith('\n'))
            GTEST_SKIP() << "the X server Xvfb did not start: " << server_.readAllStandardError().toStdString();
        display_ = u':' + QString::fromLatin1(number.trimmed());

        // Home, settings and cache point into the temporary directory, so the user's own settings
        // don't influence the result and aren't changed by it.
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("DISPLAY"), display_);
        environment_.insert(QStringLiteral("HOME"), home_.path());
        environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        environment_.insert(QStringLiteral("XDG_CACHE_HOME"), home_.filePath(QStringLiteral("cache")));
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
        // Set explicitly, since the caller's environment may name another platform plugin, and the
        // tool would then not show up on this X server.
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

        manager_.setProcessEnvironment(environment_);
        manager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        // A started process is not yet a working window manager. The property on the root window
        // is, so xprop is asked again until it prints a window id.
        const bool managing = QTest::qWaitFor(
            [&] { return Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                      .contains("window id"); },
            20000);
        if (!managing)
            GTEST_SKIP() << "the window manager openbox did not start on " << display_.toStdString();
    }

    void TearDown() override
    {
        // Clients go before the server they are connected to. Processes that never started, as
        // after a skip in SetUp, are passed over.
        for (QProcess* process : {&tool_, &manager_, &server_}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            if (!process->waitForFinished(10000)) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
    }

    // Returns standard output only. A program that can't start or takes over 20 seconds gives an
    // empty array, and the exit code is not looked at, so callers judge by the text they expect.
    QByteArray Run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.start(program, arguments);
        if (!process.waitForFinished(20000))
            return {};
        return process.readAllStandardOutput();
    }

    // A failed assertion here leaves only this method, not the calling test. Success means the
    // process runs, not that its window is up; Framed waits for that. The previous run must have
    // finished, because tool_ is reused.
    void StartTool(const QStringList& arguments = {})
    {
        tool_.setProcessEnvironment(environment_);
        tool_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tool_.start(QStringLiteral(KESTROVE_COPY_EXE), arguments);
        ASSERT_TRUE(tool_.waitForStarted());
    }

    // The shown window with that title once the window manager has framed it and it
    // has stayed in one place for a while.
    std::optional<Placed> Framed(const QString& title)
    {
        std::optional<Placed> seen;
        QElapsedTimer since;
        const bool settled = QTest::qWaitFor(
            [&] {
                std::optional<Placed> now = Measure(title);
                // Any change in place, size or frame, or a window that is gone, restarts the 300
                // ms. A window first seen at 0 ms and moved at 100 ms is thus accepted at 400 ms
                // at the earliest, in its final place.
                if (!now || !seen || now->client != seen->client || now->extents != seen->extents) {
                    seen = now;
                    since.start();
                    return false;
                }
                return since.elapsed() >= 300;
            },
            30000);
        return settled ? seen : std::nullopt;
    }

    // One look at the window, without waiting. It takes three separate programs, so the window may
    // vanish in between; the missing text then gives nullopt like a window that was never there.
    std::optional<Placed> Measure(const QString& title)
    {
        const QList<QByteArray> ids =
            Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title})
                .split('\n');
        // Splitting empty output still yields one empty element, hence the second check.
        if (ids.isEmpty() || ids.front().trimmed().isEmpty())
            return std::nullopt;
        Placed placed;
        placed.id = QString::fromLatin1(ids.front().trimmed());
        const QString info = QString::fromUtf8(Run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), placed.id}));
        // Reads the first number after the label, so "Width: 800" gives 800. Case matters: "Border
        // width" must not match "Width". The minus sign allows for a window that begins off the
        // screen.
        const auto field = [&](const char* name) {
            const QRegularExpressionMatch m =
                QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s*(-?\\d+)")).match(info);
            return m.hasMatch() ? std::optional<int>(m.captured(1).toInt()) : std::nullopt;
        };
        const auto x = field("Absolute upper-left X");
        const auto y = field("Absolute upper-left Y");
        const auto width = field("Width");
        const auto height = field("Height");
        if (!x || !y || !width || !height || !info.contains(QStringLiteral("IsViewable")))
            return std::nullopt;
        placed.client = QRect(*x, *y, *width, *height);
        const QString extents =
            QString::fromLatin1(Run(QStringLiteral("xprop"), {QStringLiteral("-id"), placed.id, QStringLiteral("_NET_FRAME_EXTENTS")}));
        // The property lists left, right, top, bottom, while QMargins takes left, top, right,
        // bottom: "= 1, 1, 20, 5" becomes QMargins(1, 20, 1, 5).
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)")).match(extents);
        if (!m.hasMatch())
            return std::nullopt;   // not framed yet
        // left, right, top, bottom
        placed.extents = QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
        return placed;
    }

    // The point counts from the client area's corner, without the frame: (292, 43) in a window at
    // (100, 120) is clicked at (392, 163) on the screen.
    void Click(const Placed& window, QPoint at)
    {
        const QPoint root = window.client.topLeft() + at;
        Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(root.x()), QString::number(root.y()),
                                        QStringLiteral("click"), QStringLiteral("1")});
    }

    // The window's picture as the X server holds it.
    QImage Picture(const Placed& window)
    {
        // If import fails, the empty output gives a null image, which callers have to check for.
        return QImage::fromData(Run(QStringLiteral("import"), {QStringLiteral("-window"), window.id, QStringLiteral("png:-")}));
    }

    // Declared before the processes and so destroyed after them: the directory outlives the
    // programs that use it.
    QTemporaryDir home_;
    QString display_;
    QProcessEnvironment environment_;
    QProcess server_;
    QProcess manager_;
    QProcess tool_;
};

// Within a pixel of where it should be.
testing::AssertionResult Near(QPoint actual, QPoint wanted)
{
    // The pixel of tolerance absorbs rounding when an odd remainder is halved, as 479 / 2 may come
    // out as 239 or 240.
    if (std::abs(actual.x() - wanted.x()) <= 1 && std::abs(actual.y() - wanted.y()) <= 1)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "frame at (" << actual.x() << ", " << actual.y() << "), wanted ("
                                       << wanted.x() << ", " << wanted.y() << ") within a pixel";
}

// A window manager that tells the frame it will draw before a window is shown, and
// one that does not: the window then moves once the frame is drawn.
struct ManagerCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    bool answersBeforehand;
};

// GoogleTest finds this by argument type and prints the name instead of the struct's raw bytes.
void PrintTo(const ManagerCase& c, std::ostream* os)
{
    *os << c.name;
}

class Placement : public DesktopTest, public testing::WithParamInterface<ManagerCase> {};

TEST_P(Placement, WindowFrameIsCentredOnTheScreenAndEachFileDialogCentredAcrossAThirdOfTheFreeHeightDown)
{
    // Done before StartTool, so the list is already gone when the tool connects.
    if (!GetParam().answersBeforehand) {
        // Without the list of what it supports the window manager is not asked.
        Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("-remove"), QStringLiteral("_NET_SUPPORTED")});
        ASSERT_TRUE(Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTED")}).contains("not found"));
    }
    StartTool();
    const std::optional<Placed> window = Framed(kTitle);
    ASSERT_TRUE(window.has_value()) << "the window did not appear framed on " << display_.toStdString();
    // With an empty frame the centring check below would only measure the client area and prove
    // nothing about the frame.
    EXPECT_FALSE(window->extents.isNull()) << "the window manager drew no frame";
    const QRect frame = window->Frame();
    EXPECT_TRUE(Near(frame.topLeft(), QPoint((kScreen.width() - frame.width()) / 2, (kScreen.height() - frame.height()) / 2)));

    struct Button {
        const char* dialogTitle;
        QPoint centre;   // of the side's "Выбрать путь" button, in the window
    };
    // Left edge plus half the width, top plus half the height: (292, 43) and (676, 43) before
    // vcl::Scaled. Only the corner of the result is used, so the size is zero.
    const Button buttons[] = {
        {"Путь к исходной базе данных", vcl::Scaled(8 + 208 + 153 / 2, 8 + 24 + 22 / 2, 0, 0).topLeft()},
        {"Путь к базе данных", vcl::Scaled(392 + 208 + 153 / 2, 8 + 24 + 22 / 2, 0, 0).topLeft()},
    };
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.dialogTitle);
        Click(*window, button.centre);
        const std::optional<Placed> dialog = Framed(QString::fromUtf8(button.dialogTitle));
        ASSERT_TRUE(dialog.has_value()) << "the file dialog did not appear framed";
        EXPECT_FALSE(dialog->extents.isNull());
        const QRect box = dialog->Frame();
        // Half the free width but a third of the free height: a 600x400 dialog belongs at (340,
        // 208).
        EXPECT_TRUE(Near(box.topLeft(), QPoint((kScreen.width() - box.width()) / 2, (kScreen.height() - box.height()) / 3)));
        // Escape, as a user presses it, until the dialog has the keyboard and closes.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Each key press gets half a second to take effect before the next one. The loop
                // moves on to the other button only once this dialog is gone.
                Run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
                return QTest::qWaitFor([&] { return !Measure(QString::fromUtf8(button.dialogTitle)); }, 500);
            },
            20000));
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, Placement,
                         testing::Values(ManagerCase{"Answering", true}, ManagerCase{"Silent", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopTest, QtsOwnCommandLineOptionsChangeNothing)
{
    // The target group, away from the blinking text cursor of the source path box.
    const QRect group = vcl::Scaled(392, 8, 377, 553);
    const auto shown = [&](const QStringList& arguments) -> std::optional<std::pair<Placed, QImage>> {
        // Parks the pointer in the corner, so that both runs are pictured without it hovering over
        // the window.
        Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
        StartTool(arguments);
        std::optional<Placed> window = Framed(kTitle);
        if (!window)
            return std::nullopt;
        QTest::qWait(500);   // painted
        const QImage picture = Picture(*window).copy(group);
        tool_.terminate();
        tool_.waitForFinished(20000);
        return std::pair{*window, picture};
    };
    const auto plain = shown({});
    ASSERT_TRUE(plain.has_value());
    // Two null images compare equal, so without this check two failed pictures would pass as the
    // same look.
    ASSERT_FALSE(plain->second.isNull());
    // Qt would take these options for itself: the first mirrors the layout, the second replaces
    // the title, the third changes the style. A changed title shows as a window not found, the
    // other two as a different picture.
    const auto withOptions = shown({QStringLiteral("-reverse"), QStringLiteral("-qwindowtitle"), QStringLiteral("Other title"),
                                    QStringLiteral("-style"), QStringLiteral("windows")});
    ASSERT_TRUE(withOptions.has_value()) << "no window titled as the tool's";
    EXPECT_EQ(withOptions->first.client, plain->first.client);
    EXPECT_TRUE(withOptions->second == plain->second) << "the target group looks different: mirrored or in another style";
    // tool_ keeps the result of its last run, so this is the exit code of the run with options,
    // after it was asked to terminate.
    EXPECT_EQ(tool_.exitCode(), 0);
}

} // namespace
