/*
 * Runs the event queue once with a filter on the application object that eats mouse, key,
 * shortcut, wheel, touch and context-menu events. Other events, such as paints and timers, still
 * reach their receivers, so their handlers can run inside this call.
 */
#include "vcl/PendingInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace vcl {

namespace {

class InputSwallower : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

void DiscardPendingInput()
{
    InputSwallower swallower;
    // A filter on the application object sees an event before its receiver does, so one filter
    // serves all windows.
    QCoreApplication::instance()->installEventFilter(&swallower);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&swallower);
}

} // namespace vcl
