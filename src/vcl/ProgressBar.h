#pragma once

#include <QProgressBar>

// A horizontal bar from Min to Max showing Position, with no percentage text.
class TProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit TProgressBar(QWidget* parent);
};
