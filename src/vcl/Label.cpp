/*
 * Sets up a plain-text caption whose margins and indent are zero, so that its rectangle is exactly
 * that of the text.
 */
#include "vcl/Label.h"

#include "vcl/Graphics.h"

#include <QFontMetrics>

TLabel::TLabel(QWidget* parent, int left, int top, const QString& caption, const QColor& background)
    : QLabel(caption, parent)
{
    setFont(vcl::DesignFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, background);
    colours.setColor(QPalette::WindowText, vcl::clWindowText);
    setPalette(colours);
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    setContentsMargins(0, 0, 0, 0);
    setMargin(0);
    setIndent(0);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QFontMetrics metrics(font());
    // Measured once, with the font set above; a text set later does not resize the label.
    setGeometry(left, top, metrics.horizontalAdvance(caption), metrics.height());
}
