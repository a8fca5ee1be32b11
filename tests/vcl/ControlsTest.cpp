/*
 * Checks how the path boxes and speed buttons behave and look, then the font, colours and scale
 * they rest on. The behaviour tests send mouse and key events to a Panel, a shown window whose
 * button records its clicks. The look tests render a button into an image without showing it and
 * examine the pixels. Expected text positions come from the metrics of the font in use, so they do
 * not depend on which fonts a machine has.
 */
#include "vcl/Edit.h"
#include "vcl/Graphics.h"
#include "vcl/SpeedButton.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>

namespace {

// A shown window with two path boxes and a speed button.
struct Panel {
    // Owns the boxes and the button as their parent; the pointers below stay valid as long as the
    // Panel does.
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
    // The button is 113 wide, so x 200 lies outside it. The down state follows the pointer while
    // the mouse button is held, and a release out there is no click.
    QTest::mouseMove(panel.button, QPoint(200, 10));
    EXPECT_FALSE(panel.button->isDown());
    QTest::mouseRelease(panel.button, Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_EQ(panel.clicks, 0);
}

TEST(SpeedButton, TakesNoFocusAndLeavesItWhereItWas)
{
    Panel panel;
    // The focus is put on a known box first, so that a button which took it or passed it on would
    // be noticed.
    panel.second->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(panel.button, Qt::LeftButton);
    EXPECT_EQ(panel.clicks, 1);
    EXPECT_EQ(QApplication::focusWidget(), panel.second);
    EXPECT_EQ(panel.button->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(panel.button->cursor().shape(), Qt::PointingHandCursor);
    // No keyboard access: a key press on the window does not click it.
    QTest::keyClick(panel.second, Qt::Key_Space);
    // Space presses a button that has the focus; here it goes to the box as typed text, and the
    // count stays at 1.
    EXPECT_EQ(panel.clicks, 1);
}

// A speed button of the tool's sizes with an opaque blue glyph, painted on magenta.
struct PaintCase {
    const char* name;
    int height;
    bool hover;
    bool down;
};

// GoogleTest finds this through the argument's namespace and prints the case by name; otherwise a
// failure would show the bytes of the struct.
void PrintTo(const PaintCase& c, std::ostream* os)
{
    *os << c.name;
}

class SpeedButtonLook : public testing::TestWithParam<PaintCase> {};

// Fills the image before painting, so a pixel that still has this colour is one the button left
// alone.
const QRgb kUnder = qRgb(255, 0, 255);

QImage Painted(TSpeedButton& button)
{
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(kUnder);
    // The empty flags matter: by default render() also draws the widget's background, which would
    // cover the fill colour and hide where the button is see-through.
    button.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// The first and last rows that hold a pixel for which wanted is true, or (-1, -1).
std::pair<int, int> RowsWith(const QImage& image, const std::function<bool(QRgb)>& wanted)
{
    int first = -1;
    int last = -1;
    // The outermost columns are skipped because the edge's left and right lines run there over the
    // full height and would count as rows of their own.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 1; x < image.width() - 1; ++x)
            if (wanted(image.pixel(x, y))) {
                if (first < 0)
                    first = y;
                last = y;
            }
    return {first, last};
}

TEST_P(SpeedButtonLook, EdgeReachesTheLastPixelAndGlyphAndCaptionCentreRoundingUp)
{
    const PaintCase& c = GetParam();
    QWidget window;
    QImage glyph(16, 16, QImage::Format_ARGB32);
    glyph.fill(QColor(0, 0, 255));
    auto* button = new TSpeedButton(&window, QStringLiteral("Выбрать путь"), glyph, vcl::clGreen);
    button->setGeometry(0, 0, 153, c.height);
    // Hover and pressed are set directly, as the window is not shown and gets no mouse events.
    button->setAttribute(Qt::WA_UnderMouse, c.hover);
    button->setDown(c.down);
    const QImage image = Painted(*button);
    const int w = image.width();
    const int h = image.height();

    if (c.hover || c.down) {
        const QRgb light = vcl::clBtnHighlight.rgb();
        const QRgb dark = vcl::clBtnShadow.rgb();
        // Light above and dark below make the button look raised under the mouse; pressed swaps
        // the two, so it looks sunken.
        const QRgb topLeft = c.down ? dark : light;
        const QRgb bottomRight = c.down ? light : dark;
        // The ranges stop one short so that each corner is expected in one colour: the top right
        // and bottom left corners belong to the right and bottom lines. The bottom right corner is
        // left out by both loops and checked after them.
        for (int x = 0; x < w - 1; ++x) {
            EXPECT_EQ(image.pixel(x, 0), topLeft) << "top, x " << x;
            EXPECT_EQ(image.pixel(x, h - 1), bottomRight) << "bottom, x " << x;
        }
        for (int y = 0; y < h - 1; ++y) {
            EXPECT_EQ(image.pixel(0, y), topLeft) << "left, y " << y;
            EXPECT_EQ(image.pixel(w - 1, y), bottomRight) << "right, y " << y;
        }
        EXPECT_EQ(image.pixel(w - 1, h - 1), bottomRight);
        // Inside the edge the parent shows through.
        EXPECT_EQ(image.pixel(w - 2, h / 2), kUnder);
        EXPECT_EQ(image.pixel(w / 2, h - 2), kUnder);
    } else {
        // Away from the mouse no edge is drawn, so the outermost pixels keep the fill colour.
        EXPECT_EQ(image.pixel(w - 1, h / 2), kUnder);
        EXPECT_EQ(image.pixel(0, 0), kUnder);
    }

    const int shift = c.down ? 1 : 0;
    const auto [glyphTop, glyphBottom] = RowsWith(image, [](QRgb p) { return p == qRgb(0, 0, 255); });
    // The added 1 rounds an odd remainder up. At height 25 the glyph starts at (25 - 16 + 1) / 2 =
    // 5, where plain halving of 9 would give 4; at height 22 the remainder 6 is even and gives 3
    // either way. Pressed moves it down by one, to 6 and 4.
    EXPECT_EQ(glyphTop, (h - 16 + 1) / 2 + shift);
    EXPECT_EQ(glyphBottom, glyphTop + 15);

    // The caption's ink against the same text drawn alone in a box at the rounded-up place.
    const QFontMetrics metrics(button->font());
    const int textTop = (h - metrics.height() + 1) / 2 + shift;
    QImage reference(image.size(), QImage::Format_ARGB32);
    reference.fill(kUnder);
    {
        QPainter painter(&reference);
        painter.setFont(button->font());
        painter.setPen(vcl::clGreen);
        painter.drawText(QRect(0, textTop, w, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         button->text());
    }
    // Smoothed text mixes with what lies under it, so ink is told by green standing well above red
    // and not by an exact colour. The blue glyph and the magenta fill have no green and do not
    // count.
    const auto ink = [](QRgb p) { return qGreen(p) > qRed(p) + 40 && qBlue(p) < 200; };
    // Just the rows are compared: the reference text starts at the left border, while the button's
    // caption shares its width with the glyph.
    EXPECT_EQ(RowsWith(image, ink), RowsWith(reference, ink));
}

// One even and one odd height, so that both exact and rounded centring are covered, each away,
// hovered and pressed.
INSTANTIATE_TEST_SUITE_P(Sizes, SpeedButtonLook,
                         testing::Values(PaintCase{"Path22Away", 22, false, false},
                                         PaintCase{"Path22Hover", 22, true, false},
                                         PaintCase{"Path22Pressed", 22, true, true},
                                         PaintCase{"Copy25Away", 25, false, false},
                                         PaintCase{"Copy25Hover", 25, true, false},
                                         PaintCase{"Copy25Pressed", 25, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PathBox, KeyboardFocusSelectsTheWholeText)
{
    Panel panel;
    panel.first->setFocus(Qt::OtherFocusReason);
    // Clears the selection, so that what is selected at the end can only come from the return by
    // Shift+Tab.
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
    // The click comes from another box, so the second one really gains the focus through the
    // mouse.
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
    // QFontInfo tells which font is really used, which may differ from the one asked for; a family
    // that is not installed would show up here.
    const QFontInfo actual(font);
    EXPECT_EQ(actual.family(), vcl::DesignFamily());
    // With the design face missing, the substitute must be able to show Cyrillic, which captions
    // such as the button's need.
    if (!QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"))) {
        EXPECT_TRUE(QFontDatabase::writingSystems(vcl::DesignFamily()).contains(QFontDatabase::Cyrillic));
    }
}

TEST(Colours, FormColourNumbersAreBlueGreenRed)
{
    // 11524312 is 0xAFD8D8: the high byte AF is blue (175), the middle D8 green (216) and the low
    // D8 red (216).
    EXPECT_EQ(vcl::ColorFromBgr(11524312), QColor(216, 216, 175));
    EXPECT_EQ(vcl::clMoneyGreen, QColor(192, 220, 192));
    EXPECT_EQ(vcl::clGreen, QColor(0, 128, 0));
    EXPECT_EQ(vcl::clOlive, QColor(128, 128, 0));
}

TEST(LayoutScale, FollowsTheTextHeightAgainstThirteen)
{
    const int height = vcl::DesignTextHeight();
    EXPECT_EQ(vcl::Scaled(13), height);
    // Adding 6 before dividing by 13 rounds to the nearest pixel. With a text height of 16, 774
    // becomes 12390 / 13 = 953, as 952.6 rounds up; with a height of 13 it stays 774.
    EXPECT_EQ(vcl::Scaled(774), (774 * height + 6) / 13);
}

} // namespace
