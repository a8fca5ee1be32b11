#pragma once

#include <QLabel>

// An opaque one-line caption, sized to its text.
class TLabel : public QLabel {
    Q_OBJECT
public:
    TLabel(QWidget* parent, int left, int top, const QString& caption, const QColor& background);
};
