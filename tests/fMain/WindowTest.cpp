/*
 * Builds the main window and compares it with a written description: geometry, texts, colours,
 * fonts, creation order, tab order and the response to clicks. Most tests share a fixture that
 * shows and activates a fresh window, so that focus and key events behave as they do for a user. A
 * table of facts holds the expected layout in design units, which pass through vcl::Scaled before
 * they are compared, and small helpers read text and colours from a widget according to its class.
 * The tests outside the fixture build their own windows, to follow the global pointer over a
 * window's life and the design values into the connections.
 */
#include "fMain/fMain.h"
#include "ibx/IBDatabase.h"
#include "support/Boxes.h"
#include "vcl/Edit.h"
#include "vcl/Graphics.h"
#include "vcl/GroupBox.h"
#include "vcl/Label.h"
#include "vcl/OpenDialog.h"
#include "vcl/Pictures.h"
#include "vcl/ProgressBar.h"
#include "vcl/SpeedButton.h"
#include "vcl/grid/DBGridEh.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<TForm1>();
        window->show();
        window->activateWindow();
        // Keyboard focus is given only to widgets of the active window, so the focus and tab tests
        // depend on this wait. If it fails, the test body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override { window.reset(); }

    // The window is compared first because findChild looks only at descendants. That search is
    // recursive, so a control inside a group box is found by its name alone; an unknown name gives
    // null.
    QWidget* Child(const char* name) const
    {
        if (window->objectName() == QLatin1String(name))
            return window.get();
        return window->findChild<QWidget*>(QString::fromLatin1(name));
    }

    std::unique_ptr<TForm1> window;
};

// One visual component as the window describes it. A width of 0 means sized to its
// text; a height of 0 means the text height (plus 6 for a path box).
struct Fact {
    const char* name;
    // Compared with the name in the meta-object, so a widget of a derived class with its own
    // Q_OBJECT would not pass.
    const char* className;
    const char* parent;
    // Left and top count from the parent's corner: Label1 at 16, 32 is measured inside GroupBox1,
    // not from the window.
    int left, top, width, height;
    // Null means that no text is compared, as for the grids and the progress bar.
    const char16_t* text;
    QColor background;  // invalid: none of its own
    QColor fontColour;  // invalid: shows no text
    bool bold;
};

// A default QColor is invalid and equals the one the helpers return for a class without a colour,
// so kNone also demands that the widget has none.
const QColor kNone;
const QColor kKhaki(216, 216, 175);

// The two group boxes mirror each other: their children have the same offsets and differ in names,
// colours and some texts. The right edges line up as well: GroupBox2 ends at 392 + 377 = 769 and
// ProgressBar1 at 128 + 641 = 769. The spaces around the group titles are part of the text that is
// compared.
const Fact kFacts[] = {
    {"SpeedButton3", "TSpeedButton", "Form1", 8, 568, 113, 25, u"Копировать", kNone, vcl::clGreen, true},
    {"GroupBox1", "TGroupBox", "Form1", 8, 8, 377, 553, u" Исходная база данных ", vcl::clMoneyGreen, vcl::clGreen, true},
    {"Label1", "TLabel", "GroupBox1", 16, 32, 0, 0, u"Путь к исходной базе данных:", vcl::clMoneyGreen, vcl::clWindowText, false},
    {"SpeedButton1", "TSpeedButton", "GroupBox1", 208, 24, 153, 22, u"Выбрать путь", kNone, vcl::clGreen, true},
    {"Label2", "TLabel", "GroupBox1", 16, 296, 0, 0, u"Таблица карточек товаров:", vcl::clMoneyGreen, vcl::clWindowText, false},
    {"Label3", "TLabel", "GroupBox1", 16, 80, 0, 0, u"Таблица дерева каталогов карточек товаров:", vcl::clMoneyGreen, vcl::clWindowText, false},
    {"Edit1", "TEdit", "GroupBox1", 16, 56, 345, 0, u"C:\\Program Files\\Kestrove\\QXR\\Base\\Tarnok.gdb", vcl::clInfoBk, vcl::clWindowText, false},
    {"DBGridEh1", "TDBGridEh", "GroupBox1", 16, 320, 345, 218, nullptr, kNone, kNone, false},
    {"DBGridEh2", "TDBGridEh", "GroupBox1", 16, 104, 345, 177, nullptr, kNone, kNone, false},
    {"GroupBox2", "TGroupBox", "Form1", 392, 8, 377, 553, u" База, в которую копируется информация  ", kKhaki, vcl::clOlive, true},
    {"Label4", "TLabel", "GroupBox2", 16, 32, 0, 0, u"Путь к базе данных:", kKhaki, vcl::clWindowText, false},
    {"SpeedButton2", "TSpeedButton", "GroupBox2", 208, 24, 153, 22, u"Выбрать путь", kNone, vcl::clOlive, true},
    {"Label5", "TLabel", "GroupBox2", 16, 296, 0, 0, u"Таблица карточек товаров:", kKhaki, vcl::clWindowText, false},
    {"Label6", "TLabel", "GroupBox2", 16, 80, 0, 0, u"Таблица дерева каталогов карточек товаров:", kKhaki, vcl::clWindowText, false},
    {"Edit2", "TEdit", "GroupBox2", 16, 56, 345, 0, u"", vcl::clInfoBk, vcl::clWindowText, false},
    {"DBGridEh3", "TDBGridEh", "GroupBox2", 16, 320, 345, 218, nullptr, kNone, kNone, false},
    {"DBGridEh4", "TDBGridEh", "GroupBox2", 16, 104, 345, 177, nullptr, kNone, kNone, false},
    {"ProgressBar1", "TProgressBar", "Form1", 128, 568, 641, 25, nullptr, kNone, kNone, false},
};

