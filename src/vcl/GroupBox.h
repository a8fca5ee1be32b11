#pragma once

#include <QColor>
#include <QGroupBox>

// A group frame in its own colour: an etched line whose top edge runs through the
// middle of the caption, the caption 8 pixels from the left on the group's colour.
class TGroupBox : public QGroupBox {
    Q_OBJECT
public:
    TGroupBox(QWidget* parent, const QString& caption, const QColor& background, const QColor& captionColour);

    const QColor& Color() const noexcept { return background_; }
    const QColor& CaptionColor() const noexcept { return captionColour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor background_;
    QColor captionColour_;
};
