#include "vcl/Edit.h"
#include "vcl/Graphics.h"
#include "vcl/SpeedButton.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A shown window with two path boxes and a speed button.
struct Panel {
    QWidget window;
    TEdit* first;
    TEdit* second;
    TSpeedButton* button;
    int clicks = 0;
    QObject* sender = nullptr;

    Panel()
    {
        window.resize(400, 120);
        first = new TEdit(&window, 10, 10, 300);
        first->setText(QStringLiteral("C:\\Program Files\\Kestrove\\QXR\\Base\\Tarnok.gdb"));
        second = new TEdit(&window, 10, 40, 300);
        second->setText(QStringLiteral("second path"));
        button = new TSpeedButton(&window, QStringLiteral("Копировать"), QImage(16, 16, QImage::Format_ARGB32),
                                  vcl::clGreen);
        button->setGeometry(10, 80, 113, 25);
        button->OnClick = [this](QObject* s) {
            ++clicks;
            sender = s;
        };
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

TEST(SpeedButton, ClickRunsOnClickWithTheButtonAsSender)
{
    Panel panel;
    QTest::mouseClick(panel.button, Qt::LeftButton);
    EXPECT_EQ(panel.clicks, 1);
    EXPECT_EQ(panel.sender, panel.button);
}

TEST(SpeedButton, ReleasedAwayFromTheButtonRunsNothing)
{
    Panel panel;
    QTest::mousePress(panel.button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(panel.button->isDown());
    QTest::mouseMove(panel.button, QPoint(200, 10));
    EXPECT_FALSE(panel.button->isDown());
    QTest::mouseRelease(panel.button, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(panel.clicks, 0);
}

TEST(SpeedButton, TakesNoFocusAndLeavesItWhereItWas)
{
    Panel panel;
    panel.second->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(panel.button, Qt::LeftButton);
    EXPECT_EQ(panel.clicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), panel.second);
    EXPECT_EQ(panel.button->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(panel.button->cursor().shape(), Qt::PointingHandCursor);
    // No keyboard access: a key press on the window does not click it.
    QTest::keyClick(panel.second, Qt::Key_Space);
    EXPECT_EQ(panel.clicks, 1);
}

TEST(PathBox, KeyboardFocusSelectsTheWholeText)
{
    Panel panel;
    panel.first->setFocus(Qt::OtherFocusReason);
    panel.first->deselect();
    QTest::keyClick(panel.first, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), panel.second);
    EXPECT_EQ(panel.second->selectedText(), panel.second->text());
    QTest::keyClick(panel.second, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), panel.first);
    EXPECT_EQ(panel.first->selectedText(), panel.first->text());
}

TEST(PathBox, ClickFocusDoesNotSelectAll)
{
    Panel panel;
    panel.first->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(panel.second, Qt::LeftButton, {}, QPoint(20, 5));
    ASSERT_EQ(QApplication::focusWidget(), panel.second);
    EXPECT_TRUE(panel.second->selectedText().isEmpty());
}

TEST(PathBox, FlatTooltipColouredAndAsHighAsItsTextPlusSix)
{
    Panel panel;
    EXPECT_FALSE(panel.first->hasFrame());
    EXPECT_EQ(panel.first->palette().color(QPalette::Base), vcl::clInfoBk);
    EXPECT_EQ(panel.first->height(), QFontMetrics(panel.first->font()).height() + 6);
    EXPECT_EQ(panel.first->maxLength(), 32767);  // Qt's longest line: no limit of the tool's own
}

TEST(DesignFont, IsTheDesignFaceOrACyrillicSubstituteAtElevenPixels)
{
    const QFont font = vcl::DesignFont();
    EXPECT_EQ(font.pixelSize(), vcl::Scaled(11));
    EXPECT_FALSE(font.bold());
    EXPECT_TRUE(vcl::DesignFont(true).bold());
    const QFontInfo actual(font);
    EXPECT_EQ(actual.family(), vcl::DesignFamily());
    if (!QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))) {
        EXPECT_TRUE(QFontDatabase::writingSystems(vcl::DesignFamily()).contains(QFontDatabase::Cyrillic));
    }
}

TEST(Colours, FormColourNumbersAreBlueGreenRed)
{
    EXPECT_EQ(vcl::ColorFromBgr(11524312), QColor(216, 216, 175));
    EXPECT_EQ(vcl::clMoneyGreen, QColor(192, 220, 192));
    EXPECT_EQ(vcl::clGreen, QColor(0, 128, 0));
    EXPECT_EQ(vcl::clOlive, QColor(128, 128, 0));
}

TEST(LayoutScale, FollowsTheTextHeightAgainstThirteen)
{
    const int height = vcl::DesignTextHeight();
    EXPECT_EQ(vcl::Scaled(13), height);
    EXPECT_EQ(vcl::Scaled(774), (774 * height + 6) / 13);
}

} // namespace
