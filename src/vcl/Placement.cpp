#include "vcl/Placement.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace vcl {
namespace {

// The window manager answers within milliseconds; one that claims the request and
// never answers costs this much once per window.
constexpr int kAnswerWaitMs = 500;
// Without an answer beforehand, the frame is looked for this long after showing.
constexpr int kDrawnFrameWaitMs = 2000;
constexpr int kDrawnFrameLookMs = 10;

template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t* XConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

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

// The frame extents the window manager has put on the window, if any.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window)
{
    const QList<uint32_t> values =
        Cardinals(connection, window, Atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (values.size() != 4)
        return std::nullopt;
    // left, right, top, bottom
    return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
}

// The frame a top-level window that is not shown yet will get: none off X; unknown
// where the window manager does not say beforehand (or there is none).
std::optional<QMargins> ExpectedFrameMargins(QWidget& window)
{
    xcb_connection_t* connection = XConnection();
    if (!connection || !window.isWindow())
        return QMargins();
    // The native window, made now if it is not yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
    if (!geometry)
        return std::nullopt;
    const xcb_window_t root = geometry->root;
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const QList<uint32_t> supported =
        Cardinals(connection, root, Atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
    if (request == XCB_ATOM_NONE || !supported.contains(request))
        return std::nullopt;

    // Any earlier answer goes first, so only this one counts.
    xcb_delete_property(connection, id, Atom(connection, "_NET_FRAME_EXTENTS"));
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
        if (const std::optional<QMargins> margins = FrameExtents(connection, id))
            return margins;
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(1);
    }
}

// The client area's place for a frame put where place says.
void Put(QWidget& window, const QScreen& screen, FramePlace place, const QMargins& margins)
{
    const QPoint corner = place(screen.availableGeometry(), window.size().grownBy(margins));
    window.setGeometry(QRect(corner + QPoint(margins.left(), margins.top()), window.size()));
}

// For a window manager that did not say beforehand: once it has drawn the frame,
// the window moves there, once.
class DrawnFrame : public QObject {
public:
    DrawnFrame(QWidget& window, QScreen* screen, FramePlace place)
        : QObject(&window), window_(window), screen_(screen), place_(place), deadline_(kDrawnFrameWaitMs)
    {
        look_.callOnTimeout(this, &DrawnFrame::Look);
        look_.start(kDrawnFrameLookMs);
    }

private:
    void Look()
    {
        xcb_connection_t* connection = XConnection();
        const std::optional<QMargins> margins =
            connection && window_.isVisible() ? FrameExtents(connection, static_cast<xcb_window_t>(window_.winId()))
                                              : std::nullopt;
        if (margins && screen_)
            Put(window_, *screen_, place_, *margins);
        if (margins || !screen_ || deadline_.hasExpired()) {
            look_.stop();
            deleteLater();
        }
    }

    QWidget& window_;
    QPointer<QScreen> screen_;
    FramePlace place_;
    QDeadlineTimer deadline_;
    QTimer look_;
};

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
    const std::optional<QMargins> margins = ExpectedFrameMargins(window);
    Put(window, *screen, place, margins.value_or(QMargins()));
    if (!margins)
        new DrawnFrame(window, screen, place);
}

void ShowScreenCentred(QWidget& window)
{
    PlaceFrame(window, QGuiApplication::primaryScreen(), &ScreenCentre);
    window.show();
}

} // namespace vcl
