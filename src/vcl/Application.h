#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <QString>

#include <exception>
#include <memory>

namespace vcl {
class TQuitSignals;
}

// The tool's application object: it holds the application title, shows every
// exception that leaves an event handler in the error box, and ends the loop on
// the system's quit requests.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The running application object, or null when there is none of this class.
    static TApplication* Instance() noexcept;

    const QString& Title() const noexcept { return title_; }
    void SetTitle(const QString& title) { title_ = title; }

    // SIGTERM, SIGHUP and SIGINT end the loop as a normal end of the program does.
    void QuitOnSignals();

    // Closing the main window ends the loop instead of hiding the window.
    void SetMainWindow(QWidget* window);
    QWidget* MainWindow() const noexcept { return mainWindow_; }

    // Shows the exception in flight: the error box, or nothing for EAbort. Three
    // routes lead here, each for code the others do not reach:
    // - Guarded, around each event handler the tool runs from inside Qt's own event
    //   code (a button's click, the first activation), so that no exception crosses
    //   Qt's frames;
    // - the handler set with SetApplicationExceptionHandler, for the layers below
    //   this one that do not know this class (the grid's fetch while the user
    //   scrolls);
    // - notify, the last resort for anything else that leaves an event's delivery.
    void HandleException(std::exception_ptr error);

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString title_;
    QPointer<QWidget> mainWindow_;
    std::unique_ptr<vcl::TQuitSignals> quitSignals_;
};

namespace vcl {

// Runs an event handler; an exception out of it goes to the application object.
template <class Handler>
void Guarded(Handler&& handler)
{
    try {
        handler();
    } catch (...) {
        if (TApplication* application = TApplication::Instance())
            application->HandleException(std::current_exception());
        else
            throw;
    }
}

} // namespace vcl
