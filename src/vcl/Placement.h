#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where top-level windows appear: measured on the frame the window manager draws
// around them, known before the window is mapped, so it is placed once.
namespace vcl {

// A frame's top-left corner in a screen's available area.
using FramePlace = QPoint (*)(const QRect& area, const QSize& frame);
// Centred on the screen.
QPoint ScreenCentre(const QRect& area, const QSize& frame);
// Centred across, with a third of the height it leaves free above it.
QPoint DialogPlace(const QRect& area, const QSize& frame);

// Moves a top-level window that is about to be shown, at its final size, so that its
// frame lies where place puts it on the screen. The frame is the one the window
// manager says it will draw when asked before the window is mapped (EWMH window
// managers answer); none where there is no window manager, it does not answer, or
// the platform is not X.
void PlaceFrame(QWidget& window, QScreen* screen, FramePlace place);

// Shows a top-level window with its frame centred on the primary screen.
void ShowScreenCentred(QWidget& window);

} // namespace vcl
