#pragma once

#include <QLineEdit>

// A path box: flat with a thin line border on the tooltip colour, as high as its text
// plus 6 pixels; the whole text is selected when the focus comes other than by a click.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    TEdit(QWidget* parent, int left, int top, int width);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The focus left with its window, so getting the window back is no new entry.
    bool leftWithWindow_ = false;
};