// Tries the classes one after another, since the text has a different accessor in each. A widget
// of another class gives an empty string, so a new kind of control with text needs its own branch
// here.
QString TextOf(QWidget* widget)
{
    if (auto* label = qobject_cast<TLabel*>(widget))
        return label->text();
    if (auto* group = qobject_cast<TGroupBox*>(widget))
        return group->title();
    if (auto* button = qobject_cast<TSpeedButton*>(widget))
        return button->text();
    if (auto* edit = qobject_cast<TEdit*>(widget))
        return edit->text();
    return {};
}

QColor BackgroundOf(QWidget* widget)
{
    if (auto* group = qobject_cast<TGroupBox*>(widget))
        return group->Color();
    if (qobject_cast<TEdit*>(widget))
        return widget->palette().color(QPalette::Base);
    // A label paints its Window colour only when autoFillBackground is on; without it the palette
    // still holds a colour, but the parent shows through, so the label counts as having none.
    if (qobject_cast<TLabel*>(widget))
        return widget->autoFillBackground() ? widget->palette().color(QPalette::Window) : QColor();
    return {};
}

// The text colour sits in a different palette role for each class, and a group box keeps its
// caption colour apart from the palette. Grids and the progress bar fall through to an invalid
// colour.
QColor FontColourOf(QWidget* widget)
{
    if (auto* group = qobject_cast<TGroupBox*>(widget))
        return group->CaptionColor();
    if (qobject_cast<TSpeedButton*>(widget))
        return widget->palette().color(QPalette::ButtonText);
    if (qobject_cast<TEdit*>(widget))
        return widget->palette().color(QPalette::Text);
    if (qobject_cast<TLabel*>(widget))
        return widget->palette().color(QPalette::WindowText);
    return {};
}

TEST_F(WindowTest, EveryControlStandsAsDescribed)
{
    for (const Fact& fact : kFacts) {
        SCOPED_TRACE(fact.name);
        QWidget* widget = Child(fact.name);
        // The rest of the loop dereferences the widget, so a missing one ends the test here, with
        // its name in the trace.
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), fact.className);
        ASSERT_NE(widget->parentWidget(), nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(fact.parent));
        const QFontMetrics metrics(widget->font());
        const QString text = fact.text ? QString::fromUtf16(fact.text) : QString();
        // A width of 0 is replaced by the advance of the expected text in the widget's own font,
        // so the result follows whichever font is installed.
        const int width = fact.width ? vcl::Scaled(fact.width) : metrics.horizontalAdvance(text);
        const int height = fact.height ? vcl::Scaled(fact.height)
                                       : metrics.height() + (qobject_cast<TEdit*>(widget) ? 6 : 0);
        EXPECT_EQ(widget->geometry(), QRect(vcl::Scaled(fact.left), vcl::Scaled(fact.top), width, height));
        if (fact.text) {
            EXPECT_EQ(TextOf(widget), text);
        }
        // Compared even when the table says kNone, so a background set by mistake on a button or
        // grid is noticed.
        EXPECT_EQ(BackgroundOf(widget), fact.background);
        // The grids and the progress bar have no font colour in the table, so their fonts are not
        // checked here.
        if (fact.fontColour.isValid()) {
            EXPECT_EQ(FontColourOf(widget), fact.fontColour);
            EXPECT_EQ(widget->font().family(), vcl::DesignFamily());
            EXPECT_EQ(widget->font().pixelSize(), vcl::Scaled(11));
            EXPECT_EQ(widget->font().bold(), fact.bold);
        }
    }
}

