#pragma once

#include <QHeaderView>

// The narrow column left of the rows: no numbers, an arrow on the current row.
class IndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit IndicatorHeader(QWidget* parent = nullptr);

    int CurrentRow() const noexcept { return current_; }
    void SetCurrentRow(int row);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    int current_ = -1;
};
