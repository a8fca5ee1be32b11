#include "vcl/Placement.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMargins>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vcl {
namespace {

// The window manager answers within milliseconds; one that claims the request and
// never answers costs this much once per window.
constexpr int kAnswerWaitMs = 500;

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window's property as 32-bit values, empty when it is not set.
QList<uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                          uint32_t count)
{
    const ReplyPtr<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, count), nullptr),
        &std::free);
    QList<uint32_t> values;
    if (!reply || reply->format != 32 || reply->type != type)
        return values;
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < length; ++i)
        values.append(data[i]);
    return values;
}

// The frame a top-level window that is not shown yet will get.
QMargins ExpectedFrameMargins(QWidget& window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window.isWindow())
        return {};
    xcb_connection_t* connection = x11->connection();
    // The native window, made now if it is not yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    if (!connection || id == 0)
        return {};

    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!geometry)
        return {};
    const xcb_window_t root = geometry->root;
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    const QList<uint32_t> supported =
        Cardinals(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE || !supported.contains(request))
        return {};

    // Any earlier answer goes first, so only this one counts.
    xcb_delete_property(connection, id, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    // The answer is a property on the window; Qt's event reader keeps the events, so
    // the property is read until it is there.
    const QDeadlineTimer deadline(kAnswerWaitMs);
    for (;;) {
        const QList<uint32_t> values = Cardinals(connection, id, extents, XCB_ATOM_CARDINAL, 4);
        if (values.size() == 4)   // left, right, top, bottom
            return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
        if (deadline.hasExpired())
            return {};
        QThread::msleep(1);
    }
}

} // namespace

QPoint ScreenCentre(const QRect& area, const QSize& frame)
{
    return {area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2};
}

QPoint DialogPlace(const QRect& area, const QSize& frame)
{
    return {area.left() + (area.width() - frame.width()) / 2,
            area.top() + std::max(0, area.height() - frame.height()) / 3};
}

void PlaceFrame(QWidget& window, QScreen* screen, FramePlace place)
{
    if (!screen)
        return;
    const QMargins margins = ExpectedFrameMargins(window);
    const QPoint corner = place(screen->availableGeometry(), window.size().grownBy(margins));
    // The client area's place: the frame goes around it.
    window.setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), window.size()));
}

void ShowScreenCentred(QWidget& window)
{
    PlaceFrame(window, QGuiApplication::primaryScreen(), &ScreenCentre);
    window.show();
}

} // namespace vcl
