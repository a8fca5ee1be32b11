/*
 * Draws the narrow column left of the rows and the marker in it. The grid passes the query's row
 * to SetCurrentRow, which asks for a repaint of the two rows concerned, and paintSection draws the
 * triangle where the section matches. The sections are painted without the base class, so no row
 * numbers appear.
 */
#include "vcl/grid/IndicatorHeader.h"

#include <QPainter>
#include <QPaintEvent>

namespace {
constexpr int kWidth = 11;
}

IndicatorHeader::IndicatorHeader(QWidget* parent)
    : QHeaderView(Qt::Vertical, parent)
{
    setSectionsClickable(false);
    setSectionResizeMode(QHeaderView::Fixed);
    setFixedWidth(kWidth);
}

// Takes -1 for no current row. The old row may lie beyond the end once the model has shrunk, so
// both are checked against count().
void IndicatorHeader::SetCurrentRow(int row)
{
    if (row == current_)
        return;
    const int old = current_;
    current_ = row;
    for (const int r : {old, row})
        if (r >= 0 && r < count())
            viewport()->update(0, sectionViewportPosition(r), viewport()->width(), sectionSize(r));
}

QSize IndicatorHeader::sizeHint() const
{
    return {kWidth, QHeaderView::sizeHint().height()};
}

void IndicatorHeader::paintEvent(QPaintEvent* event)
{
    // Below the last row the column stays plain, as the title row's corner does.
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Button));
    // The base class opens its own painter on the viewport, and only one may be active on it at a
    // time.
    painter.end();
    QHeaderView::paintEvent(event);
}

void IndicatorHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, palette().color(QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    if (logicalIndex == current_) {
        // A small black triangle pointing at the row.
        const int midY = rect.center().y();
        const int left = rect.left() + 3;
        // Within the 11 pixels of width the triangle covers x 3 to 7 and is 9 pixels high, clear
        // of the line at the right edge.
        const QPoint arrow[] = {{left, midY - 4}, {left + 4, midY}, {left, midY + 4}};
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::WindowText));
        painter->drawPolygon(arrow, 3);
    }
    painter->restore();
}