TEST_F(WindowTest, IsAFixedDialogFrameWithOnlyACloseBox)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Velmora Kestrove Trelvix - копирование информации из БД Kestrove"));
    EXPECT_EQ(window->size(), QSize(vcl::Scaled(774), vcl::Scaled(596)));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->palette().color(QPalette::Window), vcl::clBtnFace);
    EXPECT_EQ(window->font().family(), vcl::DesignFamily());
    EXPECT_EQ(window->font().pixelSize(), vcl::Scaled(11));
}

TEST_F(WindowTest, ControlsAreCreatedInTheDescriptionOrder)
{
    QStringList order;
    // Direct children come in the order in which they were added to their parent. Only group boxes
    // are opened further, right after their own name, so that the inner widgets of a grid do not
    // appear in the list.
    for (QWidget* top : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        order.append(top->objectName());
        if (qobject_cast<TGroupBox*>(top))
            for (QWidget* inner : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                order.append(inner->objectName());
    }
    EXPECT_EQ(order.join(u' '),
              QStringLiteral("SpeedButton3 GroupBox1 Label1 SpeedButton1 Label2 Label3 Edit1 DBGridEh1 DBGridEh2 "
                             "GroupBox2 Label4 SpeedButton2 Label5 Label6 Edit2 DBGridEh3 DBGridEh4 ProgressBar1"));
    // The dialogs are not widgets and so cannot show up in the walk above; their order is read
    // from Components() instead.
    QStringList components;
    for (const auto& component : window->Components())
        components.append(component->Name());
    EXPECT_EQ(components.filter(QStringLiteral("OpenDialog")),
              (QStringList{QStringLiteral("OpenDialog1"), QStringLiteral("OpenDialog2")}));
}

TEST_F(WindowTest, DialogsCarryTheirTitlesAndTheDatabaseFilter)
{
    EXPECT_EQ(window->OpenDialog1->Title, QStringLiteral("Путь к исходной базе данных"));
    EXPECT_EQ(window->OpenDialog2->Title, QStringLiteral("Путь к базе данных"));
    // The part before the bar is what the user reads, the part after it is the file pattern, so
    // the dialog offers just this one file name.
    EXPECT_EQ(window->OpenDialog1->Filter, QStringLiteral("База данных|Tarnok.gdb"));
    EXPECT_EQ(window->OpenDialog2->Filter, QStringLiteral("База данных|Tarnok.gdb"));
    EXPECT_TRUE(window->OpenDialog1->FileName.isEmpty());
    EXPECT_TRUE(window->OpenDialog2->FileName.isEmpty());
}

TEST_F(WindowTest, ButtonsShowTheirGlyphsAndTakeNoFocus)
{
    EXPECT_EQ(window->SpeedButton1->Glyph(), vcl::FolderGlyph());
    EXPECT_EQ(window->SpeedButton2->Glyph(), vcl::FolderGlyph());
    EXPECT_EQ(window->SpeedButton3->Glyph(), vcl::CheckGlyph());
    for (TSpeedButton* button : {window->SpeedButton1, window->SpeedButton2, window->SpeedButton3}) {
        // Without NoFocus a click would pull the focus out of a path box, which
        // ClickingCopyLeavesTheFocusWhereItWas rules out.
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(button->OnClick != nullptr);
    }
}

TEST_F(WindowTest, ProgressBarIsEmptyFromZeroToHundred)
{
    EXPECT_EQ(window->ProgressBar1->minimum(), 0);
    EXPECT_EQ(window->ProgressBar1->maximum(), 100);
    EXPECT_EQ(window->ProgressBar1->value(), 0);
    // The bar shows no percentage over its blocks.
    EXPECT_FALSE(window->ProgressBar1->isTextVisible());
    EXPECT_EQ(window->ProgressBar1->focusPolicy(), Qt::NoFocus);
}

TEST_F(WindowTest, FirstActivationPutsTheFocusInTheSourcePathWithItsTextSelected)
{
    EXPECT_EQ(QApplication::focusWidget(), window->Edit1);
    // With all of the text selected, the first typed character replaces the whole path.
    EXPECT_EQ(window->Edit1->selectedText(), window->Edit1->text());
    EXPECT_EQ(window->Edit2->text(), QString());
}

struct TabCase {
    const char* from;
    bool backwards;
    const char* to;
};

// Joins the window fixture with a parameter, so each tab step starts from a newly built window.
class TabCycle : public WindowTest, public testing::WithParamInterface<TabCase> {};

TEST_P(TabCycle, MovesThroughPathBoxesAndGridsOnly)
{
    Child(GetParam().from)->setFocus(Qt::OtherFocusReason);
    // Confirms the starting point; otherwise the key would go to some other widget and the result
    // would say nothing about this step.
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(GetParam().from));
    // Going backwards is sent as Tab with Shift held, not as a separate Backtab key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, GetParam().backwards ? Qt::ShiftModifier : Qt::NoModifier);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(GetParam().to));
}

