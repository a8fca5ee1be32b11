/*
 * Puts a catch around event delivery and gives errors and quit requests one path each. An
 * exception caught in notify, or passed on by the handler that the constructor sets, ends in
 * HandleException, which turns it into text for the error box. Quit signals, the close of the main
 * window and the Quit event all end in QCoreApplication::exit(0), so the loop returns to its
 * caller.
 */
#include "vcl/Application.h"

#include "rtl/Exception.h"
#include "vcl/Boxes.h"
#include "vcl/Pictures.h"
#include "vcl/QuitSignals.h"

#include <QEvent>
#include <QWidget>

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setWindowIcon(vcl::MinibusIcon());
    SetApplicationExceptionHandler([](std::exception_ptr error) {
        if (TApplication* application = Instance())
            application->HandleException(error);
    });
}

TApplication::~TApplication()
{
    // The handler is taken out while the object is still whole, before its members and base class
    // go.
    SetApplicationExceptionHandler(nullptr);
}

TApplication* TApplication::Instance() noexcept
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

void TApplication::QuitOnSignals()
{
    if (!quitSignals_)
        quitSignals_ = std::make_unique<vcl::TQuitSignals>([] { QCoreApplication::exit(0); });
}

void TApplication::SetMainWindow(QWidget* window)
{
    // A replaced window closes in the ordinary way again. The guarded pointer reads null if the
    // old window is already destroyed.
    if (mainWindow_)
        mainWindow_->removeEventFilter(this);
    mainWindow_ = window;
    if (window)
        window->installEventFilter(this);
}

bool TApplication::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mainWindow_ && event->type() == QEvent::Close) {
        // The ignored event tells Qt that the window stays open, and returning true keeps the
        // event from the window's own handler.
        event->ignore();
        QCoreApplication::exit(0);
        return true;
    }
    return QApplication::eventFilter(watched, event);
}

void TApplication::HandleException(std::exception_ptr error)
{
    // A handler that threw during a press or drag may leave the mouse grabbed, which would keep
    // clicks from the box. This comes before the silent case, so the grab ends there too.
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    const ExceptionText text = Describe(error);
    if (text.silent)
        return;
    const QString message = text.origin == ExceptionText::Origin::Unknown
                                ? QStringLiteral("An unknown error has occurred")
                                : text.message;
    vcl::ShowErrorBox(message);
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

bool TApplication::event(QEvent* event)
{
    // The session manager's quit: end the loop; the end of the program does the rest.
    if (event->type() == QEvent::Quit) {
        QCoreApplication::exit(0);
        return true;
    }
    return QApplication::event(event);
}
