#pragma once

#include <QAbstractButton>
#include <QImage>

#include <functional>

// A flat button with a glyph left of its caption: no face and no frame while the mouse
// is away, a thin raised edge under the mouse, a thin sunken edge while pressed. It
// takes no focus; a press counts only when released over the button.
class TSpeedButton : public QAbstractButton {
    Q_OBJECT
public:
    TSpeedButton(QWidget* parent, const QString& caption, const QImage& glyph, const QColor& fontColour);

    const QImage& Glyph() const noexcept { return glyph_; }

    // Called with the button as sender when it is clicked.
    std::function<void(QObject* sender)> OnClick;

    // Pixels between glyph and caption.
    static constexpr int kSpacing = 4;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    QImage glyph_;
};
