/*
 * Paints a flat button by hand and passes its clicks on. QAbstractButton keeps the pressed state
 * and emits clicked, which the constructor forwards to OnClick. event asks for a repaint as the
 * mouse enters or leaves, and paintEvent derives the look afresh from isDown, underMouse, the
 * glyph and the palette.
 */
#include "vcl/SpeedButton.h"

#include "vcl/Application.h"
#include "vcl/Graphics.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

TSpeedButton::TSpeedButton(QWidget* parent, const QString& caption, const QImage& glyph, const QColor& fontColour)
    : QAbstractButton(parent), glyph_(glyph)
{
    setText(caption);
    setFont(vcl::DesignFont(true));
    QPalette colours = palette();
    colours.setColor(QPalette::ButtonText, fontColour);
    setPalette(colours);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Without this attribute Qt sends no HoverEnter or HoverLeave, and event would have nothing to
    // react to.
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // OnClick is looked up at the click, so it may be set or replaced after construction;
        // while it is empty a click does nothing.
        if (OnClick)
            vcl::Guarded([this] { OnClick(this); });
    });
}

bool TSpeedButton::event(QEvent* event)
{
    // The edge follows the mouse.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QAbstractButton::event(event);
}

void TSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = rect();
    const bool down = isDown();
    if (down || underMouse()) {
        const QColor topLeft = down ? vcl::clBtnShadow : vcl::clBtnHighlight;
        const QColor bottomRight = down ? vcl::clBtnHighlight : vcl::clBtnShadow;
        painter.setPen(topLeft);
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    }

    // Glyph and caption centred together, odd remainders rounded up; pressed, both
    // move one pixel down and right.
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    // The gap counts only between two things, so a lone glyph or a lone caption is centred by
    // itself.
    const int spacing = glyph_.isNull() || text().isEmpty() ? 0 : vcl::Scaled(kSpacing);
    const int whole = glyph_.width() + spacing + textWidth;
    const int shift = down ? 1 : 0;
    // With a width of 80 and a whole of 61, x is (80 - 61 + 1) / 2 = 10, and 11 while pressed.
    int x = (width() - whole + 1) / 2 + shift;
    if (!glyph_.isNull()) {
        painter.drawImage(x, (height() - glyph_.height() + 1) / 2 + shift, glyph_);
        x += glyph_.width() + spacing;
    }
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::ButtonText));
    const QRect textRect(x, (height() - metrics.height() + 1) / 2 + shift, textWidth, metrics.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
