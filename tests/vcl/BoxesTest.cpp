/*
 * Checks what the user sees when an event handler throws, when the tool shows a message, and when
 * startup fails. Most tests build a Stage whose button runs a given action, set up a watcher,
 * click, and compare the boxes the watcher recorded. The watcher must exist before the click,
 * because the box is modal and the click does not return until it is closed. The startup texts are
 * also checked directly, without a box.
 */
#include "rtl/Exception.h"
#include "support/Boxes.h"
#include "vcl/Application.h"
#include "vcl/Boxes.h"
#include "vcl/Edit.h"
#include "vcl/SpeedButton.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

const QString kTitle = QStringLiteral("Velmora Kestrove Trelvix");

// A shown, active window with a path box and a button whose click runs the action.
struct Stage {
    // Parent of the edit and the button, which are deleted with it; the two raw pointers below own
    // nothing.
    QWidget window;
    TEdit* edit;
    TSpeedButton* button;
    int clicks = 0;

    // The action is copied into the click handler. What it captures by reference must outlive the
    // Stage, so the tests declare such locals before it.
    explicit Stage(std::function<void()> action)
    {
        window.resize(300, 100);
        edit = new TEdit(&window, 10, 10, 200);
        edit->setText(QStringLiteral("some text"));
        button = new TSpeedButton(&window, QStringLiteral("Go"), QImage(), Qt::black);
        button->setGeometry(10, 50, 80, 25);
        button->OnClick = [this, action](QObject*) {
            // Counted before the action runs, so that a click whose action throws is counted too.
            ++clicks;
            action();
        };
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The edit holds the focus before the click, which gives the focus test a known place to
        // come back to.
        edit->setFocus(Qt::OtherFocusReason);
    }

    void Click() { QTest::mouseClick(button, Qt::LeftButton); }
};

// One thrown message and the text the box must show for it; the name becomes the last part of the
// test's name.
struct FullStopCase {
    const char* name;
    const char16_t* message;
    const char16_t* shown;
};

class ErrorBoxFullStop : public testing::TestWithParam<FullStopCase> {};

TEST_P(ErrorBoxFullStop, HandlerExceptionShowsItsMessageWithTheFullStopRule)
{
    const QString message = QString::fromUtf16(GetParam().message);
    Stage stage([&] { throw Exception(message); });
    testbox::Watcher watcher;

    stage.Click();

    // An ASSERT, because front() on an empty vector is undefined: with no box the test has to stop
    // here.
    ASSERT_EQ(watcher.Seen().size(), 1u);
    const testbox::SeenBox& box = watcher.Seen().front();
    EXPECT_EQ(box.objectName, QString::fromLatin1(vcl::kErrorBoxName));
    EXPECT_EQ(box.text, QString::fromUtf16(GetParam().shown));
    EXPECT_EQ(box.caption, kTitle);
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
}

