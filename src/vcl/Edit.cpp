/*
 * A line edit that paints its own border and tells a new entry from the return of its window.
 * focusOutEvent notes whether the focus left with the window or to a popup; the next focusInEvent
 * reads that note and clears it. Painting goes in three layers: background, the base class's text,
 * border.
 */
#include "vcl/Edit.h"

#include "vcl/Graphics.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QPainter>

TEdit::TEdit(QWidget* parent, int left, int top, int width)
    : QLineEdit(parent)
{
    setFont(vcl::DesignFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Base, vcl::clInfoBk);
    colours.setColor(QPalette::Text, vcl::clWindowText);
    setPalette(colours);
    setFrame(false);
    // Room for the one-pixel border drawn below, and the text's usual inset.
    setTextMargins(2, 0, 2, 0);
    setContentsMargins(1, 1, 1, 1);
    // The font must be set by now, since the height comes from it: a 13-pixel line gives a box of
    // 19.
    setGeometry(left, top, width, QFontMetrics(font()).height() + 6);
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Both the leaving and the coming back must have such a reason; tabbing in later still selects
    // everything.
    const bool returning = leftWithWindow_ && (event->reason() == Qt::ActiveWindowFocusReason ||
                                               event->reason() == Qt::PopupFocusReason);
    leftWithWindow_ = false;
    if (event->reason() != Qt::MouseFocusReason && !returning)
        selectAll();
}

void TEdit::focusOutEvent(QFocusEvent* event)
{
    leftWithWindow_ = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    QLineEdit::focusOutEvent(event);
}

void TEdit::paintEvent(QPaintEvent* event)
{
    // This temporary painter ends with the statement, before the base class opens its own on the
    // same widget.
    QPainter(this).fillRect(rect(), palette().color(QPalette::Base));
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setPen(vcl::clWindowFrame);
    // A one-pixel outline reaches one pixel past the rectangle's size, so without the -1 the right
    // and bottom lines would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
