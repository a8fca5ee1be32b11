/*
 * Fixes a QProgressBar at construction: horizontal, 0 to 100, starting empty.
 */
#include "vcl/ProgressBar.h"

TProgressBar::TProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setOrientation(Qt::Horizontal);
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
}