// The cases fit one rule on the last character's code: above that of the full stop (0x2E) a full
// stop is added, otherwise the text stays. So "x?" ends in 0x3F and becomes "x?.", "9" (0x39)
// becomes "9.", while "a)" (0x29) and "a-" (0x2D) stay as they are. An empty message has no last
// character and stays empty.
INSTANTIATE_TEST_SUITE_P(Messages, ErrorBoxFullStop,
                         testing::Values(FullStopCase{"Letter", u"abc", u"abc."},
                                         FullStopCase{"FullStop", u"abc.", u"abc."},
                                         FullStopCase{"ExclamationMark", u"abc!", u"abc!"},
                                         FullStopCase{"CyrillicLetter", u"Ошибка", u"Ошибка."},
                                         FullStopCase{"Colon", u"x:", u"x:."},
                                         FullStopCase{"QuestionMark", u"x?", u"x?."},
                                         FullStopCase{"Parenthesis", u"a)", u"a)"},
                                         FullStopCase{"Empty", u"", u""},
                                         FullStopCase{"LineBreak", u"a\n", u"a\n"},
                                         FullStopCase{"Hyphen", u"a-", u"a-"},
                                         FullStopCase{"Blank", u"a ", u"a "},
                                         FullStopCase{"Digit", u"9", u"9."},
                                         FullStopCase{"DatabaseMessage",
                                                      u"Cannot perform operation -- DB is currently open",
                                                      u"Cannot perform operation -- DB is currently open."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ErrorBox, AbortShowsNothingAndTheToolGoesOn)
{
    // One Stage serves both clicks, so the second shows that the button still works and errors are
    // still reported after the silent exception.
    bool abort = true;
    Stage stage([&] {
        if (abort)
            throw EAbort();
        throw Exception(QStringLiteral("second"));
    });
    testbox::Watcher watcher;

    stage.Click();
    EXPECT_TRUE(watcher.Seen().empty());
    // Without this count, an empty record could also mean that the click had not reached the
    // action.
    EXPECT_EQ(stage.clicks, 1);

    abort = false;
    stage.Click();
    EXPECT_EQ(stage.clicks, 2);
    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen().front().text, QStringLiteral("second."));
}

TEST(ErrorBox, OtherExceptionsShowTheirTextOrAGenericOne)
{
    int round = 0;
    Stage stage([&] {
        // The first click throws a standard exception, whose what() text is shown with a full stop
        // added. The second throws an int, which carries no text, so the test asks just for some
        // text and leaves the wording open.
        if (round++ == 0)
            throw std::runtime_error("disk full");
        throw 42;
    });
    testbox::Watcher watcher;

    stage.Click();
    stage.Click();

    ASSERT_EQ(watcher.Seen().size(), 2u);
    EXPECT_EQ(watcher.Seen()[0].text, QStringLiteral("disk full."));
    EXPECT_FALSE(watcher.Seen()[1].text.isEmpty());
}

TEST(ErrorBox, FocusReturnsWhereItWasAndTheSelectionStays)
{
    Stage stage([] { throw Exception(QStringLiteral("failed")); });
    stage.edit->setSelection(0, 4);
    testbox::Watcher watcher;

    stage.Click();

    ASSERT_EQ(watcher.Seen().size(), 1u);
    // The window becomes active again through the event loop after the box has closed, so the
    // focus can be checked only after this wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &stage.window; }));
    EXPECT_EQ(QApplication::focusWidget(), stage.edit);
    EXPECT_EQ(stage.edit->selectedText(), QStringLiteral("some"));
}

// A widget whose own event handler fails, outside the tool's buttons.
class FailingWidget : public QWidget {
protected:
    // The exception leaves a virtual function called by Qt, with no OnClick in between, so it has
    // to be caught where events are delivered and not in the button.
    void mousePressEvent(QMouseEvent*) override { throw Exception(QStringLiteral("from a handler")); }
};

TEST(ErrorBox, AnyEventHandlerReachesIt)
{
    FailingWidget widget;
    widget.resize(50, 50);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    testbox::Watcher watcher;

    QTest::mousePress(&widget, Qt::LeftButton);

    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_EQ(watcher.Seen().front().text, QStringLiteral("from a handler."));
    // A box that comes up in the middle of a press must not leave a widget holding the mouse.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    // Completes the press, so that the next test does not start with a button held down.
    QTest::mouseRelease(&widget, Qt::LeftButton);
}

using CloseWay = void (*)(QWidget*);

// The parameter is the watcher's function that closes the box, so the same expectations run once
// for each way of closing it.
class MessageBoxClose : public testing::TestWithParam<CloseWay> {};

TEST_P(MessageBoxClose, ShowsTheTextUnderTheTitleAndClosesEveryWay)
{
    Stage stage([] { vcl::ShowMessage(QStringLiteral("Не задана база, из которой будет копироваться информация!")); });
    testbox::Watcher watcher(GetParam());

    stage.Click();

    ASSERT_EQ(watcher.Seen().size(), 1u);
    const testbox::SeenBox& box = watcher.Seen().front();
    EXPECT_EQ(box.objectName, QString::fromLatin1(vcl::kMessageBoxName));
    EXPECT_EQ(box.caption, kTitle);
    EXPECT_EQ(box.text, QStringLiteral("Не задана база, из которой будет копироваться информация!"));
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(box.defaultButton, QStringLiteral("OK"));
    EXPECT_EQ(box.escapeButton, QStringLiteral("OK"));
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
    const QRect screen = stage.window.screen()->availableGeometry();
    // One pixel of tolerance for halving: on a screen 800 wide, whose centre is 399, a box 301
    // wide has its centre at 399 when placed at 249 and at 400 when placed at 250.
    EXPECT_LE(std::abs(box.geometry.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(box.geometry.center().y() - screen.center().y()), 1);
    // The way of closing really ended the box: no modal widget is left behind.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, MessageBoxClose,
                         testing::Values(&testbox::Watcher::Dismiss, &testbox::Watcher::PressEnter,
                                         &testbox::Watcher::PressEscape, &testbox::Watcher::CloseWindow),
                         [](const auto& info) {
                             // A function pointer has no readable name, so it is compared with the
                             // known ways. The last name takes whatever is left; a way added to
                             // the list needs a branch of its own, or two tests would get the same
                             // name.
                             const auto way = info.param;
                             return std::string(way == &testbox::Watcher::Dismiss      ? "EscapeButton"
                                                : way == &testbox::Watcher::PressEnter ? "EnterKey"
                                                : way == &testbox::Watcher::PressEscape ? "EscKey"
                                                                                        : "CloseWindow");
                         });

TEST(MessageBox, ModalWhileShownAndTheWindowTakesNoInput)
{
    Stage stage([] { vcl::ShowMessage(QStringLiteral("text")); });
    bool windowBlocked = false;
    testbox::Watcher watcher([&](QWidget* modal) {
        // Looked at from inside the callback, while the box is still open, since this state is
        // gone once the click returns. The flag starts as false, so the test also fails if the
        // callback did not run.
        windowBlocked = QApplication::activeModalWidget() == modal && !stage.window.isActiveWindow();
        testbox::Watcher::Dismiss(modal);
    });

    stage.Click();

    ASSERT_EQ(watcher.Seen().size(), 1u);
    EXPECT_TRUE(windowBlocked);
}

// The four parts given to the text function and the whole text expected from them.
struct StartupTextCase {
    const char* className;
    const char* module;
    quint32 position;
    const char16_t* message;
    const char16_t* text;
};

class StartupFailureText : public testing::TestWithParam<StartupTextCase> {};

TEST_P(StartupFailureText, NamesClassModulePositionThenTheMessageWithItsOwnFullStop)
{
    const StartupTextCase& c = GetParam();
    EXPECT_EQ(vcl::StartupFailureText(QString::fromLatin1(c.className), QString::fromLatin1(c.module), c.position,
                                      QString::fromUtf16(c.message)),
              QString::fromUtf16(c.text));
}

// The position is written as eight upper-case hexadecimal digits, so 16 gives 00000010. The full
// stop follows a simpler rule than in the error box: it is left out just for an empty message or
// one that already ends in it, so "stop!" becomes "stop!.". The message with %1 and %2 must come
// through unchanged, which it would not if later arguments were filled into a text that already
// held it.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFailureText,
    testing::Values(
        StartupTextCase{"EIBClientError", "kestrove-copy", 0x1A2Bu,
                        u"InterBase library gds32.dll not found in the path. Please install InterBase to use this "
                        u"functionality",
                        u"Exception EIBClientError in module kestrove-copy at 00001A2B.\nInterBase library gds32.dll "
                        u"not found in the path. Please install InterBase to use this functionality."},
        StartupTextCase{"Exception", "tool", 0xDEADBEEFu, u"done.", u"Exception Exception in module tool at DEADBEEF.\ndone."},
        StartupTextCase{"Exception", "tool", 0u, u"stop!", u"Exception Exception in module tool at 00000000.\nstop!."},
        StartupTextCase{"EAbort", "tool", 16u, u"", u"Exception EAbort in module tool at 00000010.\n"},
        StartupTextCase{"Exception", "tool", 1u, u"100%1 %2", u"Exception Exception in module tool at 00000001.\n100%1 %2."}),
    [](const auto& info) {
        // The class name alone would repeat, and GoogleTest needs distinct names. With the
        // position added they differ, as in ExceptionAtDEADBEEF and ExceptionAt00000000.
        return info.param.className + std::string("At") +
               QStringLiteral("%1").arg(info.param.position, 8, 16, QLatin1Char('0')).toUpper().toStdString();
    });

TEST(StartupFailureText, IsCutAt1023Characters)
{
    // The first line takes 48 characters with its line break, so 975 of the 2000 letters fit into
    // 1023. The closing full stop falls past the cut, which is why the text must end in x.
    const QString text = vcl::StartupFailureText(QStringLiteral("Exception"), QStringLiteral("tool"), 0,
                                                 QString(2000, u'x'));
    EXPECT_EQ(text.size(), 1023);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Exception Exception in module tool at 00000000.\nxxx")));
    EXPECT_TRUE(text.endsWith(u'x'));
    EXPECT_EQ(vcl::StartupFailureCaption(), QStringLiteral("Application Error"));
}

TEST(StartupFailureBox, IsAnOwnerlessStopBoxCaptionedApplicationError)
{
    testbox::Watcher watcher;
    // There is no button to click here, so the call is queued and runs when WaitForBoxes lets the
    // event loop turn. Called directly, it would hold up the test before the wait.
    QTimer::singleShot(0, [] {
        vcl::ShowStartupFailureBox(QStringLiteral("EIBClientError"), QStringLiteral("kestrove-copy"), 0x40,
                                   QStringLiteral("missing"));
    });

    ASSERT_TRUE(watcher.WaitForBoxes(1));
    const testbox::SeenBox& box = watcher.Seen().front();
    EXPECT_EQ(box.objectName, QString::fromLatin1(vcl::kStartupFailureBoxName));
    EXPECT_EQ(box.caption, QStringLiteral("Application Error"));
    EXPECT_EQ(box.text, QStringLiteral("Exception EIBClientError in module kestrove-copy at 00000040.\nmissing."));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QStringList{QStringLiteral("OK")});
    EXPECT_EQ(box.parent, nullptr);
    EXPECT_EQ(box.modality, Qt::ApplicationModal);
}

} // namespace
