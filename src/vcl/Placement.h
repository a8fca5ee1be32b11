#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where top-level windows appear: measured on the frame the window manager draws
// around them, asked for before the window is mapped so it is placed once, before
// it is seen.
namespace vcl {

// A frame's top-left corner in a screen's available area.
using FramePlace = QPoint (*)(const QRect& area, const QSize& frame);
// Centred on the screen.
QPoint ScreenCentre(const QRect& area, const QSize& frame);
// Centred across, with a third of the height it leaves free above it.
QPoint DialogPlace(const QRect& area, const QSize& frame);

// Moves a top-level window that is about to be shown, at its final size, so that its
// frame lies where place puts it on the screen. The frame is the one the window
// manager says it will draw (EWMH window managers answer before the window is
// mapped); one that does not answer has the window moved once it has drawn the
// frame. Without a window manager, or off X, there is no frame.
void PlaceFrame(QWidget& window, QScreen* screen, FramePlace place);

// Shows a top-level window with its frame centred on the primary screen.
void ShowScreenCentred(QWidget& window);

} // namespace vcl
