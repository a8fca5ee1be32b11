/*
 * Turns a termination signal into an ordinary call from the event loop. The handler's byte wakes
 * the notifier, and Drain empties the socket and runs the quit action. The socket pair is global
 * because a signal handler receives no object, so one instance at a time can own it.
 */
#include "vcl/QuitSignals.h"

#include "rtl/Exception.h"

#include <QSocketNotifier>
#include <QString>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vcl {
namespace {

constexpr std::array kQuitSignals{SIGTERM, SIGHUP, SIGINT};

// [0] is written by the handler, [1] read by the loop.
int g_pipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int)
{
    // write may change errno, which the interrupted code might be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

} // namespace

TQuitSignals::TQuitSignals(std::function<void()> quit)
    : quit_(std::move(quit))
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0)
        throw EOSError(errno, QString::fromLocal8Bit(std::strerror(errno)));
    notifier_ = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });

    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kQuitSignals)
        ::sigaction(signal, &action, nullptr);
}

TQuitSignals::~TQuitSignals()
{
    // Default handling returns before the sockets close, so no later signal writes to a closed
    // descriptor.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int signal : kQuitSignals)
        ::sigaction(signal, &action, nullptr);
    delete notifier_;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void TQuitSignals::Drain()
{
    // Several signals may have queued bytes; emptying them together makes one quit call of them.
    char buffer[64];
    while (::read(g_pipe[1], buffer, sizeof buffer) > 0) {
    }
    quit_();
}

} // namespace vcl
