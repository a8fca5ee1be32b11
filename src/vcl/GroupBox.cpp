/*
 * Paints a group frame by hand in place of the style's own. The background goes first, then the
 * etched lines, then the caption on a patch of background that cuts a gap in the top line. Each
 * layer covers part of the one before, so the order has to stay.
 */
#include "vcl/GroupBox.h"

#include "vcl/Graphics.h"

#include <QFontMetrics>
#include <QPainter>

TGroupBox::TGroupBox(QWidget* parent, const QString& caption, const QColor& background, const QColor& captionColour)
    : QGroupBox(caption, parent), background_(background), captionColour_(captionColour)
{
    setFont(vcl::DesignFont(true));
    setFocusPolicy(Qt::NoFocus);
}

void TGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background_);

    const QFontMetrics metrics(font());
    const int middle = metrics.height() / 2;
    // Etched: a shadow line with a highlight line one pixel below and right of it.
    const QRect frame(0, middle, width() - 1, height() - middle - 1);
    // In a box 100 pixels wide the highlight covers columns 1 to 99 and the shadow 0 to 98. The
    // shadow comes second and wins where they cross.
    painter.setPen(vcl::clBtnHighlight);
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    painter.setPen(vcl::clBtnShadow);
    painter.drawRect(frame.adjusted(0, 0, -1, -1));

    const QString caption = title();
    if (!caption.isEmpty()) {
        const QRect captionRect(vcl::Scaled(8), 0, metrics.horizontalAdvance(caption), metrics.height());
        painter.fillRect(captionRect, background_);
        painter.setFont(font());
        painter.setPen(captionColour_);
        painter.drawText(captionRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
    }
}
