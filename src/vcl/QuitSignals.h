#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace vcl {

// SIGTERM, SIGHUP and SIGINT, brought into the event loop: the handler only writes a
// byte into a socket pair, and the loop reads it and calls the quit action.
class TQuitSignals : public QObject {
public:
    explicit TQuitSignals(std::function<void()> quit);
    ~TQuitSignals() override;

private:
    void Drain();

    std::function<void()> quit_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vcl