// The cases form a closed ring in both directions: Edit1, DBGridEh1, DBGridEh2, Edit2, DBGridEh3,
// DBGridEh4 and back to Edit1. Within each group the upper number comes first, although DBGridEh2
// stands above DBGridEh1 on the window. A test name joins the start and the key, as in
// Edit1ShiftTab, and stays unique because each start occurs once per direction.
INSTANTIATE_TEST_SUITE_P(
    Keys, TabCycle,
    testing::Values(TabCase{"Edit1", false, "DBGridEh1"}, TabCase{"DBGridEh1", false, "DBGridEh2"},
                    TabCase{"DBGridEh2", false, "Edit2"}, TabCase{"Edit2", false, "DBGridEh3"},
                    TabCase{"DBGridEh3", false, "DBGridEh4"}, TabCase{"DBGridEh4", false, "Edit1"},
                    TabCase{"Edit1", true, "DBGridEh4"}, TabCase{"DBGridEh4", true, "DBGridEh3"},
                    TabCase{"DBGridEh3", true, "Edit2"}, TabCase{"Edit2", true, "DBGridEh2"},
                    TabCase{"DBGridEh2", true, "DBGridEh1"}, TabCase{"DBGridEh1", true, "Edit1"}),
    [](const auto& info) { return info.param.from + std::string(info.param.backwards ? "ShiftTab" : "Tab"); });

TEST_F(WindowTest, ClickingCopyLeavesTheFocusWhereItWas)
{
    // Both path boxes are tried, so a click that put the focus into one fixed box would fail for
    // the other.
    for (TEdit* edit : {window->Edit1, window->Edit2}) {
        edit->setFocus(Qt::OtherFocusReason);
        testbox::Watcher watcher;
        QTest::mouseClick(window->SpeedButton3, Qt::LeftButton);
        // The check's message box took the keyboard for a while; it comes back once
        // the window is active again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }));
        EXPECT_EQ(QApplication::focusWidget(), edit);
    }
}

TEST_F(WindowTest, PressingAButtonAndReleasingItElsewhereRunsNothing)
{
    int clicks = 0;
    // The counter replaces the window's own handler, so no copying starts and no message box opens
    // during this test.
    window->SpeedButton3->OnClick = [&](QObject*) { ++clicks; };
    QTest::mousePress(window->SpeedButton3, Qt::LeftButton, {}, QPoint(10, 10));
    // A y of -40 lies above the button's top edge, so the release happens outside it.
    QTest::mouseMove(window->SpeedButton3, QPoint(10, -40));
    QTest::mouseRelease(window->SpeedButton3, Qt::LeftButton, {}, QPoint(10, -40));
    EXPECT_EQ(clicks, 0);
    // A full click must still count, which shows that the zero before came from the release
    // outside and not from a counter that was never connected.
    QTest::mouseClick(window->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(Window, GlobalRefersToTheWindowForItsLife)
{
    {
        // The inner block ends the window's life before the second check, which expects its
        // destructor to have cleared the global.
        TForm1 window;
        EXPECT_EQ(Form1, &window);
    }
    EXPECT_EQ(Form1, nullptr);
}

TEST(Window, CarriesItsDesign)
{
    TForm1Design design;
    EXPECT_EQ(design.sourceDatabaseName, QStringLiteral("E:\\Kestrove\\QXR\\Base\\Tarnok.gdb"));
    EXPECT_EQ(design.targetDatabaseName, QStringLiteral("E:\\Kestrove\\QXR\\base2\\Tarnok.gdb"));
    EXPECT_FALSE(design.password.has_value());
    design.password = QStringLiteral("secret");
    // Only the source path is changed and the target keeps its default, so a mix-up of the two
    // databases would show below.
    design.sourceDatabaseName = QStringLiteral("/nowhere/a.gdb");
    TForm1 window(design);
    EXPECT_EQ(window.IBDatabase1->DatabaseName(), design.sourceDatabaseName);
    EXPECT_EQ(window.IBDatabase2->DatabaseName(), design.targetDatabaseName);
    // The password lives in the connections' parameters only.
    const QStringList params{QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=secret")};
    EXPECT_EQ(window.IBDatabase1->Params(), params);
    EXPECT_EQ(window.IBDatabase2->Params(), params);
    // The copy of the design that the window keeps must have lost the password, although the
    // design passed in had one.
    EXPECT_FALSE(window.Design().password.has_value());
}

} // namespace
